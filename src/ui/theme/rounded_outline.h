#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace vorka {

// The antialiased outline of a large rounded rectangle. Stroking such a path costs a
// rasterisation of the whole height every frame (and Qt hands every tall fill to its
// thread pool), so the stroke is drawn once per look into an image and then copied back
// strip by strip along the four edges: the part inside never holds a pixel of it.
class RoundedOutline {
public:
    struct Look {
        QRectF rect;  // the path's rectangle, in the painter's logical coordinates
        qreal radius = 0;
        QColor color;
        qreal width = 1;
        bool operator==(const Look&) const = default;
    };

    void paint(QPainter& painter, const Look& look, qreal devicePixelRatio);

private:
    void render(const Look& look, qreal devicePixelRatio);

    Look look_;
    qreal dpr_ = 0;
    QImage image_;   // device pixels, covering the stroke
    QPoint origin_;  // device position of the image's (0, 0)
    int band_ = 0;   // device pixels from each edge that can hold the stroke
};

}  // namespace vorka
