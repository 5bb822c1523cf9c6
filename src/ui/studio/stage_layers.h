#pragma once

#include "core/studio_settings.h"
#include "ui/studio/stage_painters.h"
#include "ui/theme/aurora_background.h"

#include <QPointer>
#include <QWidget>

namespace vorka {

// The stage's backdrop for the current treatment and phase. Aurora is the shared
// animated background widget, created when first chosen. Takes no pointer input.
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    BgTreatment treatment_ = BgTreatment::gradient;
    double phase_ = 0;
    BackdropPainter painter_;
    QPointer<AuroraBackground> aurora_;
};

// The darkened stage edges. Takes no pointer input.
class Vignette : public QWidget {
    Q_OBJECT
public:
    explicit Vignette(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BackdropPainter painter_;
};

// The rule-of-thirds guide over the whole stage. Takes no pointer input.
class Reticle : public QWidget {
    Q_OBJECT
public:
    explicit Reticle(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vorka
