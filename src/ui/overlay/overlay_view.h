#pragma once

#include <QPoint>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace vorka {

class CameraLayer;
class HostShellState;
class OverlayHud;

// The window's whole content in overlay mode: the phone's camera with the studio's
// look, a thin frame in the link's colour, an invisible strip along the top that drags
// the window, and the HUD that slides in on pointer activity and out after a pause.
// It repaints only when a camera frame arrives or the HUD moves.
class OverlayView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDragStripPx = 26;
    static constexpr int kHudInsetPx = 6;
    static constexpr int kHudHiddenTopPx = -72;
    static constexpr int kHudSlideMs = 160;
    static constexpr int kFramePx = 2;
    static constexpr int kFirstHideMs = 2000;
    static constexpr int kActiveHideMs = 3000;
    static constexpr int kActiveRecordingHideMs = 1400;
    static constexpr int kRecordingStartedHideMs = 1200;
    static constexpr int kRecordingStoppedHideMs = 2000;

    explicit OverlayView(HostShellState& state, QWidget* parent = nullptr);

    bool hudVisible() const { return hudVisible_; }
    OverlayHud* hud() const { return hud_; }
    CameraLayer* cameraLayer() const { return camera_; }
    // The frame's colour: the link colour while connected, a dim white otherwise.
    QColor frameColor() const;
    // Multiplies the HUD's waiting times (tests run them faster).
    void setHudDelayScale(double factor) { delayScale_ = factor; }
    // How long until the HUD hides; -1 when no countdown runs.
    int hudRemainingMs() const { return hudTimer_.isActive() ? hudTimer_.remainingTime() : -1; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Frame;

    void refresh();
    void showHud();
    void queueHudHide(int delayMs);
    void setHudVisible(bool visible);
    void placeHud(int top);
    void startDrag(QPoint globalPos);
    double cornerRadius() const;

    HostShellState& state_;
    CameraLayer* camera_;
    Frame* frame_;
    OverlayHud* hud_;
    QTimer hudTimer_;
    QVariantAnimation hudSlide_;
    bool hudVisible_ = true;
    double delayScale_ = 1.0;
    std::optional<bool> shownRecording_;
    bool showingCamera_ = false;
    // Where the pointer took the window, for moving it by hand when the system does not.
    std::optional<QPoint> manualDragOffset_;
};

}  // namespace vorka
