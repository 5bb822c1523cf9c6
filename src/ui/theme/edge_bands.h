#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>

#include <array>
#include <functional>
#include <optional>

namespace vorka {

// Pictures that hold pixels only near their edges (an outline, a shadow with the box cut
// out) are cached in device pixels and copied back strip by strip: a copy is far cheaper
// than painting them again, and nothing is blended over their empty middle.

// The parts of an area of this size within band pixels of its edges, not overlapping:
// top, bottom, left, right (empty where the area is too small).
std::array<QRect, 4> edgeBands(QSize size, int band);

// Copies the parts of image within band device pixels of its edges, its (0, 0) at
// deviceOrigin (device pixels from the painter's logical origin).
void paintEdgeBands(QPainter& painter, const QImage& image, QPoint deviceOrigin, int band, qreal devicePixelRatio);

// Qt's raster engine hands a blend taller than about 96 rows to its thread pool, whose
// wake-ups cost more than the blend itself on a small machine; drawn in strips of this
// many rows, every blend stays on the painting thread.
inline constexpr int kStripRows = 32;

// Copies the source part of image (device pixels) with its top left at target (device
// pixels from the painter's logical origin), strip by strip.
void drawImageInStrips(QPainter& painter, QPoint target, const QImage& image, const QRect& source, qreal dpr);

// Calls paint once for each strip of at most kStripRows device rows of area (logical
// coordinates), the painter clipped to the strip: every blend that paint makes (a large
// picture, a soft shape) then stays on the painting thread. The painter's own clip is
// replaced while it runs.
void paintInStrips(QPainter& painter, const QRect& area, qreal devicePixelRatio, const std::function<void()>& paint);

// The move from one logical position to another in device pixels, when it is whole pixels
// (a cached picture then serves the new position as it is).
std::optional<QPoint> wholeDevicePixelMove(QPointF from, QPointF to, qreal devicePixelRatio);

}  // namespace vorka
