#pragma once

#include <QLineF>
#include <QPointF>
#include <QSizeF>

#include <array>
#include <vector>

namespace vorka {

// Numbers of the stage's procedural layers, shared by the painters and their tests.
// Sizes are logical pixels; phase is the stage animation's 0..1 value.

// The shortest side of an area (absolute values).
double shortestSide(const QSizeF& size);

// Halo backdrop: the eight ring radii, 0.20 .. 0.76 of the shortest side.
std::array<double, 8> haloRingRadii(const QSizeF& size);
// Rotation of ring i in radians: neighbours 0.2 apart, one turn per cycle.
double haloRingRotation(int ring, double phase);

// Grid backdrop: the offset of the 36-pixel grid, two cells per cycle, in [0, 36).
inline constexpr double kGridCell = 36.0;
double gridOffset(double phase);
// Line positions o - 36, o, o + 36, ... below extent + 36.
std::vector<double> gridLinePositions(double offset, double extent);

// Gradient backdrop: the horizontal swing s = sin(2 pi phase) of the gradient's axis,
// which runs from alignment (s, -1) to (-s, 1).
double gradientSwing(double phase);

// Thirds guide: the two vertical and two horizontal lines across the whole area.
std::array<QLineF, 4> thirdsLines(const QSizeF& size);
// The four corner brackets, two arms each, 14 in from the edges with 22-pixel arms.
std::array<QLineF, 8> reticleBrackets(const QSizeF& size);

}  // namespace vorka
