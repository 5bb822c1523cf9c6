/*
 * Turns the intro's linear 0..1 value into the splash's eased parts, with no state between calls
 * beyond the shared curves.
 */
#include "ui/boot/splash_timeline.h"

#include "ui/theme/animation.h"

namespace vorka {

double curvedInterval(const QEasingCurve& curve, double begin, double end, double value)
{
    if (value <= begin)
        return 0;
    if (value >= end)
        return 1;
    // For 0.2..0.85, a value of 0.525 asks the curve at 0.5. An empty interval never reaches the
    // division.
    return curve.valueForProgress((value - begin) / (end - begin));
}

SplashTimeline SplashTimeline::at(double intro)
{
    static const QEasingCurve outBack = easeOutBack();
    static const QEasingCurve outCubic = easeOutCubic();
    static const QEasingCurve inCubic = easeInCubic();
    SplashTimeline t;
    t.intro = intro;
    t.markIn = curvedInterval(outBack, 0.0, 0.45, intro);
    t.rings = curvedInterval(outCubic, 0.2, 0.85, intro);
    t.bannerIn = curvedInterval(outCubic, 0.45, 0.85, intro);
    t.outro = curvedInterval(inCubic, 0.88, 1.0, intro);
    return t;
}

}  // namespace vorka
