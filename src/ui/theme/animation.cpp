/*
 * Holds one process-wide speed factor and builds easing curves from cubic Bezier control points.
 */
#include "ui/theme/animation.h"

#include <QPointF>
#include <QtGlobal>

namespace vorka {

namespace {

double readSpeedFromEnvironment()
{
    bool ok = false;
    const double value = qEnvironmentVariable("VORKA_ANIMATION_SPEED").toDouble(&ok);
    // Unset, non-numeric or negative input gives 1; zero is kept.
    return ok && value >= 0 ? value : 1.0;
}

double& speedFactor()
{
    // The environment is read once, on first use; setAnimationSpeed overrides it.
    static double factor = readSpeedFromEnvironment();
    return factor;
}

QEasingCurve bezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

}  // namespace

double animationSpeed()
{
    return speedFactor();
}

void setAnimationSpeed(double factor)
{
    speedFactor() = factor < 0 ? 0 : factor;
}

int scaledDurationMs(int durationMs)
{
    // Truncates, so a tiny factor can give 0.
    return int(durationMs * speedFactor());
}

QEasingCurve easeOutCubic()
{
    return bezier(0.215, 0.61, 0.355, 1.0);
}

QEasingCurve easeInCubic()
{
    return bezier(0.55, 0.055, 0.675, 0.19);
}

QEasingCurve easeOutBack()
{
    // The 1.275 makes the curve overshoot 1 before settling.
    return bezier(0.175, 0.885, 0.32, 1.275);
}

}  // namespace vorka
