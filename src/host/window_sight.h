#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <memory>

namespace vorka {

// What the desktop tells about a top-level window beyond Qt, which reports a window that
// other windows cover completely as exposed. One form per platform (window_sight_linux.cpp,
// window_sight_windows.cpp). UI thread.
class WindowOcclusion : public QObject {
    Q_OBJECT
public:
    // True while no pixel of the window can be seen: other windows cover all of it, or the
    // desktop keeps it out of sight (minimised, hidden, on another virtual desktop).
    virtual bool covered() const = 0;

signals:
    void changed();
};

// The platform's form for this window's native surface (which must exist).
std::unique_ptr<WindowOcclusion> makeWindowOcclusion(QWindow* window);

// How much the user sees of the window.
enum class WindowSight {
    focused,    // in front, taking input
    unfocused,  // seen, but another window has the input (a game beside it)
    unseen,     // minimised, hidden or fully covered
};

WindowSight windowSightOf(bool exposed, bool minimised, bool covered, bool active);

// Follows one top-level window's sight: Qt's exposure, minimised state and activation, and
// the platform's occlusion. The occlusion is made anew whenever the window gets a new
// native surface. UI thread.
class WindowSightWatch : public QObject {
    Q_OBJECT
public:
    using OcclusionMaker = std::function<std::unique_ptr<WindowOcclusion>(QWindow*)>;

    // makeOcclusion: empty takes the platform's own.
    explicit WindowSightWatch(QWindow* window, OcclusionMaker makeOcclusion = {}, QObject* parent = nullptr);
    ~WindowSightWatch() override;

    WindowSight sight() const { return sight_; }
    QWindow* window() const { return window_; }

signals:
    void sightChanged(WindowSight sight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attachOcclusion();
    void update();

    QPointer<QWindow> window_;
    OcclusionMaker makeOcclusion_;
    std::unique_ptr<WindowOcclusion> occlusion_;
    WindowSight sight_ = WindowSight::focused;
};

}  // namespace vorka
