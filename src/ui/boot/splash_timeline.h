#pragma once

#include <QEasingCurve>

namespace vorka {

// The value of a curved view of a 0..1 controller through the interval [begin, end]: 0 up
// to begin, 1 from end on, the curve in between (it may overshoot 1 on the way).
double curvedInterval(const QEasingCurve& curve, double begin, double end, double value);

// Where the splash's timeline stands for the intro's linear value (0 at the start, 1 at 3.6 s).
struct SplashTimeline {
    double intro = 0;     // the progress bar
    double markIn = 0;    // the icon's scale and opacity: 0..0.45, ease-out-back
    double rings = 0;     // the rings' widening: 0.2..0.85, ease-out-cubic
    double bannerIn = 0;  // the title's fade and rise: 0.45..0.85, ease-out-cubic
    double outro = 0;     // the whole composition's fade and zoom: 0.88..1, ease-in-cubic

    static SplashTimeline at(double intro);
};

}  // namespace vorka
