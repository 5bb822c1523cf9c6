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

inline constexpr QRgb white90 = 0xE6FFFFFF;  // 230
inline constexpr QRgb white20 = 0x33FFFFFF;  // 51
inline constexpr QRgb white8 = 0x14FFFFFF;   // 20
inline constexpr QRgb white6 = 0x0FFFFFFF;   // 15
inline constexpr QRgb white5 = 0x0DFFFFFF;   // 13
// White with nothing of it showing: the end of a white fade.
inline constexpr QRgb whiteClear = 0x00FFFFFF;
inline constexpr QRgb black = 0xFF000000;
// The handle of a row's horizontal scroll bar.
inline constexpr QRgb scrollHandle = 0x28FFFFFF;

// The filled button's face when hovered and pressed, a lighter and a darker blue.
inline constexpr QRgb blueHover = 0xFF45B3FF;
inline constexpr QRgb bluePressed = 0xFF1F8EDB;
// Blue at a fifth: the soft glow behind a card, the slider's filled track.
inline constexpr QRgb blue20 = 0x332DA8FF;

// Shadows and dimming laid over what is below.
inline constexpr QRgb dropShadow = 0x66000000;
inline constexpr QRgb pressShade = 0x28000000;     // a painted button held down
inline constexpr QRgb disabledShade = 0x6E000000;  // a painted button that cannot be used
inline constexpr QRgb overlayScrim = 0x94000000;   // behind the overlay view's texts
inline constexpr QRgb stageVignette = 0x88000000;

// The record button's red gradient, from its left end to its right.
inline constexpr QRgb recordRed = 0xFFFF3B3B;
inline constexpr QRgb recordCrimson = 0xFFC31A4C;

// The pairing card: a deep blue to purple face, a cyan border and a blue glow.
inline constexpr QRgb pairingTop = 0xFF123272;
inline constexpr QRgb pairingBottom = 0xFF2C1766;
inline constexpr QRgb pairingBorder = 0x4058E1FF;
inline constexpr QRgb pairingGlow = 0x552DA8FF;

// The badge on a resizable frame (its size while dragged).
inline constexpr QRgb frameBadge = 0xCC080810;

// The stage's backdrop fills, one per backdrop style.
inline constexpr QRgb stageOff = 0xFF0B0B17;
inline constexpr QRgb stageSolid = 0xFF0E1129;
inline constexpr QRgb stageHalo = 0xFF0A0A18;
inline constexpr QRgb stageGrid = 0xFF090712;
inline constexpr QRgb stageStudio = 0xFF0D0D12;
// The gradient backdrop's three stops: navy, plum, purple.
inline constexpr QRgb stageGradientStart = 0xFF102341;
inline constexpr QRgb stageGradientMiddle = 0xFF27104C;
inline constexpr QRgb stageGradientEnd = 0xFF3E1060;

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
