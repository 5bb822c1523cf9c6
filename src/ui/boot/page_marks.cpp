/*
 * Draws the page position as a row of bars: setCurrent gives each LookAnimation its target, and
 * paintEvent reads the eased values back through barColor.
 */
#include "ui/boot/page_marks.h"

#include "ui/theme/palette.h"
#include "ui/widgets/look_animation.h"

#include <QPainter>

namespace vorka {

namespace {

constexpr int kMarkHeightPx = 4;
constexpr int kMarkGapPx = 8;

}  // namespace

PageMarks::PageMarks(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (int k = 0; k < 3; ++k)
        bars_ << new LookAnimation(this, kFadeMs);
    setCurrent(0);
}

void PageMarks::setCurrent(int index)
{
    // Bars up to the index are lit, not just one: index 1 gives the targets true, true, false.
    for (int k = 0; k < bars_.size(); ++k)
        bars_[k]->setTarget(k <= index);
}

QColor PageMarks::barColor(int bar) const
{
    return palette::mix(palette::white24, palette::cyan, bars_.value(bar)->value());
}

QSize PageMarks::sizeHint() const
{
    return {240, kMarkHeightPx};
}

void PageMarks::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The gaps come off first: a width of 240 leaves 224 for three bars, about 74.67 each, and the
    // last one ends at 240.
    const double barWidth = (width() - kMarkGapPx * (bars_.size() - 1)) / double(bars_.size());
    for (int k = 0; k < bars_.size(); ++k) {
        p.setBrush(barColor(k));
        p.drawRoundedRect(
            QRectF(k * (barWidth + kMarkGapPx), 0, barWidth, kMarkHeightPx), kMarkHeightPx / 2.0, kMarkHeightPx / 2.0);
    }
}

}  // namespace vorka
