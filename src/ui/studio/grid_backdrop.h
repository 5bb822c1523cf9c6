#pragma once

#include <QImage>
#include <QPainter>
#include <QSizeF>

#include <vector>

namespace vorka {

// The grid backdrop drawn fast. The fill under the violet glow is static and kept; each
// frame copies it and adds the lines where they fall, each line pixel weighted by how
// much of the glow lets it through (the glow lies over the lines). Same picture as
// paintGridBackdrop, without Qt's per-row cost of hundreds of one-pixel columns.
class GridBackdrop {
public:
    void paint(QPainter& painter, const QSizeF& size, double phase, qreal dpr);

private:
    void build(const QSizeF& size, qreal dpr);
    // Coverage of each device row or column by the lines at these positions (logical).
    void coverage(const std::vector<double>& positions, std::vector<float>& cells) const;

    QImage base_;  // fill and glow
    QImage frame_;
    std::vector<quint8> throughGlow_;  // 255 x (1 - glow alpha) per pixel
    std::vector<float> columns_;
    std::vector<float> rows_;
    QSizeF size_;
    qreal dpr_ = 0;
};

}  // namespace vorka
