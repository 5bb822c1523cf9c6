#pragma once

#include "core/studio_settings.h"
#include "ui/studio/grid_backdrop.h"
#include "ui/studio/halo_rings.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>

namespace vorka {

// The procedural layers of the studio stage. Each paints the whole area of the given
// size with the origin at the top left; phase is the stage animation's 0..1 value.
void paintGradientBackdrop(QPainter& painter, const QSizeF& size, double phase);
void paintHaloBackdrop(QPainter& painter, const QSizeF& size, double phase);
void paintGridBackdrop(QPainter& painter, const QSizeF& size, double phase);
void paintStudioLight(QPainter& painter, const QSizeF& size);
void paintReticle(QPainter& painter, const QSizeF& size);
void paintVignette(QPainter& painter, const QSizeF& size);

// Whether a backdrop changes with the phase (and so needs a repaint on every tick).
bool backdropAnimates(BgTreatment treatment);
// How often an animated backdrop is redrawn, in milliseconds (a whole number of the frame
// clock's ticks). The gradient's colours move by at most about one and a half steps per
// channel in 99 ms, and only at its corners, where its axis swings fastest: a drift the eye
// cannot tell from a smoother one at 10 frames a second. The halo's rings and the grid's
// lines have sharp edges that move and need 30.
int backdropFrameMs(BgTreatment treatment);

// Paints backdrops frame after frame, keeping what does not move (the grid's glow, the
// studio light, the vignette) in images sized for the device pixel ratio. Same pixels as
// the plain functions above.
class BackdropPainter {
public:
    // Every treatment but aurora, which is a widget of its own (it paints nothing here).
    void paint(QPainter& painter, const QSizeF& size, BgTreatment treatment, double phase, qreal dpr);
    void paintVignette(QPainter& painter, const QSizeF& size, qreal dpr);

private:
    const QImage& cached(QImage& image, const QSizeF& logical, qreal dpr, void (*draw)(QPainter&, const QSizeF&));

    HaloRings halo_;
    GridBackdrop grid_;
    QImage studioLight_;
    QImage vignette_;
};

}  // namespace vorka
