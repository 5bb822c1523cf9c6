#pragma once

#include "core/yuv_kernel.h"

#include <QImage>
#include <QSize>

#include <memory>

namespace vorka {

// One decoded picture on its way from a stream to the views: either RGB pixels (a QImage)
// or a decoder's own 8-bit 4:2:0 planes, which the views convert, filter and scale in one
// pass at the size they show. Copies share the pixels; planes stay valid (a decoder's
// buffer stays mapped) until the last copy is gone, on whichever thread that happens.
class VideoFrame {
public:
    VideoFrame() = default;
    // RGB pixels (Format_RGB32 or ARGB32(_Premultiplied)), shared, not copied.
    VideoFrame(QImage image);  // NOLINT(google-explicit-constructor): a picture is a frame
    // Planes whose memory `keeper` keeps alive.
    VideoFrame(const YuvPlanes& planes, std::shared_ptr<const void> keeper);

    bool isNull() const { return !isPlanar() && image_.isNull(); }
    bool isPlanar() const { return keeper_ != nullptr; }
    QSize size() const;

    // RGB frames only (null for planes).
    const QImage& image() const { return image_; }
    // Planar frames only.
    const YuvPlanes& planes() const { return planes_; }

    // The picture as RGB32 at its own size, planes converted (tests, tools, measurements).
    QImage toImage() const;

    // Planes made from RGB pixels (BT.601, limited range, chroma averaged over each two by
    // two block): for sources that draw their own pictures, such as test patterns.
    static VideoFrame planarCopy(const QImage& image, YuvLayout layout);

private:
    QImage image_;
    YuvPlanes planes_;
    std::shared_ptr<const void> keeper_;
};

}  // namespace vorka
