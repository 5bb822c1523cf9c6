/*
 * Stacks the backdrop, waiting card, camera frame and thirds guide, and keeps them in step with
 * settings, renderer and size. Frame geometry goes one way: layoutPass or a user's drag changes
 * frameState_, then syncFrameWidget pushes it to the frame widget. Settings enter through
 * setStudio, which passes them on to the backdrop, camera look and guide. The backdrop's phase
 * comes from clock_, sampled on each tick while updateTicker lets the ticker run.
 */
#include "ui/studio/studio_stage.h"

#include "core/filters.h"
#include "link/video_renderer.h"
#include "ui/studio/camera_layer.h"
#include "ui/studio/resizable_frame.h"
#include "ui/studio/reticle.h"
#include "ui/studio/studio_background.h"
#include "ui/studio/waiting_panel.h"
#include "ui/theme/animation.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace vorka {

namespace {

// The stage's rounded outline as a mask (children included).
QRegion roundedRegion(const QSize& size, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    // QRegion works in whole pixels, so the curve is rounded to integer points and the masked edge
    // is not antialiased.
    return QRegion(path.toFillPolygon().toPolygon());
}

}  // namespace

// Siblings stack in creation order, so the order of these initialisers (that of the member
// declarations) sets what lies on top. frame_ must also exist before camera_, which takes it as
// parent.
StudioStage::StudioStage(VideoRenderer* renderer, QWidget* parent)
    : QWidget(parent)
    , renderer_(renderer)
    , background_(new StudioBackground(this))
    , waiting_(new WaitingPanel(this))
    , frame_(new ResizableFrame(this))
    , camera_(new CameraLayer(renderer, frame_))
    , reticle_(new Reticle(this))
{
    frameState_.epoch = stageEpoch_;
    frame_->setChild(camera_);
    frame_->hide();
    reticle_->hide();
    background_->setTreatment(studio_.bgTreatment);
    camera_->setBackdrop(background_);

    connect(frame_, &ResizableFrame::changed, this, [this](const QRectF& rect) {
        // Stored as reported, then handed back as the frame's new rect, which clamps it
        // (a corner drag below the minimum height shows the minimum).
        frameState_.frame = rect;
        syncFrameWidget();
    });
    connect(frame_, &ResizableFrame::tapped, this, [this] {
        frameState_.selected = true;
        syncFrameWidget();
    });
    // Without a renderer showingCamera() stays false and the waiting card remains.
    if (renderer_) {
        connect(renderer_, &VideoRenderer::frameChanged, this, &StudioStage::syncContent);
        connect(renderer_, &VideoRenderer::sourceChanged, this, &StudioStage::syncContent);
    }

    connect(&ticker_, &FrameTicker::tick, this, &StudioStage::tick);
    // phase() reads this clock, so it must run before the first tick or setStudio.
    clock_.start();
    applyLook();
    syncContent();
}

double StudioStage::phase() const
{
    if (frozenPhase_ >= 0)
        return frozenPhase_;
    const double speed = animationSpeed();
    if (speed <= 0)
        return 0;
    // A higher factor stretches the cycle: at speed 2 it lasts 40000 ms, so 50000 ms elapsed
    // leaves 10000 and gives phase 0.25. The result stays below 1.
    const double cycle = kCycleMs * speed;
    return std::fmod(double(clock_.elapsed()), cycle) / cycle;
}

void StudioStage::freezePhase(double phase)
{
    frozenPhase_ = phase;
    background_->setPhase(phase);
    // A phase of 0 or more counts as frozen, so this stops the ticker.
    updateTicker();
}

void StudioStage::tick()
{
    background_->setPhase(phase());
}

void StudioStage::updateTicker()
{
    // Only a phase-dependent backdrop needs the frame clock; the others stay still.
    const bool run = isVisible() && frozenPhase_ < 0 && animationSpeed() > 0 && backdropAnimates(studio_.bgTreatment);
    // Set even while the ticker runs, because another backdrop may need another frame rate.
    if (run)
        ticker_.setEveryNthTick(backdropFrameMs(studio_.bgTreatment) / FrameTicker::kTickMs);
    if (run && !ticker_.isActive())
        ticker_.start();
    else if (!run)
        ticker_.stop();
}

void StudioStage::setStudio(const StudioSettings& studio)
{
    if (studio == studio_)
        return;
    // Must be compared before studio_ is overwritten.
    const bool thirdsChanged = studio.ruleOfThirds != studio_.ruleOfThirds;
    studio_ = studio;
    background_->setTreatment(studio_.bgTreatment);
    // A backdrop that does not animate gets no ticks, so it is given its phase here.
    background_->setPhase(phase());
    camera_->setBackdrop(background_);  // the aurora is no cached picture
    if (thirdsChanged)
        reticle_->setVisible(studio_.ruleOfThirds);
    applyLook();
    updateTicker();
}

void StudioStage::applyLook()
{
    // The frame clips its content at its own radius too, so the larger one shows.
    camera_->setLook(
        CameraLook::fromStudio(studio_, std::max(studio_.cornerRadius, double(ResizableFrame::kBodyRadius))));
}

void StudioStage::setPhonePaired(bool paired)
{
    phonePaired_ = paired;
    waiting_->setPhonePaired(paired);
}

void StudioStage::returnFrameHome()
{
    ++stageEpoch_;  // a new epoch lays the frame out at its default place
    // While the stage has no size this does nothing; the raised epoch then takes effect at the
    // first resize.
    layoutPass();
}

bool StudioStage::showingCamera() const
{
    return renderer_ && (renderer_->source() || renderer_->hasFrame());
}

void StudioStage::layoutPass()
{
    if (size().isEmpty())
        return;
    layoutStageFrame(frameState_, QSizeF(size()), stageEpoch_);
    syncFrameWidget();
}

void StudioStage::syncFrameWidget()
{
    // No rect exists until layoutPass has run with a real size.
    if (!frameState_.frame)
        return;
    ResizableFrame::Config config;
    config.rect = *frameState_.frame;
    config.bounds = QSizeF(size());
    config.selected = frameState_.selected;
    frame_->setConfig(config);
}

void StudioStage::syncContent()
{
    const bool camera = showingCamera();
    // Places the frame before it appears. isHidden() tests the frame's own hidden state, so this
    // also works while the stage itself is not on screen.
    if (camera && frame_->isHidden())
        syncFrameWidget();
    frame_->setVisible(camera);
    waiting_->setVisible(!camera);
    reticle_->raise();
}

void StudioStage::resizeEvent(QResizeEvent* event)
{
    const QRect all(QPoint(0, 0), size());
    background_->setGeometry(all);
    waiting_->setGeometry(all);
    reticle_->setGeometry(all);
    // The mask is in widget coordinates and has to be rebuilt for each size.
    setMask(roundedRegion(size(), kClipRadius));
    layoutPass();
    QWidget::resizeEvent(event);
}

void StudioStage::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

// A tap needs the left button for both press and release, with the release still inside the stage;
// dragging off before letting go cancels it.
void StudioStage::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap on the stage outside the frame deselects it.
    if (pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && frameState_.selected) {
        frameState_.selected = false;
        syncFrameWidget();
    }
    pressed_ = false;
}

void StudioStage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTicker();
}

void StudioStage::hideEvent(QHideEvent* event)
{
    // On an ordinary hide isVisible() is already false here, so updateTicker stops the ticker.
    QWidget::hideEvent(event);
    updateTicker();
}

}  // namespace vorka
