#include "ui/studio/studio_switch.h"

#include "ui/theme/animation.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"

#include <QMouseEvent>
#include <QPainter>

namespace vorka {

namespace {

using palette::mix;

constexpr int kLookMs = 180;
constexpr int kHeight = 34;
constexpr int kIconSize = 18;
constexpr int kPadding = 12;
constexpr int kGap = 8;

}  // namespace

Switch::Switch(QString label, QString icon, QWidget* parent)
    : QWidget(parent)
    , label_(std::move(label))
    , icon_(std::move(icon))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        look_ = v.toReal();
        update();
    });
}

QFont Switch::labelFont() const
{
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize Switch::sizeHint() const
{
    const int text = QFontMetrics(labelFont()).horizontalAdvance(label_);
    return QSize(kPadding + kIconSize + kGap + text + kPadding + 2, kHeight);
}

void Switch::setLabel(const QString& label)
{
    if (label == label_)
        return;
    label_ = label;
    updateGeometry();
    update();
}

void Switch::setValue(bool value)
{
    if (value == value_)
        return;
    value_ = value;
    animation_.stop();
    const int duration = scaledDurationMs(kLookMs);
    if (duration <= 0 || !isVisible()) {
        look_ = value ? 1 : 0;
        update();
        return;
    }
    animation_.setDuration(duration);
    animation_.setStartValue(look_);
    animation_.setEndValue(value ? 1.0 : 0.0);
    animation_.start();
}

void Switch::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
}

void Switch::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (tap)
        emit changed(!value_);
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = pill.height() / 2;
    p.setPen(QPen(mix(QColor(255, 255, 255, 31), palette::color(palette::cyan), look_), 1));
    p.setBrush(mix(QColor(255, 255, 255, 13), palette::withOpacity(palette::blue, 0.22), look_));
    p.drawRoundedRect(pill, radius, radius);

    const QColor dim = palette::color(palette::white60);
    p.setPen(mix(dim, palette::color(palette::cyan), look_));
    p.setFont(iconFont(kIconSize));
    p.drawText(QRectF(kPadding, 0, kIconSize, height()), Qt::AlignCenter, iconText(icon_));
    p.setPen(mix(dim, Qt::white, look_));
    p.setFont(labelFont());
    p.drawText(QRectF(kPadding + kIconSize + kGap, 0, width() - kPadding - kIconSize - kGap, height()),
        Qt::AlignVCenter | Qt::AlignLeft, label_);
}

}  // namespace vorka
