#include "ui/studio/camera_layer.h"

#include "link/video_renderer.h"
#include "ui/theme/edge_bands.h"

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

CameraLayer::~CameraLayer()
{
    if (renderer_)
        renderer_->removeView(this);
}

QSize CameraLayer::deviceSize() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void CameraLayer::reportViewBox()
{
    if (!renderer_)
        return;
    const bool shown = isVisible() && watchedWindow_ && watchedWindow_->isExposed();
    renderer_->setViewBox(this, shown ? deviceSize() : QSize(0, 0));
}

void CameraLayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QWindow* window = this->window()->windowHandle();
    if (window != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window;
        if (window)
            window->installEventFilter(this);
    }
    reportViewBox();
}

void CameraLayer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    reportViewBox();
}

bool CameraLayer::eventFilter(QObject* watched, QEvent* event)
{
    // Minimised, hidden or shown again: the window is exposed or not (the event reaches the
    // window after this filter, so its state is read once it has been handled).
    if (watched == watchedWindow_ && event->type() == QEvent::Expose)
        QMetaObject::invokeMethod(this, &CameraLayer::reportViewBox, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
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
    if (isVisible())
        reportViewBox();
}

const QImage& CameraLayer::picture()
{
    if (dirty_) {
        dirty_ = false;
        const VideoFrame frame = renderer_ ? renderer_->currentFrame() : VideoFrame();
        picture_ = &composer_.compose(frame, deviceSize(), devicePixelRatioF(), look_);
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
    drawImageInStrips(p, QPoint(0, 0), image, image.rect(), image.devicePixelRatio());
}

}  // namespace vorka
