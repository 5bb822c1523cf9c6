/*
 * Fades and slides a card into place through a wrapper that keeps its slot in the layout. tween_
 * runs from 0 to 1 and its values go through apply(), which sets opacity and shadow and lets
 * placeChild() derive the position from progress_. The card is the wrapper's sibling whenever the
 * wrapper has a parent, so event() has to forward moves, resizes, showing and hiding to it by
 * hand, and eventFilter() passes its layout changes back.
 */
#include "ui/widgets/anim_in.h"

#include "ui/theme/animation.h"
#include "ui/theme/glass_card.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

#include <cmath>

namespace vorka {

AnimIn::AnimIn(QWidget* child, int delayMs, QWidget* parent)
    : QWidget(parent)
    , child_(child)
    , delayMs_(qMax(0, delayMs))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(child->sizePolicy());
    child->installEventFilter(this);
    tween_.setStartValue(0.0);
    tween_.setEndValue(1.0);
    tween_.setEasingCurve(easeOutCubic());
    connect(&tween_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { apply(v.toDouble()); });
    connect(&tween_, &QVariantAnimation::finished, this, &AnimIn::finish);
    adoptChild();
    apply(0);
}

AnimIn::~AnimIn()
{
    // A card parented to the host would outlive the wrapper; the pointer is null if the host
    // deleted it first.
    delete child_.data();
}

void AnimIn::replay()
{
    played_ = true;
    tween_.stop();
    // The delay lengthens the run rather than postponing it: 80 gives 600 ms before scaling.
    const int duration = scaledDurationMs(kBaseDurationMs + delayMs_);
    if (duration <= 0 || !child_) {
        finish();
        return;
    }
    if (!child_->graphicsEffect())
        child_->setGraphicsEffect(new QGraphicsOpacityEffect(child_));
    apply(0);
    tween_.setDuration(duration);
    tween_.start();
}

void AnimIn::finish()
{
    apply(1);
    // The effect renders the card offscreen; drop it once the card stands still.
    if (child_ && qobject_cast<QGraphicsOpacityEffect*>(child_->graphicsEffect()))
        child_->setGraphicsEffect(nullptr);
}

void AnimIn::apply(double v)
{
    progress_ = v;
    if (!child_)
        return;
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(child_->graphicsEffect()))
        effect->setOpacity(v);
    // Other card classes are reached by name; the lookup first keeps cards without such a method
    // from causing a warning.
    if (auto* card = qobject_cast<GlassCard*>(child_.data()))
        card->setShadowOpacity(v);
    else if (child_->metaObject()->indexOfMethod("setShadowOpacity(qreal)") >= 0)
        QMetaObject::invokeMethod(child_, "setShadowOpacity", Q_ARG(qreal, v));
    placeChild();
}

void AnimIn::adoptChild()
{
    if (!child_)
        return;
    // The card lives beside the wrapper so that nothing of it is clipped to the wrapper;
    // without a parent the wrapper itself has to hold it.
    QWidget* host = parentWidget() ? parentWidget() : this;
    // setParent() hides the card, so it is shown again unless the wrapper was hidden on purpose.
    const bool explicitlyHidden = testAttribute(Qt::WA_WState_ExplicitShowHide) && isHidden();
    if (child_->parentWidget() != host)
        child_->setParent(host);
    child_->setVisible(!explicitlyHidden);
    child_->raise();
    placeChild();
}

void AnimIn::placeChild()
{
    if (!child_)
        return;
    const int shift = int(std::lround((1.0 - progress_) * kSlidePx));
    // A sibling shares the wrapper's parent coordinates, hence geometry(); a card inside the
    // wrapper starts at the wrapper's own origin. Progress 0.5 shifts it down 9 pixels.
    const QRect place = child_->parentWidget() == this ? rect() : geometry();
    child_->setGeometry(place.translated(0, shift));
}

bool AnimIn::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        adoptChild();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        placeChild();
        break;
    case QEvent::Show:
        if (child_)
            child_->show();
        if (!played_)
            replay();
        break;
    case QEvent::Hide:
        // isHidden() is false when only an ancestor was hidden, and the card then disappears with
        // that ancestor anyway.
        if (child_ && isHidden())
            child_->hide();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool AnimIn::eventFilter(QObject* watched, QEvent* event)
{
    // The card's content changed its size hints: the wrapper's are the card's.
    if (watched == child_ && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

QSize AnimIn::sizeHint() const
{
    return child_ ? child_->sizeHint() : QSize();
}

QSize AnimIn::minimumSizeHint() const
{
    return child_ ? child_->minimumSizeHint() : QSize();
}

bool AnimIn::hasHeightForWidth() const
{
    return child_ && child_->hasHeightForWidth();
}

int AnimIn::heightForWidth(int width) const
{
    return child_ ? child_->heightForWidth(width) : -1;
}

}  // namespace vorka
