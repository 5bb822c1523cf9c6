#pragma once

#include "ui/studio/camera_composer.h"

#include <QPointer>
#include <QWidget>

namespace vorka {

class VideoRenderer;

// The camera picture inside the stage's frame: the renderer's newest frame through the
// composer. A frame is composed once, when it arrives or the look or size changes; other
// repaints (the animated backdrop below) only blit the result.
class CameraLayer : public QWidget {
    Q_OBJECT
public:
    explicit CameraLayer(VideoRenderer* renderer, QWidget* parent = nullptr);

    void setLook(const CameraLook& look);
    const CameraLook& look() const { return look_; }
    // Composes now (when dirty) and returns the picture: tests and benchmarks.
    const QImage& picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void markDirty();

    QPointer<VideoRenderer> renderer_;
    CameraLook look_;
    CameraComposer composer_;
    const QImage* picture_ = nullptr;  // the composer's buffer: no copy, no detach
    bool dirty_ = true;
};

}  // namespace vorka
