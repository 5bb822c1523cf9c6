#pragma once

#include "ui/theme/box_shadow.h"

#include <QImage>
#include <QPoint>
#include <QSizeF>

namespace vorka {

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

}  // namespace vorka
