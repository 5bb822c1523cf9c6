#pragma once

#include <QString>

namespace vorka {

// The seven stage backdrops.
enum class BgTreatment { off, gradient, aurora, solid, frameA, frameB, studio };

// The studio's look of the camera, held by the session controller for the life of
// the host screen (never stored).
struct StudioSettings {
    QString filterId = QStringLiteral("none");
    BgTreatment bgTreatment = BgTreatment::gradient;
    bool bgRemove = false;
    double chromaHue = 120.0;      // degrees, 0..360
    double chromaStrength = 0.72;  // 0..1
    bool mirror = false;
    double cornerRadius = 16.0;  // 0..60
    bool ruleOfThirds = false;

    bool operator==(const StudioSettings&) const = default;
};

}  // namespace vorka
