#include "ui/studio/camera_layer.h"

#include "link/timing_mark.h"
#include "link/video_renderer.h"
#include "ui/studio/studio_background.h"
#include "ui/theme/edge_bands.h"
#include "ui/theme/frame_ticker.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vorka {

CameraLayer::CameraLayer(VideoRenderer* renderer, QWidget* parent)
    : QWidget(parent)
    , renderer_(renderer)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (renderer_)
        connect(renderer_, &VideoRenderer::frameChanged, this, &CameraLayer::showNewFrame);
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

void CameraLayer::showNewFrame()
{
    // The animations' tick that is due goes with the frame: one paint and flush for both.
    if (isVisible())
        FrameTicker::carryWithFrame();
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

void CameraLayer::setBackdrop(StudioBackground* backdrop)
{
    backdrop_ = backdrop;
    // Opaque only while the layer can paint everything beneath it itself.
    const bool opaque = paintsBackdrop();
    if (opaque != testAttribute(Qt::WA_OpaquePaintEvent)) {
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
        update();
    }
}

bool CameraLayer::paintsBackdrop() const
{
    return backdrop_ && backdrop_->cachesPicture();
}

QRegion CameraLayer::seeThrough() const
{
    if (look_.bgRemove || !picture_ || picture_->isNull())
        return rect();
    // Elsewhere the picture is opaque: every pass keeps alpha at 255 without the key.
    const double radius = std::clamp(look_.cornerRadius, 0.0, std::min(width(), height()) / 2.0);
    const int r = int(std::ceil(radius));
    if (r == 0)
        return {};
    const int w = width(), h = height();
    QRegion corners;
    for (const QRect& corner :
        {QRect(0, 0, r, r), QRect(w - r, 0, r, r), QRect(0, h - r, r, r), QRect(w - r, h - r, r, r)})
        corners += corner;
    return corners;
}

void CameraLayer::paintBackdrop(QPainter& p, const QRegion& dirty)
{
    const QImage* under = backdrop_->cachedPicture();
    if (!under)
        return;
    const qreal dpr = under->devicePixelRatio();
    // The backdrop lies beside the layer in the widget tree, not above it.
    const QPoint offset = mapTo(window(), QPoint(0, 0)) - backdrop_->mapTo(window(), QPoint(0, 0));
    for (const QRect& part : seeThrough() & dirty) {
        const QRect source = QRectF(QPointF(part.topLeft() + offset) * dpr, QSizeF(part.size()) * dpr).toAlignedRect();
        drawImageInStrips(p, (QPointF(part.topLeft()) * dpr).toPoint(), *under, source, dpr);
    }
}

void CameraLayer::paintEvent(QPaintEvent* event)
{
    const QImage& image = picture();
    QPainter p(this);
    if (paintsBackdrop())
        paintBackdrop(p, event->region());
    if (!image.isNull()) {
        drawImageInStrips(p, QPoint(0, 0), image, image.rect(), image.devicePixelRatio());
        markScreenRect();
    }
}

void CameraLayer::markScreenRect()
{
    if (!lcTiming().isDebugEnabled())
        return;
    const QRect onScreen(mapToGlobal(QPoint(0, 0)), size());
    if (onScreen == markedScreenRect_)
        return;
    markedScreenRect_ = onScreen;
    // Where the picture is on the screen, for a benchmark that reads it back from there.
    qCDebug(lcTiming, "camera-rect %d,%d,%d,%d", onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height());
}

}  // namespace vorka
