#include "ui/theme/rounded_outline.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorka {

namespace {

QRectF scaled(const QRectF& rect, qreal factor)
{
    return QRectF(rect.topLeft() * factor, rect.size() * factor);
}

// The device-pixel move from a to b when nothing else differs and the move is whole
// pixels, so the image rendered for a serves b too (a frame dragged across the stage).
std::optional<QPoint> wholePixelMove(const RoundedOutline::Look& a, const RoundedOutline::Look& b, qreal dpr)
{
    if (a.radius != b.radius || a.color != b.color || a.width != b.width || a.rect.size() != b.rect.size())
        return std::nullopt;
    const QPointF move = (b.rect.topLeft() - a.rect.topLeft()) * dpr;
    const QPoint whole = move.toPoint();
    if (move != QPointF(whole))
        return std::nullopt;
    return whole;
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
    band_ = int(std::ceil(look.radius * dpr + 2 * halfPen)) + 2;
    image_ = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-origin_);
    p.scale(dpr, dpr);
    p.setPen(QPen(look.color, look.width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(look.rect, look.radius, look.radius);
}

void RoundedOutline::paint(QPainter& painter, const Look& look, qreal dpr)
{
    if (look.rect.isEmpty() || look.color.alpha() == 0 || look.width <= 0)
        return;
    if (dpr != dpr_ || image_.isNull()) {
        render(look, dpr);
    } else if (!(look == look_)) {
        if (const std::optional<QPoint> move = wholePixelMove(look_, look, dpr)) {
            origin_ += *move;
            look_ = look;
        } else {
            render(look, dpr);
        }
    }

    // Device pixels throughout, so every strip is a straight copy when the painter only
    // translates.
    painter.save();
    painter.scale(1 / dpr, 1 / dpr);
    const int w = image_.width(), h = image_.height();
    const int top = std::min(band_, h), bottom = std::max(top, h - band_);
    const int left = std::min(band_, w), right = std::max(left, w - band_);
    auto copy = [&](const QRect& strip) {
        if (!strip.isEmpty())
            painter.drawImage(strip.topLeft() + origin_, image_, strip);
    };
    copy(QRect(0, 0, w, top));
    copy(QRect(0, bottom, w, h - bottom));
    // The sides go in short pieces: under a clip of several rectangles Qt blends through
    // its span path, which sends anything taller than about 96 rows to its thread pool.
    constexpr int kPieceRows = 32;
    for (int y = top; y < bottom; y += kPieceRows) {
        const int rows = std::min(kPieceRows, bottom - y);
        copy(QRect(0, y, left, rows));
        copy(QRect(right, y, w - right, rows));
    }
    painter.restore();
}

}  // namespace vorka
