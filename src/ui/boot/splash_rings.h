#pragma once

#include <QSizeF>

#include <array>

class QPainter;

namespace vorka {

// The splash's rings on their canvas: four widening, fading sweeps and three guide circles.
class SplashRings {
public:
    struct Ring {
        double radius;
        int alpha;      // blue and violet
        int pinkAlpha;  // pink
        double rotationRad;
    };
    static std::array<Ring, 4> rings(const QSizeF& canvas, double progress, double spin);
    static std::array<double, 3> guideRadii(const QSizeF& canvas);

    // Paints on a canvas whose top-left is the painter's origin.
    static void paint(QPainter& painter, const QSizeF& canvas, double progress, double spin);
};

}  // namespace vorka
