#pragma once

#include "core/color_matrix_kernel.h"
#include "link/video_frame.h"
#include "ui/studio/camera_look.h"

#include <QImage>
#include <QSize>

namespace vorka {

// Turns a camera frame into the picture the stage blits: scaled to cover the box
// (cropped, optionally mirrored), coloured by the key and the filter, premultiplied, with
// the sheen over the upper half and rounded corners. A decoder's planes go through one
// pass that converts, colours and scales them straight into the picture; RGB frames are
// scaled (bilinear) and then coloured in one fused pass. Buffers and the static sheen and
// corner masks are kept between frames, so a steady size costs no allocation.
class CameraComposer {
public:
    // The composed picture (ARGB32_Premultiplied, deviceSize pixels, tagged with dpr).
    const QImage& compose(const VideoFrame& frame, QSize deviceSize, qreal dpr, const CameraLook& look);

    // The part of the frame that covers a box of this size: centred, cropped to its shape.
    static QRectF coverSourceRect(QSizeF frame, QSizeF box);

private:
    void ensureBuffers(QSize deviceSize, qreal dpr);
    void colourImage(const QImage& frame, QSize deviceSize, bool mirror, const ColorPass& pass);
    void ensureCornerMask(double radius);

    QImage scaled_;
    QImage composed_;
    QImage sheen_;
    QImage cornerMask_;
    double cornerMaskRadius_ = -1;
};

}  // namespace vorka
