#pragma once

#include <QColor>
#include <QPointF>

namespace vorka {

// A soft shadow of a rounded rectangle: offset, blur radius and spread in the usual
// box-shadow sense. Rendered once into an image and cached by the caller.
struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
    qreal spread = 0;
};

// How far a shadow reaches beyond its box on each side.
int shadowReach(const BoxShadow& shadow);

}  // namespace vorka
