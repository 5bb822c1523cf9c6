#pragma once

#include <QEasingCurve>

namespace vorka {

// Global factor on animation durations: 1 normally, 0 runs every animation instantly
// (VORKA_ANIMATION_SPEED=0, used by the offscreen tests), 2 plays them twice as long.
double animationSpeed();
void setAnimationSpeed(double factor);
int scaledDurationMs(int durationMs);

// The app's cubic-Bezier curves.
QEasingCurve easeOutCubic();
QEasingCurve easeInCubic();
QEasingCurve easeOutBack();

}  // namespace vorka
