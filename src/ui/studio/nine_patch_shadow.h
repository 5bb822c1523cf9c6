#pragma once

#include "ui/theme/shadow_image.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace vorka {

// A rounded box's shadow for boxes of any size: rendered once for a small box, then
// drawn in nine pieces with the straight middle parts stretched. A frame being resized
// gets its shadow without a blur per mouse move.
class NinePatchShadow {
public:
    NinePatchShadow(qreal cornerRadius, BoxShadow shadow);

    void paint(QPainter& painter, const QRectF& box, qreal dpr);

    // The same shadow only around the box: what lies under it (half a pixel in from its
    // edge, with the same corner radius) is left untouched, so a partly transparent box
    // shows what is behind it untinted. Cached per box size; painting it again is a copy.
    void paintAroundBox(QPainter& painter, const QRectF& box, qreal dpr);

private:
    void ensure(qreal dpr);
    void renderAround(const QRectF& box, qreal dpr);

    qreal radius_;
    BoxShadow shadow_;
    ShadowImage image_;
    qreal corner_ = 0;  // logical size of the unstretched corner pieces beyond the box edge
    qreal core_ = 0;    // logical side of the small box
    qreal dpr_ = 0;

    // The shadow around the last box, device pixels, with the box cut out.
    QImage around_;
    QRectF aroundBox_;
    QPoint aroundOrigin_;  // device position of around_'s (0, 0)
    int aroundBand_ = 0;   // device pixels from each edge of around_ that can hold shadow
    qreal aroundDpr_ = 0;
};

}  // namespace vorka
