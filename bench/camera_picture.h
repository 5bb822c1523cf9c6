#pragma once

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace vorka::bench {

// A camera-like picture for the benchmarks: a warm gradient room, a green screen on the
// left two fifths, and a blue bar whose place follows `tick` so that frames differ.
inline QImage cameraPicture(QSize size, int tick = 0)
{
    QImage frame(size, QImage::Format_RGB32);
    QPainter p(&frame);
    QLinearGradient room(QPointF(0, 0), QPointF(size.width(), size.height()));
    room.setColorAt(0, QColor(70, 60, 90));
    room.setColorAt(1, QColor(180, 140, 110));
    p.fillRect(frame.rect(), room);
    p.fillRect(QRect(0, 0, size.width() * 2 / 5, size.height()), QColor(0, 200, 60));
    p.fillRect(QRect(tick * 140 % size.width(), size.height() * 5 / 6, 120, 60), QColor(40, 90, 230));
    return frame;
}

}  // namespace vorka::bench
