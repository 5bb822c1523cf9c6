/*
 * Shows the backdrop with its vignette from a single image that is composed only when needed.
 * Changes of treatment, size or an animated phase mark the image stale; picture() repaints it on
 * the next request, and paintEvent copies just the exposed part. Under aurora the two child
 * widgets draw and the image is left alone.
 */
#include "ui/studio/studio_background.h"

#include "ui/studio/vignette.h"
#include "ui/theme/aurora_background.h"
#include "ui/theme/cached_picture.h"
#include "ui/theme/edge_bands.h"

#include <QPaintEvent>
#include <QPainter>

namespace vorka {

StudioBackground::StudioBackground(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StudioBackground::setTreatment(BgTreatment treatment)
{
    if (treatment == treatment_ && (treatment != BgTreatment::aurora || aurora_))
        return;
    treatment_ = treatment;
    pictureStale_ = true;
    const bool aurora = treatment == BgTreatment::aurora;
    setAttribute(Qt::WA_OpaquePaintEvent, !aurora);
    if (aurora && !aurora_) {
        aurora_ = new AuroraBackground(this);
        aurora_->setAttribute(Qt::WA_TransparentForMouseEvents);
        aurora_->setGeometry(rect());
        // Created after the aurora widget, so it stacks above it.
        auroraVignette_ = new Vignette(this);
        auroraVignette_->setGeometry(rect());
    }
    if (aurora_) {
        aurora_->setVisible(aurora);
        auroraVignette_->setVisible(aurora);
    }
    update();
}

void StudioBackground::setPhase(double phase)
{
    if (phase == phase_)
        return;
    phase_ = phase;
    // The phase is stored even for a still backdrop, so a later switch to a moving one starts at
    // the current phase.
    if (backdropAnimates(treatment_)) {
        pictureStale_ = true;
        update();
    }
}

void StudioBackground::resizeEvent(QResizeEvent* event)
{
    if (aurora_) {
        aurora_->setGeometry(rect());
        auroraVignette_->setGeometry(rect());
    }
    pictureStale_ = true;
    QWidget::resizeEvent(event);
}

const QImage& StudioBackground::picture()
{
    const qreal dpr = devicePixelRatioF();
    const QSize device = (QSizeF(size()) * dpr).toSize();
    if (!cacheFits(picture_, device, dpr)) {
        picture_ = QImage(device, QImage::Format_RGB32);
        picture_.setDevicePixelRatio(dpr);
        pictureStale_ = true;
    }
    // With an empty size the flag stays set, so painting waits until the widget has an area.
    if (pictureStale_ && !device.isEmpty()) {
        pictureStale_ = false;
        QPainter p(&picture_);
        // Painted strip by strip, so the gradients' fills stay on this thread.
        const QSizeF logical(size());
        for (int y = 0; y < device.height(); y += kStripRows) {
            // y counts device rows while the painter works in logical units: at a ratio of 2, row
            // 100 is clipped at 50.
            p.setClipRect(QRectF(0, y / dpr, logical.width(), kStripRows / dpr));
            painter_.paint(p, logical, treatment_, phase_, dpr);
            painter_.paintVignette(p, logical, dpr);
        }
    }
    return picture_;
}

const QImage* StudioBackground::cachedPicture()
{
    return cachesPicture() ? &picture() : nullptr;
}

void StudioBackground::paintEvent(QPaintEvent* event)
{
    if (treatment_ == BgTreatment::aurora)
        return;
    const QImage& shown = picture();
    const qreal dpr = shown.devicePixelRatio();
    // Rounds outwards so that partly covered pixels are copied too: at a ratio of 1.5, a span from
    // 1 to 4 becomes 1.5 to 6 and then 1 to 6.
    const QRect dirty
        = QRectF(QPointF(event->rect().topLeft()) * dpr, QSizeF(event->rect().size()) * dpr).toAlignedRect();
    QPainter p(this);
    drawImageInStrips(p, dirty.topLeft(), shown, dirty, dpr);
}

}  // namespace vorka
