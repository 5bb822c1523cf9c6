/*
 * Adds blur, outward spread and the larger offset into one margin, counting negative spread as
 * zero.
 */
#include "ui/theme/box_shadow.h"

#include <cmath>

namespace vorka {

int shadowReach(const BoxShadow& shadow)
{
    const qreal offset = qMax(std::abs(shadow.offset.x()), std::abs(shadow.offset.y()));
    return int(std::ceil(shadow.blurRadius + qMax<qreal>(0, shadow.spread) + offset)) + 1;
}

}  // namespace vorka
