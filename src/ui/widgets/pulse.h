#pragma once

#include "ui/theme/frame_ticker.h"
#include "ui/theme/palette.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace vorka {

class GlowLayer;

// A pulsing status dot: a steady dot with a glow, and a halo that swells and fades once
// every 1.6 seconds. Only its own 16 x 16 box is repainted on each frame; the part of the
// glow beyond the box is a static layer under it.
class Pulse : public QWidget {
    Q_OBJECT
    // The colour as the theme's style sheet sets it (qproperty-dotColor).
    Q_PROPERTY(QColor dotColor READ dotColor WRITE setDotColor)
public:
    explicit Pulse(QWidget* parent = nullptr);

    void setColor(QRgb argb);
    QRgb color() const { return color_; }
    void setDotColor(const QColor& color) { setColor(color.rgba()); }
    QColor dotColor() const { return QColor::fromRgba(color_); }

    QSize sizeHint() const override { return {kBoxPx, kBoxPx}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The halo at the animation value v in [0, 1]: its diameter and its overall opacity.
    static double discDiameter(double v);
    static double discOpacity(double v);

    static constexpr int kBoxPx = 16;
    static constexpr int kCycleMs = 1600;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshGlow();
    double value() const;

    QRgb color_ = vorka::palette::white30;
    QPixmap dot_;  // the dot with its glow, reaching beyond the box by dotOrigin_
    QPoint dotOrigin_;
    FrameTicker ticker_;
    QElapsedTimer cycleClock_;
    qint64 cycleMs_ = 0;  // with the animation speed applied
    GlowLayer* glowLayer_;
};

}  // namespace vorka
