#pragma once

#include "ui/theme/shadow.h"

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

private:
    void ensure(qreal dpr);

    qreal radius_;
    BoxShadow shadow_;
    ShadowImage image_;
    qreal corner_ = 0;  // logical size of the unstretched corner pieces beyond the box edge
    qreal core_ = 0;    // logical side of the small box
    qreal dpr_ = 0;
};

}  // namespace vorka
