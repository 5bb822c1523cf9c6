/*
 * Stacks the camera layer, the frame and the HUD in that order and runs the HUD's cycle of sliding
 * in and out. State signals lead to refresh, which pushes the current values into the children;
 * pointer activity leads to showHud, which restarts a single-shot timer whose end slides the HUD
 * away. A drag can begin on the top strip or on the HUD, and both ways meet in startDrag. While
 * the camera has no source, the view paints a black placeholder itself.
 */
#include "ui/overlay/overlay_view.h"

#include "host/host_shell_state.h"
#include "link/video_renderer.h"
#include "ui/overlay/overlay_hud.h"
#include "ui/overlay/overlay_recording.h"
#include "ui/studio/camera_layer.h"
#include "ui/theme/animation.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace vorka {

// ---- Frame ----

// The thin border along the window's edge in the link's colour; takes no pointer input.
class OverlayView::Frame : public QWidget {
public:
    explicit Frame(QWidget* parent)
        : QWidget(parent)
    {
        // The frame lies over the whole camera layer, so without this it would take the presses
        // and moves the view needs.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setLook(QColor color, double radius)
    {
        // refresh runs on every clock tick, and this check keeps an unchanged border from being
        // painted again.
        if (color == color_ && radius == radius_)
            return;
        color_ = color;
        radius_ = radius;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double half = kFramePx / 2.0;
        p.setPen(QPen(color_, kFramePx));
        p.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so the path moves in by half the pen. With a width of 2
        // and a radius of 12, the rectangle shrinks by 1 on each side and the path's radius is 11,
        // which puts the stroke's outer edge on the window's edge.
        const double r = std::max(0.0, radius_ - half);
        p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), r, r);
    }

private:
    QColor color_;
    double radius_ = 0;
};

// ---- View ----

OverlayView::OverlayView(HostShellState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , camera_(new CameraLayer(state.renderer(), this))
    , frame_(new Frame(this))
    , hud_(new OverlayHud(this))
{
    // Moves must arrive with no button held too, as they are what brings the HUD back.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    hudTimer_.setSingleShot(true);
    hudTimer_.setTimerType(Qt::PreciseTimer);
    connect(&hudTimer_, &QTimer::timeout, this, [this] { setHudVisible(false); });
    hudSlide_.setEasingCurve(easeOutCubic());
    connect(&hudSlide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { placeHud(v.toInt()); });
    hud_->installEventFilter(this);
    connect(hud_, &OverlayHud::dragStarted, this, &OverlayView::startDrag);
    connect(hud_->recordButton(), &QPushButton::clicked, this, [this] {
        toggleOverlayRecording(state_);
        showHud();
    });
    connect(hud_->backButton(), &QToolButton::clicked, this, [this] { state_.overlay().exit(); });
    for (auto shown : {&HostShellState::studioChanged, &HostShellState::statusChanged, &HostShellState::linkChanged})
        connect(&state_, shown, this, &OverlayView::refresh);
    connect(&state_.broadcast(), &BroadcastCommands::jobChanged, this, &OverlayView::refresh);
    connect(&state_.broadcast(), &BroadcastCommands::clockTicked, this, &OverlayView::refresh);
    if (VideoRenderer* renderer = state_.renderer())
        connect(renderer, &VideoRenderer::sourceChanged, this, &OverlayView::refresh);
    refresh();
    // The HUD starts visible and is placed without a slide; the first countdown then begins.
    placeHud(kHudInsetPx);
    queueHudHide(kFirstHideMs);
}

double OverlayView::cornerRadius() const
{
    // Half the shorter side is the largest radius that fits: in a window of 200 by 100, a studio
    // radius of 80 becomes 50.
    return std::clamp(state_.studio().cornerRadius, 0.0, std::min(width(), height()) / 2.0);
}

QColor OverlayView::frameColor() const
{
    return state_.peerConnected() ? palette::withOpacity(palette::cyan, 0.6) : palette::color(palette::white12);
}

void OverlayView::changeEvent(QEvent* event)
{
    // The HUD's texts are made with its values.
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

void OverlayView::refresh()
{
    const OverlayRecording recording = overlayRecording(state_);
    // shownRecording_ is empty on the first refresh, so opening the overlay during a recording
    // does not count as a change.
    const bool recordingChanged = shownRecording_ && *shownRecording_ != recording.recording;
    shownRecording_ = recording.recording;

    camera_->setLook(CameraLook::fromStudio(state_.studio(), cornerRadius()));
    VideoRenderer* renderer = state_.renderer();
    const bool showCamera = renderer && renderer->source();
    if (showCamera != showingCamera_) {
        showingCamera_ = showCamera;
        camera_->setVisible(showCamera);
        // The placeholder belongs to the view's own painting, so a switch between it and the
        // camera needs a repaint here.
        update();
    }
    frame_->setLook(frameColor(), cornerRadius());
    hud_->setValues(state_.status(), state_.peerConnected(), recording);

    if (recordingChanged) {
        showHud();
        // This replaces the countdown showHud has just started: 1200 ms instead of 1400 after a
        // start, 2000 instead of 3000 after a stop.
        queueHudHide(recording.recording ? kRecordingStartedHideMs : kRecordingStoppedHideMs);
    }
}

void OverlayView::showHud()
{
    if (!hudVisible_)
        setHudVisible(true);
    queueHudHide(overlayRecording(state_).recording ? kActiveRecordingHideMs : kActiveHideMs);
}

void OverlayView::queueHudHide(int delayMs)
{
    // Starting a running timer restarts it, so the newest call decides when the HUD leaves. A
    // scale of 0.1 turns 3000 ms into 300.
    hudTimer_.start(int(std::lround(delayMs * delayScale_)));
}

void OverlayView::setHudVisible(bool visible)
{
    if (visible == hudVisible_)
        return;
    // The flag holds where the HUD is heading, not where it is: it turns false as the slide out
    // begins, so pointer activity during that slide brings the HUD back.
    hudVisible_ = visible;
    // While hidden or leaving, the HUD lets the pointer through to the camera below.
    hud_->setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    const int target = visible ? kHudInsetPx : kHudHiddenTopPx;
    // A slide still running would overwrite the direct placement below at its next step.
    hudSlide_.stop();
    const int duration = scaledDurationMs(kHudSlideMs);
    if (duration <= 0) {
        placeHud(target);
        return;
    }
    hudSlide_.setDuration(duration);
    // Starting from the present position lets a slide turn round halfway without a jump.
    hudSlide_.setStartValue(hud_->y());
    hudSlide_.setEndValue(target);
    hudSlide_.start();
}

void OverlayView::placeHud(int top)
{
    hud_->setGeometry(kHudInsetPx, top, std::max(0, width() - 2 * kHudInsetPx), OverlayHud::kHeightPx);
    // Out of sight: not painted at all.
    hud_->setVisible(top + OverlayHud::kHeightPx > 0);
}

void OverlayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    camera_->setGeometry(rect());
    frame_->setGeometry(rect());
    // During a slide only the width is adapted and the current top is kept; otherwise the HUD goes
    // to the resting place its flag names.
    placeHud(
        hudSlide_.state() == QAbstractAnimation::Running ? hud_->y() : (hudVisible_ ? kHudInsetPx : kHudHiddenTopPx));
    // The corner radius is limited by the size, so the camera's look and the frame must be set
    // again.
    refresh();
}

void OverlayView::paintEvent(QPaintEvent*)
{
    if (showingCamera_)
        return;  // the camera layer covers the window, corners included
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    const double r = cornerRadius();
    clip.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(clip, Qt::black);
    // A quarter of the shorter side, within 16 to 56: a window of 160 by 90 gives 22.
    const int iconPx = std::clamp(std::min(width(), height()) / 4, 16, 56);
    p.setFont(iconFont(iconPx));
    p.setPen(palette::color(palette::white30));
    p.drawText(rect(), Qt::AlignCenter, iconText(QStringLiteral("videocam_off")));
}

void OverlayView::startDrag(QPoint globalPos)
{
    // The window manager moves the window when it can; when it does, the pointer's moves
    // go to it. Moves that still reach the view mean it did not take over (no support,
    // or a grab it could not get), and the view moves the window itself.
    manualDragOffset_ = globalPos - window()->pos();
    state_.overlay().startDragMove();
}

void OverlayView::mousePressEvent(QMouseEvent* event)
{
    showHud();
    // The strip covers y from 0 up to, but not including, 26. Left presses on the HUD's background
    // reach startDrag through dragStarted instead.
    if (event->button() == Qt::LeftButton && event->position().y() < kDragStripPx)
        startDrag(event->globalPosition().toPoint());
}

void OverlayView::mouseMoveEvent(QMouseEvent* event)
{
    showHud();
    // The offset stays set until a release arrives, so the button is checked as well; otherwise
    // plain hovering could drag the window. With an offset of (20, 10), a pointer at (510, 300)
    // puts the window at (490, 290).
    if (manualDragOffset_ && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPosition().toPoint() - *manualDragOffset_);
}

void OverlayView::mouseReleaseEvent(QMouseEvent*)
{
    manualDragOffset_.reset();
}

// The base handler would treat the second click as a press and could start another drag.
void OverlayView::mouseDoubleClickEvent(QMouseEvent*)
{
    showHud();
}

void OverlayView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    showHud();
}

bool OverlayView::eventFilter(QObject* watched, QEvent* event)
{
    // Pointer activity over the HUD keeps it up; a manual drag started on it goes on.
    if (watched == hud_) {
        if (event->type() == QEvent::MouseMove) {
            // The view's own handler is reused: it renews the countdown and moves the window if a
            // manual drag is on.
            mouseMoveEvent(static_cast<QMouseEvent*>(event));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            manualDragOffset_.reset();
        }
    }
    // The base class returns false, so the HUD still gets the event it was watched for.
    return QWidget::eventFilter(watched, event);
}

}  // namespace vorka
