/*
 * Paints a rounded label whose colours blend between two sets: those on screen when the selection
 * last changed and those now held in the style properties. A change of check stores the first set,
 * switches the "selected" property and restarts the look, and paintEvent() mixes the two by
 * look().
 */
#include "ui/widgets/lang_pill.h"

#include "ui/theme/palette.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/text_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace vorka {

using palette::mix;

namespace {
constexpr int kPillPadX = 12;
constexpr int kPillPadY = 5;
constexpr int kPillFadeMs = 160;
}  // namespace

LangPill::LangPill(const QString& label, QWidget* parent)
    : PaintedButton(label, parent, kPillFadeMs, QEasingCurve(QEasingCurve::InOutQuad))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProperty("selected", false);
    replayLook();  // the look rests at 1: the colours the style sheet gives
    connect(this, &QAbstractButton::clicked, this, &LangPill::tapped);
}

QFont LangPill::labelFont()
{
    QFont font = pixelFont(12, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    return font;
}

QSize LangPill::sizeHint() const
{
    const QFontMetrics fm(labelFont());
    // A label 20 wide asks for 20 + 2 * 12 = 44.
    return {fm.horizontalAdvance(text()) + 2 * kPillPadX, fm.height() + 2 * kPillPadY};
}

LangPill::Colors LangPill::shown() const
{
    return {mix(from_.fill, fill_, look()), mix(from_.border, border_, look()), mix(from_.ink, ink_, look())};
}

void LangPill::checkedChanged(bool checked)
{
    // Must come before the property changes, since the style sheet then replaces the colours
    // shown() reads. Taken in mid-glide, it holds the blended colours, so a quick second change
    // does not jump.
    from_ = shown();
    setLookProperty(this, "selected", checked);
    // Runs from 0 to 1 for selecting and deselecting alike: here the look measures progress
    // between colour sets, not the checked state.
    replayLook();
}

void LangPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, the one-pixel border stays whole inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    const Colors colors = shown();
    p.setPen(QPen(colors.border, 1));
    p.setBrush(colors.fill);
    p.drawRoundedRect(box, radius, radius);
    p.setFont(labelFont());
    p.setPen(colors.ink);
    // Letter spacing trails the last letter; shift back by half of it to look centred.
    p.drawText(QRectF(rect()).translated(0.5, 0), Qt::AlignCenter, text());
    focusRing().paint(p, box.adjusted(2, 2, -2, -2), radius - 2);
}

}  // namespace vorka
