#pragma once

#include "ui/studio/camera_composer.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vorka {

class VideoRenderer;
class StudioBackground;

// The camera picture inside the stage's frame: the renderer's newest frame through the
// composer. A frame is composed once, when it arrives or the look or size changes; other
// repaints (the animated backdrop below) only blit the result.
//
// Over a backdrop that is one cached picture, the layer paints that picture itself where
// the camera lets it through (the rounded corners, what the key removed) and is opaque:
// a new frame then repaints the layer alone, not the backdrop and window beneath it.
//
// It tells the renderer the box it shows frames in while it is visible in an exposed
// window, and that it shows none otherwise (so nothing is decoded for it while its window
// is minimised or hidden).
class CameraLayer : public QWidget {
    Q_OBJECT
public:
    explicit CameraLayer(VideoRenderer* renderer, QWidget* parent = nullptr);
    ~CameraLayer() override;

    void setLook(const CameraLook& look);
    // What lies beneath the layer (nullptr: nothing it can paint; Qt paints what lies
    // beneath). Asked again for its picture at every paint.
    void setBackdrop(StudioBackground* backdrop);
    bool paintsBackdrop() const;
    const CameraLook& look() const { return look_; }
    // Composes now (when dirty) and returns the picture: tests and benchmarks.
    const QImage& picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNewFrame();
    void markDirty();
    void paintBackdrop(QPainter& painter, const QRegion& dirty);
    QRegion seeThrough() const;
    void reportViewBox();
    // On the timing log: where the picture is on the screen, when that changes.
    void markScreenRect();
    QSize deviceSize() const;

    QPointer<VideoRenderer> renderer_;
    CameraLook look_;
    CameraComposer composer_;
    const QImage* picture_ = nullptr;  // the composer's buffer: no copy, no detach
    bool dirty_ = true;
    QPointer<QWindow> watchedWindow_;
    QPointer<StudioBackground> backdrop_;
    QRect markedScreenRect_;
};

}  // namespace vorka
