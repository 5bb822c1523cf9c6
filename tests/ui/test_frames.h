#pragma once

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "link/video_renderer.h"

#include <memory>

namespace vorka::test {

// A camera-like test picture: a warm gradient "room", a green screen panel on the left,
// a grey card and a skin-toned disc, and a moving bar so successive frames differ.
inline QImage cameraTestFrame(QSize size = QSize(1280, 720), int tick = 0)
{
    QImage frame(size, QImage::Format_RGB32);
    QPainter p(&frame);
    QLinearGradient room(QPointF(0, 0), QPointF(size.width(), size.height()));
    room.setColorAt(0, QColor(70, 60, 90));
    room.setColorAt(1, QColor(180, 140, 110));
    p.fillRect(frame.rect(), room);
    const int w = size.width(), h = size.height();
    p.fillRect(QRect(0, 0, w * 2 / 5, h), QColor(0, 200, 60));             // green screen
    p.fillRect(QRect(w / 2, h / 8, w / 5, h / 4), QColor(128, 128, 128));  // grey card
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(224, 172, 140));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.62, h * 0.62), h * 0.22, h * 0.26);  // a face
    p.fillRect(QRect((tick * 17) % w, h - h / 10, w / 12, h / 20), QColor(40, 90, 230));
    return frame;
}

// A stream for the renderer that pushes whatever the test hands it.
class PushSource : public VideoSource {
public:
    void attachVideoSink(std::shared_ptr<FrameSink> sink) override { sink_ = std::move(sink); }
    void detachVideoSink() override { sink_.reset(); }
    void push(const VideoFrame& frame)
    {
        if (sink_)
            sink_->push(frame);
    }

private:
    std::shared_ptr<FrameSink> sink_;
};

// Mouse input as the window would deliver it: a press goes to the widget under the
// point (skipping ones transparent for the mouse), which then gets the moves and the
// release. QTest alone sends to the widget it is given.
class Mouse {
public:
    explicit Mouse(QWidget* root)
        : root_(root)
    {
    }
    void press(QPoint pos)
    {
        QWidget* child = root_->childAt(pos);
        target_ = child ? child : root_;
        QTest::mousePress(target_, Qt::LeftButton, {}, target_->mapFrom(root_, pos));
    }
    void move(QPoint pos) { QTest::mouseMove(target_, target_->mapFrom(root_, pos)); }
    void release(QPoint pos) { QTest::mouseRelease(target_, Qt::LeftButton, {}, target_->mapFrom(root_, pos)); }
    void click(QPoint pos)
    {
        press(pos);
        release(pos);
    }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        move(to);
        release(to);
    }

private:
    QWidget* root_;
    QWidget* target_ = nullptr;
};

}  // namespace vorka::test
