#include "core/stage_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorka {

double shortestSide(const QSizeF& size)
{
    return std::min(std::abs(size.width()), std::abs(size.height()));
}

std::array<double, 8> haloRingRadii(const QSizeF& size)
{
    const double m = shortestSide(size);
    std::array<double, 8> radii {};
    for (int i = 0; i < 8; ++i)
        radii[i] = m * (0.2 + 0.08 * i);
    return radii;
}

double haloRingRotation(int ring, double phase)
{
    return 0.2 * ring + 2.0 * std::numbers::pi * phase;
}

double gridOffset(double phase)
{
    double o = std::fmod(phase * kGridCell * 2.0, kGridCell);
    if (o < 0)
        o += kGridCell;
    return o;
}

std::vector<double> gridLinePositions(double offset, double extent)
{
    std::vector<double> positions;
    for (double x = offset - kGridCell; x < extent + kGridCell; x += kGridCell)
        positions.push_back(x);
    return positions;
}

double gradientSwing(double phase)
{
    return std::sin(2.0 * std::numbers::pi * phase);
}

std::array<QLineF, 4> thirdsLines(const QSizeF& size)
{
    const double w = size.width(), h = size.height();
    return {QLineF(w / 3, 0, w / 3, h), QLineF(w * 2 / 3, 0, w * 2 / 3, h), QLineF(0, h / 3, w, h / 3),
        QLineF(0, h * 2 / 3, w, h * 2 / 3)};
}

std::array<QLineF, 8> reticleBrackets(const QSizeF& size)
{
    constexpr double inset = 14, arm = 22;
    const double w = size.width(), h = size.height();
    std::array<QLineF, 8> lines {};
    int n = 0;
    for (const QPointF sign : {QPointF(1, 1), QPointF(-1, 1), QPointF(1, -1), QPointF(-1, -1)}) {
        const QPointF corner(sign.x() > 0 ? inset : w - inset, sign.y() > 0 ? inset : h - inset);
        lines[n++] = QLineF(corner, corner + QPointF(sign.x() * arm, 0));
        lines[n++] = QLineF(corner, corner + QPointF(0, sign.y() * arm));
    }
    return lines;
}

}  // namespace vorka
