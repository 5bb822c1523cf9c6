/*
 * Paints a card from two cached pictures at two moments of a repaint. The event filter on the
 * parent blends the shadow when the parent receives its paint event, and paintEvent later draws
 * the face over it in the card itself. The passes are linked by face_: while it is set, the shadow
 * pass leaves out the area the face will cover. Since the shadow lies outside the card, moves,
 * resizes and opacity changes must ask the parent to repaint.
 */
#include "ui/theme/glass_card.h"

#include "ui/theme/cached_picture.h"
#include "ui/theme/edge_bands.h"
#include "ui/theme/palette.h"

#include <QEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vorka {

namespace {

const BoxShadow kGlow {palette::color(palette::blue20), QPointF(0, 0), 30, -4};
const BoxShadow kDrop {palette::color(palette::dropShadow), QPointF(0, 10), 22, 0};

}  // namespace

GlassCard::GlassCard(QMargins inset, bool glow, QWidget* parent, qreal radius)
    : QWidget(parent)
    , body_(new QVBoxLayout(this))
    , glow_(glow)
    , radius_(radius)
{
    body_->setContentsMargins(inset);
    body_->setSpacing(0);
    watchParent();
}

void GlassCard::setShadowOpacity(qreal opacity)
{
    if (qFuzzyCompare(opacity, shadowOpacity_))
        return;
    shadowOpacity_ = opacity;
    // Opacity is applied when the shadow is drawn, so a fade repaints the parent but keeps the
    // cached image.
    invalidateShadowArea(geometry());
}

void GlassCard::watchParent()
{
    if (watchedParent_ == parentWidget())
        return;
    // The filter must leave the old parent, or the card would go on handling its events. The
    // QPointer is null if that parent has already been destroyed.
    if (watchedParent_)
        watchedParent_->removeEventFilter(this);
    watchedParent_ = parentWidget();
    if (watchedParent_)
        watchedParent_->installEventFilter(this);
}

bool GlassCard::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        watchParent();
    return QWidget::event(event);
}

const ShadowImage& GlassCard::shadow()
{
    const qreal dpr = devicePixelRatioF();
    const QSize expected = size();
    if (shadow_.image.isNull() || shadowSize_ != expected || shadowDpr_ != dpr) {
        shadowSize_ = expected;
        shadowDpr_ = dpr;
        ShadowImage drop = renderBoxShadow(size(), radius_, kDrop, dpr);
        if (glow_) {
            ShadowImage halo = renderBoxShadow(size(), radius_, kGlow, dpr);
            // One image holding both, the halo under the drop shadow.
            const QPoint origin(qMin(halo.origin.x(), drop.origin.x()), qMin(halo.origin.y(), drop.origin.y()));
            // A negative origin widens the canvas equally on both sides: with x at -30, a card 200
            // wide gets a canvas of 260.
            const QSize logical = QSize(expected.width() - 2 * origin.x(), expected.height() - 2 * origin.y());
            QImage both((QSizeF(logical) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            both.setDevicePixelRatio(dpr);
            both.fill(Qt::transparent);
            QPainter p(&both);
            p.drawImage(halo.origin - origin, halo.image);
            p.drawImage(drop.origin - origin, drop.image);
            p.end();
            shadow_ = {both, origin};
        } else {
            shadow_ = drop;
        }
    }
    return shadow_;
}

bool GlassCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedParent_ && event->type() == QEvent::Paint && isVisibleTo(watchedParent_)
        && shadowOpacity_ > 0) {
        // This painter closes at the end of the block, before the parent's own paintEvent opens
        // one on the same widget.
        QPainter p(watchedParent_);
        p.setOpacity(shadowOpacity_);
        const ShadowImage& s = shadow();
        const qreal dpr = s.image.devicePixelRatio();
        const QPoint deviceOrigin = (geometry().topLeft() + s.origin) * dpr;
        const QRect shadowArea(deviceOrigin, s.image.size());
        // Only the parts the parent repaints: the window's background repaints the gaps
        // between the panels many times a second, far from most shadows. Nor where the
        // card's own face, painted over it next, hides it.
        const QRegion repainted = static_cast<QPaintEvent*>(event)->region() - hiddenByFace();
        for (const QRect& area : repainted) {
            // Rounding outwards keeps device pixels that a repainted area covers only partly at a
            // fractional ratio. The intersection with the shadow then drops areas it does not
            // reach.
            const QRect part
                = QRectF(QPointF(area.topLeft()) * dpr, QSizeF(area.size()) * dpr).toAlignedRect() & shadowArea;
            if (!part.isEmpty())
                drawImageInStrips(p, part.topLeft(), s.image, part.translated(-deviceOrigin), dpr);
        }
    }
    return QWidget::eventFilter(watched, event);
}

QRegion GlassCard::hiddenByFace() const
{
    // The face's fill is opaque away from its rounded corners and its border's outer,
    // half-covered pixels; a subclass that paints a face of its own, or an effect that
    // fades the card, lets the shadow through.
    if (face_.isNull() || graphicsEffect())
        return {};
    // With radius 18 this is 19: one rectangle leaves out the top and bottom 19 rows, the other
    // the left and right 19 columns, so their union is a cross that misses the four corner
    // squares.
    const int corner = int(std::ceil(radius_)) + 1;
    const QRect box = geometry();
    return QRegion(box.adjusted(1, corner, -1, -corner)) + QRegion(box.adjusted(corner, 1, -corner, -1));
}

void GlassCard::invalidateShadowArea(const QRect& cardRect)
{
    if (!watchedParent_)
        return;
    // The sum is a margin larger than either shadow needs: 31 + 33 = 64 with the glow, 33 + 33 =
    // 66 without.
    const int reach = shadowReach(glow_ ? kGlow : kDrop) + shadowReach(kDrop);
    watchedParent_->update(cardRect.adjusted(-reach, -reach, reach, reach));
}

void GlassCard::moveEvent(QMoveEvent* event)
{
    // Both places need repainting, the old one to erase the shadow left there and the new one to
    // draw it.
    invalidateShadowArea(QRect(event->oldPos(), size()));
    invalidateShadowArea(geometry());
    QWidget::moveEvent(event);
}

void GlassCard::resizeEvent(QResizeEvent* event)
{
    // The cache check in paintEvent compares only the pixel ratio, so a face of the old size has
    // to be dropped here. Until the next one is made, hiddenByFace() returns an empty region and
    // the shadow is drawn in full.
    face_ = QPixmap();
    invalidateShadowArea(geometry());
    QWidget::resizeEvent(event);
}

void GlassCard::paintEvent(QPaintEvent*)
{
    const qreal dpr = devicePixelRatioF();
    if (!cacheFits(face_, dpr))
        face_ = renderCardFace(size(), radius_, palette::cardGradient, palette::color(palette::hairline), dpr);
    QPainter p(this);
    drawImageInStrips(p, QPoint(0, 0), face_.toImage(), face_.rect(), dpr);
}

QPixmap renderCardFace(QSize size, qreal radius, const std::function<QBrush(const QRectF& box)>& fill,
    const QColor& border, qreal devicePixelRatio)
{
    QPixmap face((QSizeF(size) * devicePixelRatio).toSize());
    // Set before the painter opens, so that the drawing below works in logical units whatever the
    // ratio.
    face.setDevicePixelRatio(devicePixelRatio);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the border's pen inside the edge: for a width of 100 the line
    // runs at 0.5 and 99.5, covering 0 to 1 and 99 to 100 rather than being cut in half.
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    p.fillPath(path, fill(box));
    p.setPen(QPen(border, 1));
    p.drawPath(path);
    return face;
}

}  // namespace vorka
