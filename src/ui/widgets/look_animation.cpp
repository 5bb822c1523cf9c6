/*
 * Drives a value between 0 and 1 with a variant animation and repaints the owner as it moves.
 * setTarget() glides or hands over to jumpTo(); both paths end in settled(), though a glide cut
 * short by a new target does not report.
 */
#include "ui/widgets/look_animation.h"

#include "ui/theme/animation.h"

#include <QWidget>

namespace vorka {

LookAnimation::LookAnimation(QWidget* owner, int durationMs, QEasingCurve curve)
    : QObject(owner)
    , owner_(owner)
    , durationMs_(durationMs)
{
    animation_.setEasingCurve(curve);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        value_ = v.toReal();
        owner_->update();
    });
    connect(&animation_, &QVariantAnimation::finished, this, &LookAnimation::settled);
}

void LookAnimation::setTarget(bool on)
{
    if (on == target_)
        return;
    target_ = on;
    const int duration = scaledDurationMs(durationMs_);
    if (duration <= 0 || !owner_->isVisible()) {
        jumpTo(on);
        return;
    }
    animation_.stop();
    animation_.setDuration(duration);
    // Starting from the current value keeps a reversal smooth: turned off at 0.4, the look runs
    // from 0.4 to 0.
    animation_.setStartValue(value_);
    animation_.setEndValue(on ? 1.0 : 0.0);
    animation_.start();
}

void LookAnimation::jumpTo(bool on)
{
    animation_.stop();
    target_ = on;
    value_ = on ? 1 : 0;
    owner_->update();
    emit settled();
}

}  // namespace vorka
