#include "ui/widgets/pulse.h"

#include "ui/theme/animation.h"
#include "ui/theme/palette.h"
#include "ui/theme/shadow_image.h"
#include "ui/widgets/glow_layer.h"

#include <QHash>
#include <QPainter>

#include <cmath>

namespace vorka {

namespace {

constexpr double kDotPx = 9;
constexpr double kGlowBlur = 10;

// The dot with its glow, shared by every pulse of the same colour and pixel ratio.
struct DotImage {
    QPixmap pixmap;
    int margin = 0;
};

const DotImage& dotImage(QRgb color, qreal dpr)
{
    static QHash<QPair<QRgb, int>, DotImage> cache;
    const auto key = qMakePair(color, int(std::lround(dpr * 100)));
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;

    const BoxShadow glow {palette::withOpacity(color, 0.8), QPointF(), kGlowBlur, 0};
    const int margin = shadowReach(glow);
    const int side = Pulse::kBoxPx + 2 * margin;
    const QRectF dot(margin + (Pulse::kBoxPx - kDotPx) / 2, margin + (Pulse::kBoxPx - kDotPx) / 2, kDotPx, kDotPx);

    QImage image(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(glow.color);
        p.drawEllipse(dot);
    }
    // A blur radius converts to a Gaussian sigma as 0.57735 * radius + 0.5.
    blurImage(image, (kGlowBlur * 0.57735 + 0.5) * dpr);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(palette::color(color));
        p.drawEllipse(dot);
    }
    image.setDevicePixelRatio(dpr);
    return *cache.insert(key, {QPixmap::fromImage(image), margin});
}

}  // namespace

Pulse::Pulse(QWidget* parent)
    : QWidget(parent)
    , glowLayer_(new GlowLayer(this))
{
    setFixedSize(kBoxPx, kBoxPx);
    setAttribute(Qt::WA_NoSystemBackground);
    // The halo swells by a fifth of a pixel and fades by under two colour steps in a tick
    // (a 30th of a second): a repaint each tick looks as smooth as more would.
    connect(&ticker_, &FrameTicker::tick, this, qOverload<>(&QWidget::update));
    refreshGlow();
}

double Pulse::discDiameter(double v)
{
    return qMin((v + 0.6) * kBoxPx, double(kBoxPx));
}

double Pulse::discOpacity(double v)
{
    return qBound(0.0, 1.0 - v, 1.0);
}

void Pulse::setColor(QRgb argb)
{
    if (argb == color_)
        return;
    color_ = argb;
    refreshGlow();
    update();
}

void Pulse::refreshGlow()
{
    const DotImage& image = dotImage(color_, devicePixelRatioF());
    dot_ = image.pixmap;
    dotOrigin_ = QPoint(-image.margin, -image.margin);
    glowLayer_->setGlow(dot_, dotOrigin_, true);
}

double Pulse::value() const
{
    if (!ticker_.isActive() || cycleMs_ <= 0)
        return 0.0;
    return double(cycleClock_.elapsed() % cycleMs_) / double(cycleMs_);
}

void Pulse::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    cycleMs_ = scaledDurationMs(kCycleMs);
    // With animations off the dot stands still at the start of its cycle.
    if (cycleMs_ > 0 && !ticker_.isActive()) {
        cycleClock_.start();
        ticker_.start();
    }
}

void Pulse::hideEvent(QHideEvent* event)
{
    ticker_.stop();
    QWidget::hideEvent(event);
}

void Pulse::paintEvent(QPaintEvent*)
{
    if (dot_.devicePixelRatio() != devicePixelRatioF())
        refreshGlow();
    const double v = value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(kBoxPx / 2.0, kBoxPx / 2.0);
    const double d = discDiameter(v);
    p.setOpacity(discOpacity(v));
    p.setPen(Qt::NoPen);
    p.setBrush(palette::withOpacity(color_, 0.35));
    p.drawEllipse(centre, d / 2, d / 2);
    p.setOpacity(1);
    p.drawPixmap(dotOrigin_, dot_);
}

}  // namespace vorka
