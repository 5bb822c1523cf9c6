#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <array>

namespace vorka {

// The antialiased outline of a large rounded rectangle. Stroking such a path costs a
// rasterisation of the whole height every frame (and Qt hands every tall fill to its
// thread pool), so the stroke is drawn once per look into four images, one per edge, and
// then copied back strip by strip: the part inside never holds a pixel of it, so it is
// neither kept (a stage-sized outline would take 2 MB) nor copied.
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

    struct Band {
        QImage image;   // device pixels
        QPoint offset;  // of its (0, 0) from origin_
    };

    Look look_;
    qreal dpr_ = 0;
    std::array<Band, 4> bands_;  // top, bottom, left, right
    QPoint origin_;              // device position of the stroke's bounds
    bool rendered_ = false;
};

}  // namespace vorka
