#include "ui/shell/flush_marks.h"

#include "link/timing_mark.h"

#include <QEvent>
#include <QWidget>

namespace vorka {

FlushMarks::FlushMarks(QWidget* window)
    : QObject(window)
{
    setObjectName(QStringLiteral("vorka-flush-marks"));
    window->installEventFilter(this);
}

void FlushMarks::attach(QWidget* window)
{
    if (!window || !lcTiming().isDebugEnabled()
        || window->findChild<QObject*>(QStringLiteral("vorka-flush-marks"), Qt::FindDirectChildrenOnly))
        return;
    new FlushMarks(window);
}

bool FlushMarks::eventFilter(QObject* watched, QEvent* event)
{
    // Qt asks the top-level widget for an update only when some part of it is dirty; the
    // request paints that part into the back buffer and flushes it to the screen.
    if (event->type() == QEvent::UpdateRequest)
        markTiming("flush", ++flushes_);
    return QObject::eventFilter(watched, event);
}

}  // namespace vorka
