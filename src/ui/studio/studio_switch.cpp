/*
 * Paints the pill and turns clicks into change requests. Every colour is blended from its off
 * shade to its on shade by look(), so the whole pill moves between the two states together. The
 * owner answers changed() with setValue to make the new state show.
 */
#include "ui/studio/studio_switch.h"

#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/widgets/focus_ring.h"

#include <QPainter>

namespace vorka {

namespace {

constexpr int kHeight = 34;
constexpr int kIconSize = 18;
constexpr int kPadding = 12;
constexpr int kGap = 8;

}  // namespace

StudioSwitch::StudioSwitch(const QString& label, QString icon, QWidget* parent)
    : PaintedButton(label, parent)
    , icon_(std::move(icon))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Relies on the click not having toggled the checked state itself: value() must still be the
    // old value here, or the report would be reversed.
    connect(this, &QAbstractButton::clicked, this, [this] { emit changed(!value()); });
}

QFont StudioSwitch::labelFont() const
{
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize StudioSwitch::sizeHint() const
{
    // Measured with the font that paintEvent uses, so the label fits. A 60 px label gives 12 + 18
    // + 8 + 60 + 12 + 2 = 112.
    const int textWidth = QFontMetrics(labelFont()).horizontalAdvance(text());
    return QSize(kPadding + kIconSize + kGap + textWidth + kPadding + 2, kHeight);
}

void StudioSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on whole pixels and keeps it inside the widget.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = pill.height() / 2;
    p.setPen(QPen(palette::mix(palette::color(palette::white12), palette::color(palette::cyan), look()), 1));
    p.setBrush(palette::mix(palette::color(palette::white5), palette::withOpacity(palette::blue, 0.22), look()));
    p.drawRoundedRect(pill, radius, radius);

    const QColor dim = palette::color(palette::white60);
    p.setPen(palette::mix(dim, palette::color(palette::cyan), look()));
    p.setFont(iconFont(kIconSize));
    p.drawText(QRectF(kPadding, 0, kIconSize, height()), Qt::AlignCenter, iconText(icon_));
    p.setPen(palette::mix(dim, Qt::white, look()));
    p.setFont(labelFont());
    p.drawText(QRectF(kPadding + kIconSize + kGap, 0, width() - kPadding - kIconSize - kGap, height()),
        Qt::AlignVCenter | Qt::AlignLeft, text());
    // Inset and radius shrink by the same 2.5, which keeps the ring concentric with the pill.
    focusRing().paint(p, pill.adjusted(2.5, 2.5, -2.5, -2.5), radius - 2.5);
}

}  // namespace vorka
