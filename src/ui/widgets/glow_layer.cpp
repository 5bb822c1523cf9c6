/*
 * Keeps a click-through sibling widget placed and stacked under a target and paints a ready-made
 * pixmap there. An event filter on the target drives it: a new parent runs followParent(), which
 * redoes geometry and visibility too, while moves, resizes, shows and hides each update just their
 * part. setGlow() supplies the picture and its offset, from which the layer's rectangle follows.
 */
#include "ui/widgets/glow_layer.h"

#include <QEvent>
#include <QPainter>

namespace vorka {

GlowLayer::GlowLayer(QWidget* target)
    : QWidget(nullptr)
    , target_(target)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    // Deleted with the target even when it lives in another parent.
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    followParent();
}

void GlowLayer::setGlow(const QPixmap& glow, QPoint origin, bool excludeTarget)
{
    glow_ = glow;
    origin_ = origin;
    excludeTarget_ = excludeTarget;
    followGeometry();
    update();
}

void GlowLayer::setOpacity(qreal opacity)
{
    opacity = qBound<qreal>(0, opacity, 1);
    if (qFuzzyCompare(opacity, opacity_))
        return;
    opacity_ = opacity;
    update();
}

bool GlowLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::ParentChange:
            followParent();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            followGeometry();
            break;
        case QEvent::Show:
        case QEvent::Hide:
            followVisibility();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GlowLayer::followParent()
{
    QWidget* host = target_ ? target_->parentWidget() : nullptr;
    if (!host) {
        // A top-level target has no surface around it to glow on.
        hide();
        if (parentWidget())
            setParent(nullptr);
        return;
    }
    // Changing the parent hides a widget and puts it on top of its new siblings, hence the
    // restacking and followVisibility() below.
    if (parentWidget() != host)
        setParent(host);
    stackUnder(target_);
    followGeometry();
    followVisibility();
}

void GlowLayer::followGeometry()
{
    if (!target_ || !parentWidget())
        return;
    // Pixmap sizes count device pixels: 200 x 100 at ratio 2 gives a layer of 100 x 50.
    const QSize size = glow_.isNull() ? QSize() : (QSizeF(glow_.size()) / glow_.devicePixelRatio()).toSize();
    setGeometry(QRect(target_->pos() + origin_, size));
}

void GlowLayer::followVisibility()
{
    if (!target_ || !parentWidget())
        return;
    // isHidden() rather than isVisible(): a target waiting for its parent to be shown is not
    // hidden, so the layer appears together with it.
    setVisible(!target_->isHidden());
    stackUnder(target_);
}

void GlowLayer::paintEvent(QPaintEvent*)
{
    if (glow_.isNull() || opacity_ <= 0)
        return;
    QPainter p(this);
    p.setOpacity(opacity_);
    if (excludeTarget_ && target_) {
        QRegion region(rect());
        // In layer coordinates the target starts at -origin_: with an origin of (-10, -10) the
        // hole begins at (10, 10).
        region -= QRect(-origin_, target_->size());
        p.setClipRegion(region);
    }
    p.drawPixmap(0, 0, glow_);
}

}  // namespace vorka
