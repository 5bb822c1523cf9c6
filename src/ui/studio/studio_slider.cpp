/*
 * Maps pointer and key input to values and paints the track, thumb, halo and focus ring. Input
 * never touches value_: the handlers only emit valueChanged, and the thumb moves once the owner
 * answers with setValue. positionOf and valueAt are inverse mappings that share the same inset at
 * both ends, so what is painted and what is clicked agree.
 */
#include "ui/studio/studio_slider.h"

#include "ui/theme/palette.h"
#include "ui/widgets/focus_ring.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vorka {

namespace {

constexpr int kHeight = 32;
constexpr qreal kThumbRadius = 8;
// Also the inset of the track at each end, so the halo (half of kHeight) is not cut off when the
// thumb sits at an end.
constexpr qreal kHaloRadius = 16;
constexpr qreal kTrackHeight = 4;

}  // namespace

StudioSlider::StudioSlider(double minimum, double maximum, QWidget* parent)
    : QWidget(parent)
    , min_(minimum)
    , max_(maximum)
    , value_(minimum)
    , active_(palette::color(palette::blue))
    , focusRing_(new FocusRing(this))
{
    setFixedSize(130, kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void StudioSlider::setTrackWidth(int width)
{
    setFixedSize(width, kHeight);
}

void StudioSlider::setValue(double value)
{
    // Needs min_ <= max_, which the constructor does not check. Clamping before the comparison
    // means repeated values beyond an end cause no repaint.
    value = std::clamp(value, min_, max_);
    if (value == value_)
        return;
    value_ = value;
    update();
}

void StudioSlider::setActiveColor(const QColor& color)
{
    if (color == active_)
        return;
    active_ = color;
    update();
}

double StudioSlider::positionOf(double value) const
{
    const double span = width() - 2 * kHaloRadius;
    // An empty range puts the thumb at the left end instead of dividing by zero. Example: width
    // 130 gives a span of 98, so 25 in a range of 0 to 100 sits at 16 + 0.25 * 98 = 40.5.
    const double t = max_ > min_ ? (std::clamp(value, min_, max_) - min_) / (max_ - min_) : 0;
    return kHaloRadius + t * span;
}

double StudioSlider::valueAt(double x) const
{
    // At least 1, so a widget no wider than its two insets does not divide by zero.
    const double span = std::max(1.0, width() - 2 * kHaloRadius);
    const double t = std::clamp((x - kHaloRadius) / span, 0.0, 1.0);
    return min_ + t * (max_ - min_);
}

void StudioSlider::report(double x)
{
    emit valueChanged(valueAt(x));
}

void StudioSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    update();
    report(event->position().x());
}

void StudioSlider::mouseMoveEvent(QMouseEvent* event)
{
    // A drag may leave the widget; valueAt clamps such points to the nearer end.
    if (pressed_)
        report(event->position().x());
}

void StudioSlider::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = false;
    update();
}

void StudioSlider::keyPressEvent(QKeyEvent* event)
{
    const double step = (max_ - min_) / 100;
    // Steps count from the value shown, so until the owner applies a report, another press of the
    // same key reports the same target.
    double target = value_;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        target -= step;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        target += step;
        break;
    case Qt::Key_PageDown:
        target -= 10 * step;
        break;
    case Qt::Key_PageUp:
        target += 10 * step;
        break;
    case Qt::Key_Home:
        target = min_;
        break;
    case Qt::Key_End:
        target = max_;
        break;
    default:
        // The base class ignores the key, which lets the parent handle it.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    emit valueChanged(std::clamp(target, min_, max_));
}

void StudioSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal cy = height() / 2.0;
    const qreal x0 = kHaloRadius, x1 = width() - kHaloRadius;
    const qreal thumb = positionOf(value_);
    p.setBrush(palette::color(palette::white20));
    p.drawRoundedRect(QRectF(x0, cy - kTrackHeight / 2, x1 - x0, kTrackHeight), 2, 2);
    p.setBrush(active_);
    p.drawRoundedRect(QRectF(x0, cy - kTrackHeight / 2, thumb - x0, kTrackHeight), 2, 2);
    if (pressed_) {
        p.setBrush(palette::color(palette::blue20));
        p.drawEllipse(QPointF(thumb, cy), kHaloRadius, kHaloRadius);
    }
    p.setBrush(palette::color(palette::cyan));
    p.drawEllipse(QPointF(thumb, cy), kThumbRadius, kThumbRadius);
    const qreal ring = kThumbRadius + 3;
    focusRing_->paint(p, QRectF(thumb - ring, cy - ring, 2 * ring, 2 * ring), ring);
}

}  // namespace vorka
