/*
 * Paints a selectable tile whose whole appearance follows one blend value, look(): at 0 it is the
 * plain dark tile, above 0 the glow, gradient face, border and ink move towards the selected
 * colours. The shadow image is costly to make, so it is kept until the size or the pixel ratio
 * changes.
 */
#include "ui/studio/chip_tile.h"

#include "ui/theme/cached_picture.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/shadow_image.h"
#include "ui/widgets/focus_ring.h"

#include <QPainter>
#include <QPainterPath>

namespace vorka {

namespace {

using palette::mix;

constexpr qreal kRadius = 14;

}  // namespace

ChipTile::ChipTile(const QString& label, QString icon, QWidget* parent)
    : PaintedButton(label, parent)
    , icon_(std::move(icon))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);  // the row gives the height
    setFixedWidth(kTileWidth + 2 * kGlowPad);
    // Unlike toggled, clicked also fires on a tile that is already selected, and stays silent when
    // setSelected changes the state from code.
    connect(this, &QAbstractButton::clicked, this, &ChipTile::tapped);
}

QSize ChipTile::sizeHint() const
{
    // The glow's room counts on both sides: 92 + 2 * 6 = 104 wide, and a height of 62 leaves 50
    // for the tile.
    return QSize(kTileWidth + 2 * kGlowPad, 62);
}

void ChipTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(kGlowPad, kGlowPad, -kGlowPad, -kGlowPad);

    if (look() > 0) {
        if (glowSize_ != size() || !cacheFits(glow_, devicePixelRatioF())) {
            glowSize_ = size();
            const ShadowImage s = renderBoxShadow(tile.size(), kRadius,
                BoxShadow {palette::withOpacity(palette::blue, 0.45), QPointF(0, 0), kGlowPad, 0}, devicePixelRatioF());
            glow_ = s.image;
            glowOrigin_ = s.origin;
        }
        // The cached glow is at full strength; fading it by opacity spares a new shadow for each
        // animation step.
        p.setOpacity(look());
        p.drawImage(tile.topLeft() + QPointF(glowOrigin_), glow_);
        p.setOpacity(1);
    }

    QPainterPath path;
    // Half a pixel inwards, so that the 1-pixel border centred on this path stays within the tile.
    path.addRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(path, palette::color(palette::chipFace));
    if (look() > 0) {
        QLinearGradient face(tile.topLeft(), tile.topRight());
        face.setColorAt(0, palette::withOpacity(palette::blue, look()));
        face.setColorAt(1, palette::withOpacity(palette::violet, look()));
        p.fillPath(path, face);
    }
    p.setPen(QPen(mix(palette::color(palette::white8), palette::color(palette::cyan), look()), 1));
    p.drawPath(path);

    const QColor ink = mix(palette::color(palette::white60), Qt::white, look());
    p.setPen(ink);
    p.setFont(iconFont(22));
    p.drawText(QRectF(tile.left(), tile.top() + 6, tile.width(), 26), Qt::AlignCenter, iconText(icon_));
    QFont font = this->font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    const QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(tile.width()) - 8);
    p.drawText(QRectF(tile.left() + 4, tile.bottom() - 24, tile.width() - 8, 18), Qt::AlignCenter, shown);
    // The ring lies 3 pixels outside the tile, within the 6 kept for the glow; its radius grows by
    // the same 3 to stay parallel.
    focusRing().paint(p, tile.adjusted(-3, -3, 3, 3), kRadius + 3);
}

}  // namespace vorka
