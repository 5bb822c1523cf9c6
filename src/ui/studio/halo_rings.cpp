/*
 * Paints rotating colour rings by table lookup. A build strokes the rings once into a mask, keeps
 * a record for every pixel they touch, and fills a 1024-entry colour table. Each paint clears the
 * frame, turns the phase into one rotation per ring, and blends each recorded pixel with the table
 * colour at its angle minus that rotation. Angles are 16-bit fractions of a turn, so wrapping past
 * a full turn comes free with the integer arithmetic.
 */
#include "ui/studio/halo_rings.h"

#include "core/stage_geometry.h"
#include "ui/theme/palette.h"

#include <cmath>
#include <numbers>

namespace vorka {

namespace {

constexpr QRgb kFill = palette::stageHalo;

// Each channel of x times a / 255, rounded (two channels at a time).
inline quint32 byteMul(quint32 x, quint32 a)
{
    // Each product is at most 255 x 255 and fits in 16 bits, so the two channels never run into
    // each other. For 255 x 128: 32640 + 127 + 128 = 32895, and shifting by 8 gives 128.
    quint32 t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

}  // namespace

quint32 HaloRings::sweepColor(double u)
{
    struct Stop {
        double at;
        QRgb rgb;
        int alpha;
    };
    constexpr SweepAlphas alphas = kHaloAlphas;
    static const Stop stops[4] = {{0, palette::blue, alphas.blue}, {1.0 / 3, palette::violet, alphas.violet},
        {2.0 / 3, palette::pink, alphas.pink}, {1, palette::blue, alphas.blue}};
    u = std::clamp(u, 0.0, 1.0);
    int i = 0;
    // Stops at the last segment, so i + 1 stays within the table. For u = 0.5 the segment is
    // violet to pink with f = 0.5, and alpha is 57.5, stored as 58.
    while (i < 2 && u > stops[i + 1].at)
        ++i;
    const double f = (u - stops[i].at) / (stops[i + 1].at - stops[i].at);
    auto lerp = [f](int a, int b) { return a + (b - a) * f; };
    const Stop& a = stops[i];
    const Stop& b = stops[i + 1];
    const double alpha = lerp(a.alpha, b.alpha);
    const int r = int(std::lround(lerp(qRed(a.rgb), qRed(b.rgb)) * alpha / 255));
    const int g = int(std::lround(lerp(qGreen(a.rgb), qGreen(b.rgb)) * alpha / 255));
    const int bl = int(std::lround(lerp(qBlue(a.rgb), qBlue(b.rgb)) * alpha / 255));
    return (quint32(std::lround(alpha)) << 24) | (quint32(r) << 16) | (quint32(g) << 8) | quint32(bl);
}

QConicalGradient HaloRings::sweepGradient(QPointF centre, double rotationRad, SweepAlphas alphas)
{
    auto withAlpha = [](QRgb rgb, int alpha) {
        QColor c = QColor::fromRgb(rgb);
        c.setAlpha(alpha);
        return c;
    };
    // Qt's conical gradient runs counter-clockwise, so the stops are mirrored and the start
    // angle negated.
    QConicalGradient sweep(centre, -rotationRad * 180.0 / std::numbers::pi);
    sweep.setColorAt(0, withAlpha(palette::blue, alphas.blue));
    sweep.setColorAt(1.0 / 3, withAlpha(palette::pink, alphas.pink));
    sweep.setColorAt(2.0 / 3, withAlpha(palette::violet, alphas.violet));
    sweep.setColorAt(1, withAlpha(palette::blue, alphas.blue));
    return sweep;
}

void HaloRings::build(const QSizeF& size, qreal dpr)
{
    size_ = size;
    dpr_ = dpr;
    const QSize device = (size * dpr).toSize();
    frame_ = QImage(device, QImage::Format_RGB32);
    frame_.setDevicePixelRatio(dpr);
    for (int i = 0; i < 1024; ++i)
        lut_[i] = sweepColor((i + 0.5) / 1024);

    // The rings' coverage, stroked once in white.
    QImage mask(device, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.scale(dpr, dpr);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.6));
        p.setBrush(Qt::NoBrush);
        const QPointF c(size.width() / 2, size.height() / 2);
        for (double r : haloRingRadii(size))
            p.drawEllipse(c, r, r);
    }
    const double m = shortestSide(size);
    const QPointF centre(size.width() / 2, size.height() / 2);
    pixels_.clear();
    for (int y = 0; y < device.height(); ++y) {
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < device.width(); ++x) {
            if (!line[x])
                continue;
            const double dx = (x + 0.5) / dpr - centre.x(), dy = (y + 0.5) / dpr - centre.y();
            const double turn = std::atan2(dy, dx) / (2 * std::numbers::pi);  // y down: clockwise
            // Recovers the ring's index from the distance, assuming radii of 0.2, 0.28, 0.36 and
            // so on times the shortest side; 0.36 gives ring 2. A change to the radii must be
            // matched here.
            const double ring = std::round((std::hypot(dx, dy) / m - 0.2) / 0.08);
            // Adding a turn keeps the value positive before the mask wraps it: -0.25 becomes 0.75,
            // stored as 49152.
            pixels_.push_back({quint32(y * device.width() + x), quint16(int(std::lround((turn + 1) * 65536)) & 0xffff),
                line[x], quint8(std::clamp(ring, 0.0, 7.0))});
        }
    }
}

void HaloRings::paint(QPainter& painter, const QSizeF& size, double phase, qreal dpr)
{
    if (size != size_ || dpr != dpr_ || frame_.isNull())
        build(size, dpr);
    // Blending below reads the frame, so last frame's rings have to go first.
    frame_.fill(kFill);
    std::array<quint16, 8> rotation {};
    for (int i = 0; i < 8; ++i) {
        const double turn = haloRingRotation(i, phase - std::floor(phase)) / (2 * std::numbers::pi);
        rotation[i] = quint16(int(std::lround((turn - std::floor(turn)) * 65536)) & 0xffff);
    }
    auto* bits = reinterpret_cast<quint32*>(frame_.bits());
    for (const RingPixel& px : pixels_) {
        // The subtraction wraps modulo one turn: angle 1000 with rotation 2000 gives 64536, and
        // the shift by 6 makes that table entry 1008.
        const quint16 u = quint16(px.angle - rotation[px.ring]);
        const quint32 color = byteMul(lut_[u >> 6], px.coverage);
        quint32& dst = bits[px.offset];
        // Source-over with premultiplied colour. No channel of the colour exceeds its alpha, so
        // the sum stays within 255 and cannot carry into the next channel.
        dst = color + byteMul(dst, 255 - (color >> 24));
    }
    painter.drawImage(QPointF(0, 0), frame_);
}

}  // namespace vorka
