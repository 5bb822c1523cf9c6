/*
 * Builds gradients that differ only in their colour stops, all starting from diagonal(), which
 * fixes the direction and the padding. The stops are fractions of the box's diagonal, so the same
 * colours fit a box of any size.
 */
#include "ui/theme/palette.h"

namespace vorka::palette {

namespace {

QLinearGradient diagonal(const QRectF& box)
{
    // The line joins the corners, so its angle follows the box's proportions.
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setSpread(QGradient::PadSpread);
    return g;
}

}  // namespace

QLinearGradient brandGradient(const QRectF& box)
{
    QLinearGradient g = diagonal(box);
    g.setColorAt(0.0, color(cyan));
    g.setColorAt(0.35, color(blue));
    g.setColorAt(0.7, color(violet));
    g.setColorAt(1.0, color(pink));
    return g;
}

QLinearGradient cardGradient(const QRectF& box)
{
    QLinearGradient g = diagonal(box);
    g.setColorAt(0.0, color(cardTop));
    g.setColorAt(1.0, color(cardBottom));
    return g;
}

QLinearGradient backgroundGradient(const QRectF& box)
{
    QLinearGradient g = diagonal(box);
    g.setColorAt(0.0, color(night));
    g.setColorAt(0.55, color(dusk));
    g.setColorAt(1.0, color(panel));
    return g;
}

}  // namespace vorka::palette
