/*
 * Holds a picture either as an RGB image or as YUV planes, and converts between the two. The
 * keeper pointer decides which form a frame has, and through it copies share the plane memory.
 * planarCopy() goes from RGB to planes in memory of its own, while toImage() goes back through
 * composeYuv().
 */
#include "link/video_frame.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vorka {

VideoFrame::VideoFrame(QImage image)
    : image_(std::move(image))
{
}

// The plane pointers own nothing. With a null keeper isPlanar() would be false and the planes
// ignored.
VideoFrame::VideoFrame(const YuvPlanes& planes, std::shared_ptr<const void> keeper)
    : planes_(planes)
    , keeper_(std::move(keeper))
{
}

QSize VideoFrame::size() const
{
    return isPlanar() ? QSize(planes_.width, planes_.height) : image_.size();
}

QImage VideoFrame::toImage() const
{
    if (!isPlanar())
        return image_;
    QImage image(size(), QImage::Format_RGB32);
    composeYuv(planes_, QRectF(QPointF(0, 0), QSizeF(size())), false, ColorPass {},
        PixelTarget {image.bits(), image.bytesPerLine(), image.width(), image.height()});
    return image;
}

VideoFrame VideoFrame::planarCopy(const QImage& source, YuvLayout layout)
{
    if (source.isNull())
        return {};
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width(), height = rgb.height();
    // Rounded up so that an odd last column or row gets chroma too: 5 x 3 pixels need 3 x 2
    // samples.
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    struct Memory {
        std::vector<quint8> y, u, v;
    };
    auto memory = std::make_shared<Memory>();
    memory->y.resize(std::size_t(width) * std::size_t(height));
    const std::size_t chromaSize = std::size_t(chromaWidth) * std::size_t(chromaHeight);
    if (layout == YuvLayout::nv12) {
        // NV12 interleaves U and V in one plane, so v stays empty.
        memory->u.resize(2 * chromaSize);
    } else {
        memory->u.resize(chromaSize);
        memory->v.resize(chromaSize);
    }
    auto byte = [](double value) { return quint8(std::clamp(int(std::lround(value)), 0, 255)); };
    for (int row = 0; row < height; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(row));
        // Limited range: black gives 16, and white gives 16 + 219 = 235, as the three weights add
        // up to 219.
        for (int x = 0; x < width; ++x)
            memory->y[std::size_t(row * width + x)]
                = byte(16 + (65.481 * qRed(line[x]) + 128.553 * qGreen(line[x]) + 24.966 * qBlue(line[x])) / 255);
    }
    for (int row = 0; row < chromaHeight; ++row) {
        for (int x = 0; x < chromaWidth; ++x) {
            // Blocks at an odd edge hold only two pixels or one, so the sum is divided by the
            // pixels really read. The rounded-up chroma size guarantees at least one.
            double r = 0, g = 0, b = 0;
            int count = 0;
            for (int dy = 0; dy < 2 && 2 * row + dy < height; ++dy) {
                const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(2 * row + dy));
                for (int dx = 0; dx < 2 && 2 * x + dx < width; ++dx) {
                    const QRgb p = line[2 * x + dx];
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                    ++count;
                }
            }
            r /= count;
            g /= count;
            b /= count;
            // The weights of each line add up to zero, so greys give 128. Pure red gives U = 90
            // and V = 240.
            const quint8 u = byte(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
            const quint8 v = byte(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
            const std::size_t at = std::size_t(row * chromaWidth + x);
            if (layout == YuvLayout::nv12) {
                memory->u[2 * at] = u;
                memory->u[2 * at + 1] = v;
            } else {
                memory->u[at] = u;
                memory->v[at] = v;
            }
        }
    }
    YuvPlanes planes;
    planes.layout = layout;
    planes.width = width;
    planes.height = height;
    planes.y = memory->y.data();
    planes.yStride = width;
    planes.u = memory->u.data();
    // Strides are in bytes: at width 5, an NV12 row has 3 pairs, hence 6 bytes.
    planes.uStride = layout == YuvLayout::nv12 ? 2 * chromaWidth : chromaWidth;
    if (layout == YuvLayout::i420) {
        planes.v = memory->v.data();
        planes.vStride = chromaWidth;
    }
    // Moving the shared pointer leaves the vectors where they are, so the plane pointers stay
    // valid.
    return VideoFrame(planes, std::move(memory));
}

}  // namespace vorka
