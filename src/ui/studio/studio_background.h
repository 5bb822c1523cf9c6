#pragma once

#include "core/studio_settings.h"
#include "ui/studio/stage_painters.h"
#include "ui/theme/aurora_background.h"

#include <QPointer>
#include <QWidget>

namespace vorka {

class Vignette;

// The stage's backdrop for the current treatment and phase, darkened at its edges. Aurora
// is the shared animated background widget, created when first chosen, with the vignette
// as a widget above it; every other treatment is composed with its vignette into one
// picture per phase, so a repaint of part of the stage (the camera's frame, 30 times a
// second) is a copy. Takes no pointer input.
class StudioBackground : public QWidget {
    Q_OBJECT
public:
    explicit StudioBackground(QWidget* parent = nullptr);

    void setTreatment(BgTreatment treatment);
    BgTreatment treatment() const { return treatment_; }
    // Repaints only when the picture depends on the phase.
    void setPhase(double phase);
    double phase() const { return phase_; }
    AuroraBackground* aurora() const { return aurora_; }
    // The backdrop with its vignette as one picture in this widget's device pixels, or
    // nullptr while child widgets draw it (aurora).
    bool cachesPicture() const { return treatment_ != BgTreatment::aurora; }
    const QImage* cachedPicture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QImage& picture();

    BgTreatment treatment_ = BgTreatment::gradient;
    double phase_ = 0;
    BackdropPainter painter_;
    QPointer<AuroraBackground> aurora_;
    Vignette* auroraVignette_ = nullptr;
    QImage picture_;
    bool pictureStale_ = true;
};

}  // namespace vorka
