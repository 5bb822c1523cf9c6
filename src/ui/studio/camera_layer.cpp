#include "ui/studio/camera_layer.h"

#include "link/video_renderer.h"

#include <QPainter>

namespace vorka {

CameraLayer::CameraLayer(VideoRenderer* renderer, QWidget* parent)
    : QWidget(parent)
    , renderer_(renderer)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (renderer_)
        connect(renderer_, &VideoRenderer::frameChanged, this, &CameraLayer::markDirty);
}

void CameraLayer::setLook(const CameraLook& look)
{
    if (look == look_)
        return;
    look_ = look;
    markDirty();
}

void CameraLayer::markDirty()
{
    dirty_ = true;
    update();
}

void CameraLayer::resizeEvent(QResizeEvent* event)
{
    dirty_ = true;
    QWidget::resizeEvent(event);
}

const QImage& CameraLayer::picture()
{
    if (dirty_) {
        dirty_ = false;
        const qreal dpr = devicePixelRatioF();
        const QImage frame = renderer_ ? renderer_->currentFrame() : QImage();
        picture_ = &composer_.compose(frame, (QSizeF(size()) * dpr).toSize(), dpr, look_);
    }
    static const QImage none;
    return picture_ ? *picture_ : none;
}

void CameraLayer::paintEvent(QPaintEvent*)
{
    const QImage& image = picture();
    if (image.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPointF(0, 0), image);
}

}  // namespace vorka
