/*
 * Paints the stage's procedural layers, either straight onto a painter through the free functions
 * or frame after frame through BackdropPainter. BackdropPainter::paint picks the layer by
 * treatment: flat fills and the gradient are drawn anew, halo and grid go to their own helper
 * objects, and the studio light comes from a cached image. The vignette is cached in the same way
 * but drawn by a separate call, which has to follow the backdrop it darkens.
 */
#include "ui/studio/stage_painters.h"

#include "core/stage_geometry.h"
#include "ui/theme/cached_picture.h"
#include "ui/theme/palette.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace vorka {

namespace {

// The cycle wraps: phase 1 draws exactly what phase 0 draws.
double wrapped(double phase)
{
    // Subtracting the floor handles negative input too: -0.25 becomes 0.75, and 1 becomes 0.
    return phase - std::floor(phase);
}

constexpr QRgb kOffFill = palette::stageOff;
constexpr QRgb kSolidFill = palette::stageSolid;
constexpr QRgb kHaloFill = palette::stageHalo;
constexpr QRgb kGridFill = palette::stageGrid;
constexpr QRgb kStudioFill = palette::stageStudio;

// The grid's violet glow: centred, fading to nothing at half the shortest side.
void paintGridGlow(QPainter& painter, const QSizeF& size)
{
    const QPointF centre(size.width() / 2, size.height() / 2);
    QRadialGradient glow(centre, shortestSide(size) / 2);
    glow.setColorAt(0, palette::withOpacity(palette::violet, 0.45));
    // A radial gradient extends its last stop outwards, so zero opacity here leaves the rest of
    // the filled area unchanged.
    glow.setColorAt(1, palette::withOpacity(palette::violet, 0));
    painter.fillRect(QRectF(QPointF(0, 0), size), glow);
}

void paintGridLines(QPainter& painter, const QSizeF& size, double phase)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette::withOpacity(palette::blue, 0.18), 1));
    const double o = gridOffset(phase);
    for (double x : gridLinePositions(o, size.width()))
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    for (double y : gridLinePositions(o, size.height()))
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    painter.restore();
}

void paintStudioLightLayer(QPainter& painter, const QSizeF& size)
{
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(kStudioFill));
    QRadialGradient light(QPointF(size.width() / 2, size.height() / 2), 0.9 * shortestSide(size));
    light.setColorAt(0, palette::withOpacity(palette::white, 0.22));
    // This stop makes the light fall fast and then slowly: with a shortest side of 500 the radius
    // is 450, and opacity drops from 0.22 to 0.04 within the first 180.
    light.setColorAt(0.4, palette::withOpacity(palette::white, 0.04));
    light.setColorAt(1, palette::withOpacity(palette::white, 0));
    painter.fillRect(QRectF(QPointF(0, 0), size), light);
}

void paintVignetteLayer(QPainter& painter, const QSizeF& size)
{
    QRadialGradient vignette(QPointF(size.width() / 2, size.height() / 2), 1.2 * shortestSide(size));
    vignette.setColorAt(0, Qt::transparent);
    // The second transparent stop keeps the middle clear. On a 1600 by 900 stage the radius is
    // 1080, so darkening starts 648 from the centre: the left and right edges get it, the middle
    // of the top edge, 450 away, does not.
    vignette.setColorAt(0.6, Qt::transparent);
    vignette.setColorAt(1, palette::color(palette::stageVignette));
    painter.fillRect(QRectF(QPointF(0, 0), size), vignette);
}

}  // namespace

void paintGradientBackdrop(QPainter& painter, const QSizeF& size, double phase)
{
    // From alignment (s, -1) to (-s, 1): the axis swings left and right once a cycle.
    const double s = gradientSwing(wrapped(phase));
    const double w = size.width(), h = size.height();
    // The axis passes through the centre for every s. With w = 800 and s = 0.5 it runs from x =
    // 600 at the top to x = 200 at the bottom; s = 0 makes it vertical.
    QLinearGradient gradient(QPointF(w / 2 * (1 + s), 0), QPointF(w / 2 * (1 - s), h));
    gradient.setColorAt(0, palette::color(palette::stageGradientStart));
    gradient.setColorAt(0.5, palette::color(palette::stageGradientMiddle));
    gradient.setColorAt(1, palette::color(palette::stageGradientEnd));
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
}

void paintHaloBackdrop(QPainter& painter, const QSizeF& size, double phase)
{
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(kHaloFill));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QPointF c(size.width() / 2, size.height() / 2);
    const auto radii = haloRingRadii(size);
    // The count is fixed, so haloRingRadii must supply at least eight radii. Each ring has its own
    // rotation and therefore needs its own sweep gradient.
    for (int i = 0; i < 8; ++i) {
        const QConicalGradient sweep
            = HaloRings::sweepGradient(c, haloRingRotation(i, wrapped(phase)), HaloRings::kHaloAlphas);
        painter.setPen(QPen(QBrush(sweep), 1.6));
        painter.drawEllipse(c, radii[i], radii[i]);
    }
    painter.restore();
}

void paintGridBackdrop(QPainter& painter, const QSizeF& size, double phase)
{
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(kGridFill));
    paintGridLines(painter, size, phase);
    // The glow goes on after the lines, so it tints them near the centre as well as the fill.
    paintGridGlow(painter, size);
}

void paintStudioLight(QPainter& painter, const QSizeF& size)
{
    paintStudioLightLayer(painter, size);
}

void paintReticle(QPainter& painter, const QSizeF& size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette::withOpacity(palette::white, 0.06), 1));
    for (const QLineF& line : thirdsLines(size))
        painter.drawLine(line);
    QPen bracket(palette::withOpacity(palette::white, 0.25), 2);
    bracket.setCapStyle(Qt::RoundCap);
    painter.setPen(bracket);
    for (const QLineF& line : reticleBrackets(size))
        painter.drawLine(line);
    painter.restore();
}

void paintVignette(QPainter& painter, const QSizeF& size)
{
    paintVignetteLayer(painter, size);
}

bool backdropAnimates(BgTreatment treatment)
{
    return treatment == BgTreatment::gradient || treatment == BgTreatment::frameA || treatment == BgTreatment::frameB;
}

int backdropFrameMs(BgTreatment treatment)
{
    // Still treatments get 33 as well, so this number does not tell whether a backdrop moves;
    // backdropAnimates does.
    return treatment == BgTreatment::gradient ? 99 : 33;
}

const QImage& BackdropPainter::cached(
    QImage& image, const QSizeF& logical, qreal dpr, void (*draw)(QPainter&, const QSizeF&))
{
    const QSize device = (logical * dpr).toSize();
    // Only size and pixel ratio decide whether the image is reused, so each image must stay with
    // one draw function whose result depends on nothing else.
    if (!cacheFits(image, device, dpr)) {
        image = QImage(device, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, so that draw can work in logical units.
        image.setDevicePixelRatio(dpr);
        // A new QImage has undefined contents, and translucent layers would blend with them.
        image.fill(Qt::transparent);
        QPainter p(&image);
        draw(p, logical);
    }
    return image;
}

void BackdropPainter::paint(QPainter& painter, const QSizeF& size, BgTreatment treatment, double phase, qreal dpr)
{
    const QRectF area(QPointF(0, 0), size);
    switch (treatment) {
    case BgTreatment::off:
        painter.fillRect(area, QColor::fromRgba(kOffFill));
        break;
    case BgTreatment::gradient:
        paintGradientBackdrop(painter, size, phase);
        break;
    case BgTreatment::aurora:
        break;
    case BgTreatment::solid:
        painter.fillRect(area, QColor::fromRgba(kSolidFill));
        break;
    case BgTreatment::frameA:
        halo_.paint(painter, size, phase, dpr);
        break;
    case BgTreatment::frameB:
        grid_.paint(painter, size, phase, dpr);
        break;
    case BgTreatment::studio:
        painter.drawImage(QPointF(0, 0), cached(studioLight_, size, dpr, paintStudioLightLayer));
        break;
    }
}

void BackdropPainter::paintVignette(QPainter& painter, const QSizeF& size, qreal dpr)
{
    painter.drawImage(QPointF(0, 0), cached(vignette_, size, dpr, paintVignetteLayer));
}

}  // namespace vorka
