#pragma once

#include <QObject>

namespace vorka {

// How fast the shared clock runs for every ticker: at its own rate while the window is in
// front, at most kReducedEveryNthTick ticks apart while it is seen but another window has
// the input (a game beside it), and not at all while nobody sees it.
enum class FramePace { full, reduced, stopped };

// A timer for the window's continuous animations, on one clock shared by all of them
// (kTickMs a tick). Tickers that fire every n-th tick fire on the same ticks, so the
// repaints of every running animation fall into one paint and flush of the window rather
// than one each, and the event loop wakes once a tick. The clock runs only while some
// ticker does. UI thread.
class FrameTicker : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 33;
    // At the reduced pace the clock ticks this many ticks' time at once: 10 ticks a second.
    static constexpr int kReducedEveryNthTick = 3;

    // For every ticker of the process.
    static void setPace(FramePace pace);
    static FramePace pace();
    // A camera frame is about to be painted: the clock's tick that is due, or nearly, ticks
    // now so that its repaints share the frame's paint and flush rather than flush apart.
    // While frames come steadily they carry the clock; its timer only stands in for a frame
    // that is late or missing.
    static void carryWithFrame();

    explicit FrameTicker(int everyNthTick = 1, QObject* parent = nullptr);
    ~FrameTicker() override;

    // Every n-th tick of the shared clock (n at least 1).
    void setEveryNthTick(int n);
    void start();
    void stop();
    bool isActive() const { return active_; }

signals:
    void tick();

private:
    friend class SharedFrameClock;
    int everyNthTick_;
    bool active_ = false;
};

}  // namespace vorka
