#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

class QWidget;

namespace vorka {

// The eased 0-to-1 look of a control that follows a yes/no value (a switch, a chip, the
// record button): it glides to the new end over a fixed time, or jumps there when
// animations are off or the control is hidden. Repaints its owner on every step.
class LookAnimation : public QObject {
    Q_OBJECT
public:
    LookAnimation(QWidget* owner, int durationMs, QEasingCurve curve = QEasingCurve(QEasingCurve::Linear));

    qreal value() const { return value_; }
    bool target() const { return target_; }
    // Glides towards 1 (on) or 0 (off); setting the current end again does nothing.
    void setTarget(bool on);
    // Jumps to the end at once (first show, a reset).
    void jumpTo(bool on);

signals:
    // The look has reached its end, by gliding or by a jump.
    void settled();

private:
    QWidget* owner_;
    int durationMs_;
    QVariantAnimation animation_;
    qreal value_ = 0;
    bool target_ = false;
};

}  // namespace vorka
