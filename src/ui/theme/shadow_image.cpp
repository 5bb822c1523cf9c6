/*
 * Renders a rounded box's shadow by filling its shape on a transparent image with room on each
 * side, then blurring that image. The blur is separable: blurImage() runs the row pass three
 * times, transposes, runs it again for the columns and transposes back, so one row routine serves
 * both directions. Both helpers read pixels as 32-bit words, so they need a four-byte format such
 * as the premultiplied one made here.
 */
#include "ui/theme/shadow_image.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace vorka {

namespace {

// One horizontal box-blur pass of radius r over every row (premultiplied channels).
void boxBlurRows(QImage& image, int r)
{
    const int w = image.width();
    const int h = image.height();
    if (r <= 0 || w == 0)
        return;
    // The line is overwritten as the window moves, so the sums are taken from an untouched copy.
    std::vector<quint32> row(static_cast<size_t>(w));
    const int window = 2 * r + 1;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        std::copy(line, line + w, row.begin());
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int x, int sign) {
            // Pixels outside count as transparent while the divisor stays the full window, so
            // colour fades out at the borders.
            if (x < 0 || x >= w)
                return;
            const quint32 p = row[size_t(x)];
            sum[0] += sign * int(p >> 24);
            sum[1] += sign * int((p >> 16) & 0xFF);
            sum[2] += sign * int((p >> 8) & 0xFF);
            sum[3] += sign * int(p & 0xFF);
        };
        for (int x = -r; x <= r; ++x)
            add(x, 1);
        for (int x = 0; x < w; ++x) {
            line[x] = (quint32(sum[0] / window) << 24) | (quint32(sum[1] / window) << 16)
                | (quint32(sum[2] / window) << 8) | quint32(sum[3] / window);
            // Slide the window to x + 1: with r = 2 and x = 3 it drops pixel 1 and takes in pixel
            // 6.
            add(x - r, -1);
            add(x + r + 1, 1);
        }
    }
}

QImage transposed(const QImage& image)
{
    QImage out(image.height(), image.width(), image.format());
    for (int y = 0; y < image.height(); ++y) {
        const auto* src = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            reinterpret_cast<quint32*>(out.scanLine(x))[y] = src[x];
    }
    return out;
}

}  // namespace

void blurImage(QImage& image, qreal sigma)
{
    if (sigma <= 0.5)
        return;
    // Box width for three passes: w = sqrt(12 sigma^2 / 3 + 1).
    const int radius = qMax(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    // Sigma 4 gives (sqrt(65) - 1) / 2 = 3.53, so radius 4 and a 9-pixel window.
    for (int pass = 0; pass < 3; ++pass)
        boxBlurRows(image, radius);
    image = transposed(image);
    for (int pass = 0; pass < 3; ++pass)
        boxBlurRows(image, radius);
    image = transposed(image);
}

ShadowImage renderBoxShadow(QSizeF box, qreal cornerRadius, const BoxShadow& shadow, qreal dpr)
{
    const int margin = shadowReach(shadow);
    const QSizeF logical(box.width() + 2 * margin, box.height() + 2 * margin);
    QImage image((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        QRectF shape(QPointF(margin, margin) + shadow.offset, box);
        shape.adjust(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread);
        const qreal radius = qMax<qreal>(0, cornerRadius + shadow.spread);
        QPainterPath path;
        path.addRoundedRect(shape, radius, radius);
        p.fillPath(path, shadow.color);
    }
    // A blur radius converts to a Gaussian sigma as 0.57735 * radius + 0.5.
    blurImage(image, (shadow.blurRadius * 0.57735 + 0.5) * dpr);
    // Set last, since transposed() returns images without the ratio and a painter on one with it
    // would scale twice.
    image.setDevicePixelRatio(dpr);
    return {image, QPoint(-margin, -margin)};
}

}  // namespace vorka
