#include "ui/widgets/phase_gate.h"

#include <QApplication>

namespace vorka {

void PhaseGate::apply(QWidget* button, JobPhase phase)
{
    // A press while the encoder starts or finishes its file cannot be taken: say so.
    const bool pressable = phase == JobPhase::idle || phase == JobPhase::running;
    if (pressable == button->isEnabled())
        return;
    button->setCursor(pressable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!pressable) {
        hadFocus_ = button->hasFocus();
        button->setEnabled(false);
        movedTo_ = QApplication::focusWidget();
        return;
    }
    button->setEnabled(true);
    if (hadFocus_ && QApplication::focusWidget() == movedTo_)
        button->setFocus(Qt::OtherFocusReason);
    hadFocus_ = false;
}

}  // namespace vorka
