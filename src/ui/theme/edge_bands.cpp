/*
 * Splits images and paint areas into small rectangles and draws them one at a time. paintEdgeBands
 * takes its four rectangles from edgeBands and passes each to drawImageInStrips, which clips it to
 * the image and cuts it into rows; paintInStrips gets the same effect for arbitrary painting by
 * moving a clip instead.
 */
#include "ui/theme/edge_bands.h"

#include <algorithm>

namespace vorka {

std::array<QRect, 4> edgeBands(QSize size, int band)
{
    const int w = size.width(), h = size.height();
    // The max keeps the bands from overlapping in a small area: height 50 with band 30 gives top
    // 30 and bottom 30, so the lower band has 20 rows and the side bands none.
    const int top = std::min(band, h), bottom = std::max(top, h - band);
    const int left = std::min(band, w), right = std::max(left, w - band);
    return {QRect(0, 0, w, top), QRect(0, bottom, w, h - bottom), QRect(0, top, left, bottom - top),
        QRect(right, top, w - right, bottom - top)};
}

void paintEdgeBands(QPainter& painter, const QImage& image, QPoint deviceOrigin, int band, qreal dpr)
{
    for (const QRect& strip : edgeBands(image.size(), band))
        drawImageInStrips(painter, strip.topLeft() + deviceOrigin, image, strip, dpr);
}

void drawImageInStrips(QPainter& painter, QPoint target, const QImage& image, const QRect& source, qreal dpr)
{
    // Device pixels throughout, so every strip is a straight copy when the painter only
    // translates.
    const QRect part = source & image.rect();
    if (part.isEmpty())
        return;
    painter.save();
    painter.scale(1 / dpr, 1 / dpr);
    const QPoint shift = target - source.topLeft();
    for (int y = part.top(); y <= part.bottom(); y += kStripRows) {
        // QRect::bottom() is the last row inside, hence the + 1: 70 rows are drawn as 32, 32 and
        // 6.
        const QRect strip(part.left(), y, part.width(), std::min(kStripRows, part.bottom() + 1 - y));
        // An explicit target: the image's own pixel ratio must not scale it again.
        painter.drawImage(QRect(strip.topLeft() + shift, strip.size()), image, strip);
    }
    painter.restore();
}

void paintInStrips(QPainter& painter, const QRect& area, qreal dpr, const std::function<void()>& paint)
{
    const qreal rows = kStripRows / dpr;
    painter.save();
    for (qreal y = area.top(); y < area.top() + area.height(); y += rows) {
        painter.setClipRect(QRectF(area.left(), y, area.width(), std::min(rows, area.top() + area.height() - y)));
        paint();
    }
    painter.restore();
}

std::optional<QPoint> wholeDevicePixelMove(QPointF from, QPointF to, qreal dpr)
{
    const QPointF move = (to - from) * dpr;
    const QPoint whole = move.toPoint();
    // At ratio 1.5 a move of 2 gives 3 and passes, while a move of 1 gives 1.5 and is refused.
    if (move != QPointF(whole))
        return std::nullopt;
    return whole;
}

}  // namespace vorka
