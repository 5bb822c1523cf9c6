#include "ui/theme/aurora_background.h"

#include "ui/theme/animation.h"
#include "ui/theme/cached_picture.h"
#include "ui/theme/edge_bands.h"
#include "ui/theme/palette.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace vorka {

namespace {
// The blobs drift under 40 px a second and their soft edges change by under 0.3 of a
// colour step per pixel, so at 10 frames a second a pixel moves by about one step a
// frame: as smooth to the eye as more, at a third of the repaints (each of which also
// repaints every panel corner it shows through). The stage's gradient takes the same ticks.
constexpr int kEveryNthTick = 3;
}  // namespace

AuroraBackground::AuroraBackground(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    ticker_.setEveryNthTick(kEveryNthTick);
    connect(&ticker_, &FrameTicker::tick, this, &AuroraBackground::tick);
    clock_.start();
}

double AuroraBackground::phase() const
{
    if (frozenPhase_ >= 0 || animationSpeed() <= 0)
        return qMax(0.0, frozenPhase_);
    const double cycle = kCycleMs * animationSpeed();
    return std::fmod(double(clock_.elapsed()), cycle) / cycle;
}

void AuroraBackground::freezeAt(double phase)
{
    frozenPhase_ = phase;
    ticker_.stop();
    update();
}

std::array<AuroraBackground::BlobPlacement, 3> AuroraBackground::blobsAt(double phase, QSizeF area)
{
    const double a = phase * 2 * M_PI;
    const double w = area.width();
    const double h = area.height();
    const double left1 = 90 * std::sin(a) - 140;
    const double top1 = 50 * std::cos(1.1 * a) - 160;
    const double top2 = 55 * std::sin(1.3 * a) + 70;
    const double right2 = 60 * std::cos(0.9 * a) - 160;
    const double left3 = 80 * std::sin(0.7 * a) + 90;
    const double bottom3 = 35 * std::cos(1.4 * a) - 180;
    return {{
        {QRectF(left1, top1, 520, 520), palette::blue, 0.30},
        {QRectF(w - right2 - 460, top2, 460, 460), palette::violet, 0.32},
        {QRectF(left3, h - bottom3 - 560, 560, 560), palette::pink, 0.16},
    }};
}

const QPixmap& AuroraBackground::blobPixmap(int index, const BlobPlacement& blob)
{
    QPixmap& cached = blobCache_[size_t(index)];
    const qreal dpr = devicePixelRatioF();
    if (!cacheFits(cached, dpr)) {
        const QSizeF logical = blob.box.size();
        cached = QPixmap((logical * dpr).toSize());
        cached.setDevicePixelRatio(dpr);
        cached.fill(Qt::transparent);
        QPainter p(&cached);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(logical.width() / 2, logical.height() / 2);
        QRadialGradient g(centre, logical.width() / 2);
        g.setColorAt(0, palette::withOpacity(blob.color, blob.opacity));
        g.setColorAt(1, palette::withOpacity(blob.color, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(QPointF(0, 0), logical));
    }
    return cached;
}

void AuroraBackground::paintEvent(QPaintEvent* event)
{
    const qreal dpr = devicePixelRatioF();
    if (!cacheFits(backdrop_, dpr)) {
        backdrop_ = QPixmap((QSizeF(size()) * dpr).toSize());
        backdrop_.setDevicePixelRatio(dpr);
        QPainter bp(&backdrop_);
        bp.fillRect(rect(), palette::backgroundGradient(rect()));
    }
    QPainter p(this);
    const auto blobs = blobsAt(phase(), size());
    // A tick repaints the gaps between the panels: tall, narrow areas. Painted whole, each
    // blend would go to Qt's thread pool, whose hand-offs cost far more than the blends.
    for (const QRect& area : event->region()) {
        paintInStrips(p, area, dpr, [&] {
            p.drawPixmap(0, 0, backdrop_);
            const QRectF strip = p.clipBoundingRect();
            for (int i = 0; i < 3; ++i) {
                const BlobPlacement& blob = blobs[size_t(i)];
                if (blob.box.intersects(strip))
                    p.drawPixmap(blob.box.topLeft(), blobPixmap(i, blob));
            }
        });
    }
}

QRegion AuroraBackground::uncoveredRegion() const
{
    // The panels laid over the background paint their own faces; only their rounded
    // corners let it through, so everything else under them is left alone.
    constexpr int kCornerPx = 24;
    QRegion region(rect());
    for (const QObject* object : children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (!child || !child->isVisible())
            continue;
        const QRect box = child->geometry();
        QRegion covered(box);
        const QSize corner(kCornerPx, kCornerPx);
        for (const QPoint& at : {box.topLeft(), QPoint(box.right() - kCornerPx + 1, box.top()),
                 QPoint(box.left(), box.bottom() - kCornerPx + 1),
                 QPoint(box.right() - kCornerPx + 1, box.bottom() - kCornerPx + 1)})
            covered -= QRegion(QRect(at, corner));
        region -= covered;
    }
    return region;
}

void AuroraBackground::tick()
{
    update(uncoveredRegion());
}

void AuroraBackground::resizeEvent(QResizeEvent* event)
{
    backdrop_ = QPixmap();
    QWidget::resizeEvent(event);
}

void AuroraBackground::showEvent(QShowEvent* event)
{
    if (frozenPhase_ < 0 && animationSpeed() > 0)
        ticker_.start();
    QWidget::showEvent(event);
}

void AuroraBackground::hideEvent(QHideEvent* event)
{
    ticker_.stop();
    QWidget::hideEvent(event);
}

}  // namespace vorka
