#pragma once

#include <QObject>

class QWidget;

namespace vorka {

// Marks every repaint-and-flush of a top-level window in the vorka.timing log ("flush <n>
// <ms>"), so a benchmark can count what the window costs the screen while it is in front,
// behind a game or covered. Nothing is watched while that log is off. UI thread.
class FlushMarks : public QObject {
public:
    // Once per window; later calls for the same window do nothing.
    static void attach(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FlushMarks(QWidget* window);

    qint64 flushes_ = 0;
};

}  // namespace vorka
