#include "ui/studio/nine_patch_shadow.h"

#include "ui/theme/edge_bands.h"

#include <QPainterPath>

#include <cmath>

namespace vorka {

NinePatchShadow::NinePatchShadow(qreal cornerRadius, BoxShadow shadow)
    : radius_(cornerRadius)
    , shadow_(shadow)
{
}

void NinePatchShadow::ensure(qreal dpr)
{
    if (dpr_ == dpr && !image_.image.isNull())
        return;
    dpr_ = dpr;
    // Big enough that its middle row and column are untouched by the corners' curve and blur.
    const qreal reach = shadowReach(shadow_);
    core_ = std::ceil(2 * (radius_ + reach)) + 2;
    image_ = renderBoxShadow(QSizeF(core_, core_), radius_, shadow_, dpr);
}

void NinePatchShadow::paint(QPainter& painter, const QRectF& box, qreal dpr)
{
    ensure(dpr);
    if (box.width() < core_ || box.height() < core_) {
        // Too small to split: render this one directly.
        const ShadowImage direct = renderBoxShadow(box.size(), radius_, shadow_, dpr);
        painter.drawImage(box.topLeft() + direct.origin, direct.image);
        return;
    }
    const QImage& image = image_.image;
    // Logical geometry of the image relative to the small box.
    const QPointF origin = image_.origin;
    const QSizeF logical = QSizeF(image.size()) / dpr;
    const qreal half = core_ / 2;
    // Source split lines (logical, image coordinates): left/top parts end at the box's
    // middle minus one pixel, right/bottom parts start one pixel after it.
    const qreal xs[4] = {0, -origin.x() + half - 1, -origin.x() + half + 1, logical.width()};
    const qreal ys[4] = {0, -origin.y() + half - 1, -origin.y() + half + 1, logical.height()};
    // Target split lines (logical, painter coordinates).
    const qreal tx[4] = {box.left() + origin.x(), box.left() + half - 1, box.right() - half + 1,
        box.right() + (logical.width() + origin.x() - core_)};
    const qreal ty[4] = {box.top() + origin.y(), box.top() + half - 1, box.bottom() - half + 1,
        box.bottom() + (logical.height() + origin.y() - core_)};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF target(QPointF(tx[col], ty[row]), QPointF(tx[col + 1], ty[row + 1]));
            if (target.width() <= 0 || target.height() <= 0)
                continue;
            const QRectF source(QPointF(xs[col] * dpr, ys[row] * dpr), QPointF(xs[col + 1] * dpr, ys[row + 1] * dpr));
            painter.drawImage(target, image, source);
        }
    }
}

void NinePatchShadow::renderAround(const QRectF& box, qreal dpr)
{
    const qreal reach = shadowReach(shadow_) + 1;
    const QRect bounds = QRectF(box.topLeft() * dpr, box.size() * dpr)
                             .adjusted(-reach * dpr, -reach * dpr, reach * dpr, reach * dpr)
                             .toAlignedRect();
    aroundBox_ = box;
    aroundDpr_ = dpr;
    aroundOrigin_ = bounds.topLeft();
    // Inside the box only its corners keep shadow once the box is cut out.
    aroundBand_ = int(std::ceil((reach + radius_) * dpr)) + 2;
    if (around_.size() != bounds.size())
        around_ = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    around_.fill(Qt::transparent);
    QPainter p(&around_);
    p.translate(-aroundOrigin_);
    p.scale(dpr, dpr);
    paint(p, box, dpr);
    QPainterPath body;
    body.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.fillPath(body, Qt::black);
}

void NinePatchShadow::paintAroundBox(QPainter& painter, const QRectF& box, qreal dpr)
{
    if (box.isEmpty())
        return;
    ensure(dpr);
    const bool sameSize = !around_.isNull() && aroundDpr_ == dpr && aroundBox_.size() == box.size();
    const std::optional<QPoint> move
        = sameSize ? wholeDevicePixelMove(aroundBox_.topLeft(), box.topLeft(), dpr) : std::nullopt;
    if (move) {
        aroundOrigin_ += *move;
        aroundBox_ = box;
    } else {
        renderAround(box, dpr);
    }
    paintEdgeBands(painter, around_, aroundOrigin_, aroundBand_, dpr);
}

}  // namespace vorka
