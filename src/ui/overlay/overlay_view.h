#pragma once

#include "core/language.h"

#include <QPoint>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace vorka {

class CameraLayer;
class HostShellState;

// The recording values the overlay shows and its record action: the one place that
// reads the record command.
struct OverlayRecording {
    bool recording = false;
    std::chrono::seconds elapsed {0};
};
OverlayRecording overlayRecording(const HostShellState& state);
void toggleOverlayRecording(HostShellState& state);

// The heads-up bar of the overlay: link icon, status line, record button with the clock,
// and the way back to the studio. Its background drags the window.
class OverlayHud : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeightPx = 40;

    explicit OverlayHud(QWidget* parent = nullptr);

    void setValues(const QString& status, bool connected, OverlayRecording recording);
    QPushButton* recordButton() const { return record_; }
    QToolButton* backButton() const { return back_; }
    QLabel* statusLabel() const { return status_; }

signals:
    void dragStarted(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* linkIcon_;
    QLabel* status_;
    QPushButton* record_;
    QToolButton* back_;
    std::optional<bool> shownConnected_;
    std::optional<bool> shownRecording_;
    QString fullStatus_;
};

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
