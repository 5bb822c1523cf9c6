/*
 * Draws the studio's line grid as an image, one device pixel at a time. A change of size or pixel
 * ratio rebuilds the static part: fill plus glow, and a table of how much of a line shows through
 * the glow at each pixel. Every paint turns the phase into line positions, turns those into
 * per-column and per-row opacities, and adds the lines to a fresh copy of the static image. The
 * static image and the table must come from the same build, since both are indexed with the
 * frame's width.
 */
#include "ui/studio/grid_backdrop.h"

#include "core/stage_geometry.h"
#include "ui/studio/stage_painters.h"
#include "ui/theme/palette.h"

#include <QRadialGradient>

#include <cmath>
#include <cstring>

namespace vorka {

namespace {

constexpr QRgb kFill = palette::stageGrid;
constexpr float kLineOpacity = 0.18f;

}  // namespace

void GridBackdrop::build(const QSizeF& size, qreal dpr)
{
    size_ = size;
    dpr_ = dpr;
    const QSize device = (size * dpr).toSize();
    base_ = QImage(device, QImage::Format_RGB32);
    base_.setDevicePixelRatio(dpr);
    base_.fill(kFill);
    {
        QPainter p(&base_);
        const QPointF centre(size.width() / 2, size.height() / 2);
        QRadialGradient glow(centre, shortestSide(size) / 2);
        glow.setColorAt(0, palette::withOpacity(palette::violet, 0.45));
        glow.setColorAt(1, palette::withOpacity(palette::violet, 0));
        p.fillRect(QRectF(QPointF(0, 0), size), glow);
    }
    frame_ = QImage(device, QImage::Format_RGB32);
    frame_.setDevicePixelRatio(dpr);

    // The glow's alpha falls linearly from 0.45 at the centre to 0 at half the shortest side.
    const double radius = shortestSide(size) / 2;
    throughGlow_.resize(std::size_t(device.width()) * std::size_t(device.height()));
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            const double d = std::hypot((x + 0.5) / dpr - size.width() / 2, (y + 0.5) / dpr - size.height() / 2);
            const double alpha = d < radius ? 0.45 * (1 - d / radius) : 0.0;
            // Stored as a byte: the centre gives 255 x 0.55 = 140, and everything beyond the
            // glow's radius gives 255.
            throughGlow_[std::size_t(y) * device.width() + x] = quint8(std::lround(255 * (1 - alpha)));
        }
    }
}

void GridBackdrop::coverage(const std::vector<double>& positions, std::vector<float>& cells) const
{
    std::fill(cells.begin(), cells.end(), 0.f);
    const int count = int(cells.size());
    for (double centre : positions) {
        // A line is one logical pixel wide. At ratio 1.5 a line at 10 spans device 14.25 to 15.75,
        // so cells 14 and 15 are each covered by 0.75.
        const double from = (centre - 0.5) * dpr_, to = (centre + 0.5) * dpr_;
        for (int cell = int(std::floor(from)); cell < int(std::ceil(to)); ++cell) {
            if (cell < 0 || cell >= count)
                continue;
            const double covered = std::min<double>(cell + 1, to) - std::max<double>(cell, from);
            // Two lines on one cell combine as two layers would.
            if (covered > 0)
                cells[cell] = 1 - (1 - cells[cell]) * (1 - float(covered) * kLineOpacity);
        }
    }
}

void GridBackdrop::paint(QPainter& painter, const QSizeF& size, double phase, qreal dpr)
{
    if (size != size_ || dpr != dpr_ || base_.isNull())
        build(size, dpr);
    const int w = frame_.width(), h = frame_.height();
    columns_.resize(std::size_t(w));
    rows_.resize(std::size_t(h));
    const double o = gridOffset(phase);
    coverage(gridLinePositions(o, size.width()), columns_);
    coverage(gridLinePositions(o, size.height()), rows_);

    // Copying the whole buffer also wipes the previous frame's lines, which would otherwise pile
    // up. It relies on both images having the same size and format.
    std::memcpy(frame_.bits(), base_.constBits(), std::size_t(base_.sizeInBytes()));
    // What a fully covering line adds to the fill, per channel.
    const float dr = float(qRed(palette::blue) - qRed(kFill)), dg = float(qGreen(palette::blue) - qGreen(kFill)),
                db = float(qBlue(palette::blue) - qBlue(kFill));
    std::vector<int> lineColumns;
    for (int x = 0; x < w; ++x) {
        if (columns_[x] > 0)
            lineColumns.push_back(x);
    }
    auto add = [&](int x, int y, float alpha) {
        // Glow over line over fill equals the base plus the line's difference from the fill,
        // scaled by line opacity and by what the glow lets through. That is why adding to the
        // finished base is enough.
        const float k = alpha * throughGlow_[std::size_t(y) * w + x] * (1.f / 255.f);
        QRgb& px = reinterpret_cast<QRgb*>(frame_.scanLine(y))[x];
        px = qRgb(qRed(px) + int(k * dr + 0.5f), qGreen(px) + int(k * dg + 0.5f), qBlue(px) + int(k * db + 0.5f));
    };
    for (int y = 0; y < h; ++y) {
        const float row = rows_[y];
        if (row > 0) {
            // A row with a horizontal line touches every pixel. Where two full lines cross, the
            // opacity is 1 - 0.82 x 0.82 = 0.33.
            for (int x = 0; x < w; ++x)
                add(x, y, 1 - (1 - columns_[x]) * (1 - row));
        } else {
            for (int x : lineColumns)
                add(x, y, columns_[x]);
        }
    }
    painter.drawImage(QPointF(0, 0), frame_);
}

}  // namespace vorka
