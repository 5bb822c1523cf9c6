#pragma once

#include <QConicalGradient>
#include <QImage>
#include <QPainter>
#include <QSizeF>

#include <array>
#include <vector>

namespace vorka {

// The halo backdrop drawn fast: the eight rings' pixels (coverage and angle around the
// centre) are found once per size; each frame then only looks up every ring pixel's
// colour in the sweep for the ring's current rotation and blends it onto the fill.
// Draws what paintHaloBackdrop draws, without rasterising eight gradient strokes a frame.
class HaloRings {
public:
    void paint(QPainter& painter, const QSizeF& size, double phase, qreal dpr);

    // The sweep's premultiplied colour at u (0..1, clockwise from the rotation's start).
    static quint32 sweepColor(double u);

    // The rings' sweep as a gradient around `centre`: blue, violet, pink and blue again at
    // even stops, clockwise on screen from 3 o'clock, turned clockwise by rotationRad,
    // with each colour at its own alpha byte.
    struct SweepAlphas {
        int blue;
        int violet;
        int pink;
    };
    static QConicalGradient sweepGradient(QPointF centre, double rotationRad, SweepAlphas alphas);
    static constexpr SweepAlphas kHaloAlphas {89, 51, 64};

private:
    struct RingPixel {
        quint32 offset;  // pixel index in the frame
        quint16 angle;   // clockwise angle from 3 o'clock, 65536 per turn
        quint8 coverage;
        quint8 ring;
    };

    void build(const QSizeF& size, qreal dpr);

    QImage frame_;
    qreal dpr_ = 0;
    QSizeF size_;
    std::vector<RingPixel> pixels_;
    std::array<quint32, 1024> lut_ {};
};

}  // namespace vorka
