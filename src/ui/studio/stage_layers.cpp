/*
 * Provides the stage's layers as widgets that ignore the mouse and repaint from their current
 * size. The backdrop widget keeps a treatment and a phase and hands both to its BackdropPainter on
 * each paint; for aurora a child widget draws instead and paintEvent returns at once.
 */
#include "ui/studio/stage_layers.h"

#include "ui/theme/aurora_background.h"

#include <QPainter>

namespace vorka {

StudioBackground::StudioBackground(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StudioBackground::setTreatment(BgTreatment treatment)
{
    // The aurora test lets the call through while the child does not exist, even if treatment_
    // already says aurora.
    if (treatment == treatment_ && (treatment != BgTreatment::aurora || aurora_))
        return;
    treatment_ = treatment;
    const bool aurora = treatment == BgTreatment::aurora;
    // The attribute promises Qt that paintEvent covers the whole widget; under aurora it paints
    // nothing, so the promise is withdrawn.
    setAttribute(Qt::WA_OpaquePaintEvent, !aurora);
    if (aurora && !aurora_) {
        aurora_ = new AuroraBackground(this);
        aurora_->setAttribute(Qt::WA_TransparentForMouseEvents);
        aurora_->setGeometry(rect());
    }
    if (aurora_)
        aurora_->setVisible(aurora);
    update();
}

void StudioBackground::setPhase(double phase)
{
    if (phase == phase_)
        return;
    phase_ = phase;
    if (backdropAnimates(treatment_))
        update();
}

void StudioBackground::resizeEvent(QResizeEvent* event)
{
    if (aurora_)
        aurora_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void StudioBackground::paintEvent(QPaintEvent*)
{
    if (treatment_ == BgTreatment::aurora)
        return;
    QPainter p(this);
    painter_.paint(p, QSizeF(size()), treatment_, phase_, devicePixelRatioF());
}

Vignette::Vignette(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Vignette::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    painter_.paintVignette(p, QSizeF(size()), devicePixelRatioF());
}

Reticle::Reticle(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Reticle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintReticle(p, QSizeF(size()));
}

}  // namespace vorka
