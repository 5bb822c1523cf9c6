#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

namespace vorka::palette {

// The shared palette (32-bit ARGB).
inline constexpr QRgb night = 0xFF070710;
inline constexpr QRgb dusk = 0xFF0C0D1A;
inline constexpr QRgb panel = 0xFF141428;
inline constexpr QRgb surface = 0xFF171827;
inline constexpr QRgb cardTop = 0xFF1A1B2E;
inline constexpr QRgb cardBottom = 0xFF12121F;
inline constexpr QRgb blue = 0xFF2DA8FF;
inline constexpr QRgb cyan = 0xFF58E1FF;
inline constexpr QRgb violet = 0xFF7A5CFF;
inline constexpr QRgb pink = 0xFFFF4DA6;
inline constexpr QRgb red = 0xFFFF5364;
inline constexpr QRgb amber = 0xFFFFC34D;
inline constexpr QRgb green = 0xFF33E39C;
inline constexpr QRgb hairline = 0x22FFFFFF;
// A QR code's tile and its dark modules: full contrast, so a phone reads it in the dark theme.
inline constexpr QRgb qrPaper = 0xFFFFFFFF;
inline constexpr QRgb qrInk = night;

// The dark face of a chip (an unselected tile, an action chip) and its hover and press.
inline constexpr QRgb chipFace = 0xFF1E1F33;
inline constexpr QRgb chipFaceHover = 0xFF26283F;
inline constexpr QRgb chipFacePressed = 0xFF2C2E48;

inline constexpr QRgb white = 0xFFFFFFFF;
// Translucent whites by opacity, with the alpha bytes the screens use.
inline constexpr QRgb white70 = 0xB3FFFFFF;  // 179
inline constexpr QRgb white60 = 0x99FFFFFF;  // 153
inline constexpr QRgb white54 = 0x8AFFFFFF;  // 138
inline constexpr QRgb white38 = 0x62FFFFFF;  // 98
inline constexpr QRgb white30 = 0x4DFFFFFF;  // 77
inline constexpr QRgb white24 = 0x3DFFFFFF;  // 61
inline constexpr QRgb white12 = 0x1FFFFFFF;  // 31
inline constexpr QRgb white10 = 0x1AFFFFFF;  // 26

inline QColor color(QRgb argb)
{
    return QColor::fromRgba(argb);
}

// The colour with its alpha set to the given fraction of full.
inline QColor withOpacity(QRgb argb, double opacity)
{
    QColor c = QColor::fromRgba(argb);
    c.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return c;
}

// The colour a fraction t of the way from a to b, alpha included.
inline QColor mix(const QColor& a, const QColor& b, double t)
{
    auto lerp = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
        lerp(a.alphaF(), b.alphaF()));
}
inline QColor mix(QRgb a, QRgb b, double t)
{
    return mix(color(a), color(b), t);
}

// Top-left to bottom-right gradients over a box; end colours continue beyond the ends.
QLinearGradient brandGradient(const QRectF& box);
QLinearGradient cardGradient(const QRectF& box);
QLinearGradient backgroundGradient(const QRectF& box);

}  // namespace vorka::palette
