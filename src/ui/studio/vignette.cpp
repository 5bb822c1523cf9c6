/*
 * Hands its logical size and device pixel ratio to BackdropPainter on each repaint, doing no
 * drawing itself.
 */
#include "ui/studio/vignette.h"

#include <QPainter>

namespace vorka {

Vignette::Vignette(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Vignette::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    painter_.paintVignette(p, QSizeF(size()), devicePixelRatioF());
}

}  // namespace vorka
