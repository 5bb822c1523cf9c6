#include "ui/theme/rounded_outline.h"

#include "ui/theme/edge_bands.h"

#include <cmath>
#include <optional>

namespace vorka {

namespace {

QRectF scaled(const QRectF& rect, qreal factor)
{
    return QRectF(rect.topLeft() * factor, rect.size() * factor);
}

// The image rendered for a serves b as well when only the position differs, by whole
// device pixels (a frame dragged across the stage).
std::optional<QPoint> reusableMove(const RoundedOutline::Look& a, const RoundedOutline::Look& b, qreal dpr)
{
    if (a.radius != b.radius || a.color != b.color || a.width != b.width || a.rect.size() != b.rect.size())
        return std::nullopt;
    return wholeDevicePixelMove(a.rect.topLeft(), b.rect.topLeft(), dpr);
}

}  // namespace

void RoundedOutline::render(const Look& look, qreal dpr)
{
    const QRectF device = scaled(look.rect, dpr);
    const qreal halfPen = look.width * dpr / 2;
    // One extra pixel each side for the antialiased fringe.
    const QRect bounds = device.adjusted(-halfPen - 1, -halfPen - 1, halfPen + 1, halfPen + 1).toAlignedRect();
    look_ = look;
    dpr_ = dpr;
    origin_ = bounds.topLeft();
    rendered_ = true;
    // Device pixels from each edge that can hold the stroke.
    const int band = int(std::ceil(look.radius * dpr + 2 * halfPen)) + 2;
    const std::array<QRect, 4> parts = edgeBands(bounds.size(), band);
    for (size_t i = 0; i < parts.size(); ++i) {
        Band& target = bands_[i];
        target.offset = parts[i].topLeft();
        if (parts[i].isEmpty()) {
            target.image = QImage();
            continue;
        }
        // The selection animation changes the look every frame: keep the buffer when it fits.
        if (target.image.size() != parts[i].size())
            target.image = QImage(parts[i].size(), QImage::Format_ARGB32_Premultiplied);
        target.image.fill(Qt::transparent);
        QPainter p(&target.image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-(origin_ + target.offset));
        p.scale(dpr, dpr);
        p.setPen(QPen(look.color, look.width));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(look.rect, look.radius, look.radius);
    }
}

void RoundedOutline::paint(QPainter& painter, const Look& look, qreal dpr)
{
    if (look.rect.isEmpty() || look.color.alpha() == 0 || look.width <= 0)
        return;
    if (dpr != dpr_ || !rendered_) {
        render(look, dpr);
    } else if (!(look == look_)) {
        if (const std::optional<QPoint> move = reusableMove(look_, look, dpr)) {
            origin_ += *move;
            look_ = look;
        } else {
            render(look, dpr);
        }
    }

    for (const Band& band : bands_)
        drawImageInStrips(painter, origin_ + band.offset, band.image, band.image.rect(), dpr);
}

}  // namespace vorka
