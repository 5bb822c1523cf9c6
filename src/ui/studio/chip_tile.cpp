#include "ui/studio/chip_tile.h"

#include "ui/theme/animation.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/shadow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vorka {

namespace {

using palette::mix;

constexpr int kLookMs = 180;
constexpr qreal kRadius = 14;

}  // namespace

ChipTile::ChipTile(QString label, QString icon, QWidget* parent)
    : QWidget(parent)
    , label_(std::move(label))
    , icon_(std::move(icon))
{
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(kTileWidth + 2 * kGlowPad);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        look_ = v.toReal();
        update();
    });
}

QSize ChipTile::sizeHint() const
{
    return QSize(kTileWidth + 2 * kGlowPad, 62);
}

void ChipTile::setLabel(const QString& label)
{
    if (label == label_)
        return;
    label_ = label;
    update();
}

void ChipTile::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    animation_.stop();
    const int duration = scaledDurationMs(kLookMs);
    if (duration <= 0 || !isVisible()) {
        look_ = selected ? 1 : 0;
        update();
        return;
    }
    animation_.setDuration(duration);
    animation_.setStartValue(look_);
    animation_.setEndValue(selected ? 1.0 : 0.0);
    animation_.start();
}

void ChipTile::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
}

void ChipTile::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (tap)
        emit tapped();
}

void ChipTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(kGlowPad, kGlowPad, -kGlowPad, -kGlowPad);

    if (look_ > 0) {
        if (glow_.isNull() || glowSize_ != size() || glow_.devicePixelRatio() != devicePixelRatioF()) {
            glowSize_ = size();
            const ShadowImage s = renderBoxShadow(tile.size(), kRadius,
                BoxShadow {palette::withOpacity(palette::blue, 0.45), QPointF(0, 0), kGlowPad, 0}, devicePixelRatioF());
            glow_ = s.image;
            glowOrigin_ = s.origin;
        }
        p.setOpacity(look_);
        p.drawImage(tile.topLeft() + QPointF(glowOrigin_), glow_);
        p.setOpacity(1);
    }

    QPainterPath path;
    path.addRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(path, palette::color(0xFF1E1F33));
    if (look_ > 0) {
        QLinearGradient face(tile.topLeft(), tile.topRight());
        face.setColorAt(0, palette::withOpacity(palette::blue, look_));
        face.setColorAt(1, palette::withOpacity(palette::violet, look_));
        p.fillPath(path, face);
    }
    p.setPen(QPen(mix(QColor(255, 255, 255, 20), palette::color(palette::cyan), look_), 1));
    p.drawPath(path);

    const QColor ink = mix(palette::color(palette::white60), Qt::white, look_);
    p.setPen(ink);
    p.setFont(iconFont(22));
    p.drawText(QRectF(tile.left(), tile.top() + 6, tile.width(), 26), Qt::AlignCenter, iconText(icon_));
    QFont font = this->font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    const QString shown = QFontMetrics(font).elidedText(label_, Qt::ElideRight, int(tile.width()) - 8);
    p.drawText(QRectF(tile.left() + 4, tile.bottom() - 24, tile.width() - 8, 18), Qt::AlignCenter, shown);
}

}  // namespace vorka
