#include "ui/theme/edge_bands.h"

#include <algorithm>

namespace vorka {

void paintEdgeBands(QPainter& painter, const QImage& image, QPoint deviceOrigin, int band, qreal dpr)
{
    // Device pixels throughout, so every strip is a straight copy when the painter only
    // translates.
    painter.save();
    painter.scale(1 / dpr, 1 / dpr);
    auto copy = [&](const QRect& strip) {
        if (!strip.isEmpty())
            painter.drawImage(strip.topLeft() + deviceOrigin, image, strip);
    };
    const int w = image.width(), h = image.height();
    const int top = std::min(band, h), bottom = std::max(top, h - band);
    const int left = std::min(band, w), right = std::max(left, w - band);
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

std::optional<QPoint> wholeDevicePixelMove(QPointF from, QPointF to, qreal dpr)
{
    const QPointF move = (to - from) * dpr;
    const QPoint whole = move.toPoint();
    if (move != QPointF(whole))
        return std::nullopt;
    return whole;
}

}  // namespace vorka
