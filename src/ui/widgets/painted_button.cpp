/*
 * Joins a checkable button to a look animation and a focus ring, both its children. A check set
 * from outside arrives through toggled() at the virtual checkedChanged(), which moves the look.
 */
#include "ui/widgets/painted_button.h"

#include "ui/widgets/focus_ring.h"
#include "ui/widgets/look_animation.h"

#include <QButtonGroup>
#include <QKeyEvent>

namespace vorka {

PaintedButton::PaintedButton(const QString& label, QWidget* parent, int lookMs, QEasingCurve lookCurve)
    : QAbstractButton(parent)
    , look_(new LookAnimation(this, lookMs, std::move(lookCurve)))
    , focusRing_(new FocusRing(this))
{
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::toggled, this, &PaintedButton::checkedChanged);
}

qreal PaintedButton::look() const
{
    return look_->value();
}

void PaintedButton::nextCheckState()
{
    // An exclusive group calls this on its former button once another is checked; only then may
    // the base class toggle this one off.
    if (isChecked() && group() && group()->exclusive() && group()->checkedButton() != this)
        QAbstractButton::nextCheckState();
}

void PaintedButton::checkedChanged(bool checked)
{
    look_->setTarget(checked);
}

void PaintedButton::replayLook()
{
    // setTarget() ignores a target already set, so the look must drop to 0 first.
    look_->jumpTo(false);
    look_->setTarget(true);
}

void PaintedButton::keyPressEvent(QKeyEvent* event)
{
    // Space is the button's own; Enter and Return press it as well.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace vorka
