#pragma once

#include "capture/job_phase.h"

#include <QPointer>
#include <QWidget>

namespace vorka {

// Disables a job's button while its job starts or stops, and then hands back the keyboard
// focus that disabling moved on to the next control (unless the user has moved it since),
// so that a second Space does not land on another control.
class PhaseGate {
public:
    void apply(QWidget* button, JobPhase phase);

private:
    bool hadFocus_ = false;
    QPointer<QWidget> movedTo_;
};

}  // namespace vorka
