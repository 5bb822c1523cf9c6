/*
 * Computes and draws the splash's rings without keeping any state: rings and guideRadii turn the
 * canvas size and two clock values into geometry, and paint draws it.
 */
#include "ui/boot/splash_rings.h"

#include "ui/studio/halo_rings.h"
#include "ui/theme/palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorka {

std::array<SplashRings::Ring, 4> SplashRings::rings(const QSizeF& canvas, double progress, double spin)
{
    const double s = std::min(std::abs(canvas.width()), std::abs(canvas.height()));
    const double base = 0.2 * s;
    std::array<Ring, 4> result {};
    for (int k = 0; k < 4; ++k) {
        // Each ring runs 0.18 ahead of the one before: progress 0 gives 0, 0.18, 0.36 and 0.54.
        // The clamp holds a ring that arrives early at 1, where its alpha is 0.
        const double t = std::clamp(progress + 0.18 * k, 0.0, 1.0);
        const double a = (1 - t) * 0.55;
        // On a 520 px canvas the radius grows from 104 to 338, while alpha falls from 140 and pink
        // from 84 to 0. A spin of 1 is one full turn, so a loop from 0 to 1 closes without a jump.
        result[k] = Ring {base + 0.45 * s * t, int(std::lround(a * 255)), int(std::lround(a * 0.6 * 255)),
            0.6 * k + 2 * std::numbers::pi * spin};
    }
    return result;
}

std::array<double, 3> SplashRings::guideRadii(const QSizeF& canvas)
{
    const double base = 0.2 * std::min(std::abs(canvas.width()), std::abs(canvas.height()));
    return {base, base + 20, base + 40};
}

void SplashRings::paint(QPainter& painter, const QSizeF& canvas, double progress, double spin)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QPointF c(canvas.width() / 2, canvas.height() / 2);
    for (const Ring& ring : rings(canvas, progress, spin)) {
        if (ring.alpha == 0 && ring.pinkAlpha == 0)
            continue;
        const QConicalGradient sweep
            = HaloRings::sweepGradient(c, ring.rotationRad, {ring.alpha, ring.alpha, ring.pinkAlpha});
        painter.setPen(QPen(QBrush(sweep), 1.4));
        painter.drawEllipse(c, ring.radius, ring.radius);
    }
    painter.setPen(QPen(palette::withOpacity(palette::white, 0.06), 1.0));
    for (double r : guideRadii(canvas))
        painter.drawEllipse(c, r, r);
    painter.restore();
}

}  // namespace vorka
