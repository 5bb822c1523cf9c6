/*
 * Paints a one-line upper-case caption beside a 14-pixel icon glyph and reports a size that fits
 * both. Measuring and painting share labelFont() and shownText(), so the reported width belongs to
 * the text that is drawn, and a narrower widget gets it elided.
 */
#include "ui/theme/section_label.h"

#include "ui/theme/icons.h"
#include "ui/theme/palette.h"

#include <QFontMetrics>
#include <QPainter>

namespace vorka {

namespace {
constexpr int kIconPx = 14;
constexpr int kGapPx = 6;
}  // namespace

SectionLabel::SectionLabel(QString label, QString icon, QWidget* parent)
    : QWidget(parent)
    , label_(std::move(label))
    , icon_(std::move(icon))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SectionLabel::setLabel(const QString& label)
{
    if (label == label_)
        return;
    label_ = label;
    // The width hint depends on the text, so the layout has to ask again as well as the widget
    // repaint.
    updateGeometry();
    update();
}

QFont SectionLabel::labelFont()
{
    QFont font;
    font.setPixelSize(11);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    return font;
}

QSize SectionLabel::sizeHint() const
{
    // The tight advance can lose the last letter to rounding; a little slack keeps it.
    constexpr int kSlackPx = 3;
    const QFontMetrics fm(labelFont());
    return {kIconPx + kGapPx + fm.horizontalAdvance(shownText()) + kSlackPx, qMax(kIconPx, fm.height())};
}

QSize SectionLabel::minimumSizeHint() const
{
    // Only the icon's width is insisted on, so a tight layout can squeeze the caption, which
    // paintEvent() then elides.
    return {kIconPx, sizeHint().height()};
}

void SectionLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(palette::color(palette::white54));
    p.setFont(iconFont(kIconPx));
    p.drawText(QRect(0, 0, kIconPx, height()), Qt::AlignCenter, iconText(icon_));
    p.setFont(labelFont());
    const QRect textBox(kIconPx + kGapPx, 0, width() - kIconPx - kGapPx, height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(labelFont()).elidedText(shownText(), Qt::ElideRight, textBox.width()));
}

}  // namespace vorka
