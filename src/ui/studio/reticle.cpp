/*
 * Draws the thirds guide at the widget's logical size through paintReticle and lets mouse events
 * pass beneath it.
 */
#include "ui/studio/reticle.h"

#include "ui/studio/stage_painters.h"

#include <QPainter>

namespace vorka {

Reticle::Reticle(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Reticle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintReticle(p, QSizeF(size()));
}

}  // namespace vorka
