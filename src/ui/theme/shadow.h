#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace vorka {

// A soft shadow of a rounded rectangle: offset, blur radius and spread in the usual
// box-shadow sense. Rendered once into an image and cached by the caller.
struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
    qreal spread = 0;
};

// The shadow of a rounded box of the given size, as an image whose top-left lies at
// -margin (margin = blur + spread + |offset| rounded up) relative to the box.
struct ShadowImage {
    QImage image;
    QPoint origin;  // where image's (0,0) goes, relative to the box's top-left
};
ShadowImage renderBoxShadow(QSizeF box, qreal cornerRadius, const BoxShadow& shadow, qreal devicePixelRatio);

// Blurs a premultiplied ARGB image in place (three box passes approximating a Gaussian
// of the given sigma in pixels).
void blurImage(QImage& image, qreal sigma);

// How far a shadow reaches beyond its box on each side.
int shadowReach(const BoxShadow& shadow);

}  // namespace vorka
