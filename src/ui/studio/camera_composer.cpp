/*
 * Builds the camera picture in one reused buffer. Each call first matches the buffers to the
 * requested size and pixel ratio, then one of two routes fills the picture: planar frames go
 * straight through the YUV pass, while other frames are scaled into an intermediate image and
 * coloured from there. The sheen and the corner cut follow on the coloured pixels. The caller gets
 * a reference to that same buffer, so the next call overwrites what it sees.
 */
#include "ui/studio/camera_composer.h"

#include "core/color_matrix_kernel.h"
#include "ui/theme/cached_picture.h"
#include "ui/theme/palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vorka {

// The larger ratio makes both sides reach the box, and the surplus is cropped equally at both
// ends. A 1920x1080 frame in a 400x400 box scales by about 0.37, so the middle 1080x1080 is taken,
// starting at x = 420. An empty frame or box gives an empty rectangle.
QRectF CameraComposer::coverSourceRect(QSizeF frame, QSizeF box)
{
    if (frame.isEmpty() || box.isEmpty())
        return QRectF();
    const double scale = std::max(box.width() / frame.width(), box.height() / frame.height());
    const QSizeF visible(box.width() / scale, box.height() / scale);
    return QRectF(QPointF((frame.width() - visible.width()) / 2, (frame.height() - visible.height()) / 2), visible);
}

void CameraComposer::ensureBuffers(QSize deviceSize, qreal dpr)
{
    if (cacheFits(composed_, deviceSize, dpr))
        return;
    scaled_ = QImage();  // made when an RGB frame first needs it
    // The new pixels are uninitialised, and later they hold the last picture with its corners cut,
    // so the colour pass has to write every pixel before anything is blended on top.
    composed_ = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
    composed_.setDevicePixelRatio(dpr);

    // The sheen: white at 6 % at the top centre fading out at the centre of the box.
    sheen_
        = QImage(QSize(deviceSize.width(), std::max(1, deviceSize.height() / 2)), QImage::Format_ARGB32_Premultiplied);
    sheen_.fill(Qt::transparent);
    QPainter p(&sheen_);
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, deviceSize.height() / 2.0));
    gradient.setColorAt(0, palette::color(palette::white6));
    gradient.setColorAt(1, palette::color(palette::whiteClear));
    p.fillRect(sheen_.rect(), gradient);
    p.end();
    // The mask was drawn for the old size; a radius in use is above 0, so -1 forces a redraw.
    cornerMaskRadius_ = -1;
}

void CameraComposer::ensureCornerMask(double radius)
{
    if (radius == cornerMaskRadius_)
        return;
    cornerMaskRadius_ = radius;
    cornerMask_ = QImage(composed_.size(), QImage::Format_ARGB32_Premultiplied);
    cornerMask_.fill(Qt::transparent);
    QPainter p(&cornerMask_);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(cornerMask_.rect()), radius, radius);
    p.fillPath(path, Qt::white);
}

void CameraComposer::colourImage(const QImage& frame, QSize deviceSize, bool mirror, const ColorPass& pass)
{
    // Cover fit, mirrored when asked, bilinear; then key, filter and premultiplication in one pass.
    if (scaled_.size() != deviceSize)
        scaled_ = QImage(deviceSize, QImage::Format_RGB32);
    {
        QPainter p(&scaled_);
        if (frame.isNull()) {
            p.fillRect(scaled_.rect(), Qt::black);
        } else {
            QRectF source = coverSourceRect(frame.size(), deviceSize);
            // A frame that is already the size that covers the box needs only its middle
            // copied, on whole pixels so that it is not blurred.
            const bool atSize = source.size() == QSizeF(deviceSize);
            if (atSize)
                source.moveTopLeft(source.topLeft().toPoint());
            p.setRenderHint(QPainter::SmoothPixmapTransform, !atSize);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            if (mirror) {
                // Sends x to width - x, so the flipped image lands back inside the buffer.
                p.translate(deviceSize.width(), 0);
                p.scale(-1, 1);
            }
            p.drawImage(QRectF(scaled_.rect()), frame, source);
        }
    }
    applyColorPass(scaled_.constBits(), scaled_.bytesPerLine(), composed_.bits(), composed_.bytesPerLine(),
        deviceSize.width(), deviceSize.height(), pass);
}

const QImage& CameraComposer::compose(const VideoFrame& frame, QSize deviceSize, qreal dpr, const CameraLook& look)
{
    if (deviceSize.isEmpty()) {
        composed_ = QImage();
        return composed_;
    }
    ensureBuffers(deviceSize, dpr);

    ColorPass pass;
    if (look.bgRemove)
        pass.key = buildChromaMatrix(look.chromaHue, look.chromaStrength);
    pass.filter = look.filter;
    pass.sourceAlpha = SourceAlpha::opaque;
    if (frame.isPlanar()) {
        composeYuv(frame.planes(), coverSourceRect(frame.size(), deviceSize), look.mirror, pass,
            PixelTarget {composed_.bits(), composed_.bytesPerLine(), deviceSize.width(), deviceSize.height()});
    } else {
        colourImage(frame.image(), deviceSize, look.mirror, pass);
    }

    // The sheen, then the rounded corners (only the corner squares need the mask).
    QPainter p(&composed_);
    p.scale(1 / dpr, 1 / dpr);  // device pixels for the cached images
    p.drawImage(QPoint(0, 0), sheen_);
    // The look gives logical pixels: 16 at a ratio of 1.5 becomes 24 here, capped at half the
    // shorter side.
    const double radius
        = std::clamp(look.cornerRadius * dpr, 0.0, std::min(deviceSize.width(), deviceSize.height()) / 2.0);
    if (radius > 0) {
        ensureCornerMask(radius);
        const int r = int(std::ceil(radius));
        const int w = deviceSize.width(), h = deviceSize.height();
        // Multiplies the picture by the mask's alpha. It has to follow the sheen, which would
        // otherwise tint the corners already cut away.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        for (const QRect& corner :
            {QRect(0, 0, r, r), QRect(w - r, 0, r, r), QRect(0, h - r, r, r), QRect(w - r, h - r, r, r)})
            p.drawImage(corner, cornerMask_, corner);
    }
    return composed_;
}

}  // namespace vorka
