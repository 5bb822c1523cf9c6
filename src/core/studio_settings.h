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

// The commands that change the studio's look. The studio controls call them; the session
// controller carries them out (clamping each value) and announces the new look.
class StudioEditor {
public:
    virtual ~StudioEditor() = default;
    virtual void setFilterId(const QString& id) = 0;
    virtual void setBgTreatment(BgTreatment treatment) = 0;
    virtual void setBgRemove(bool on) = 0;
    virtual void setChromaHue(double hue) = 0;
    virtual void setChromaStrength(double strength) = 0;
    virtual void setMirror(bool on) = 0;
    virtual void setCornerRadius(double radius) = 0;
    virtual void setRuleOfThirds(bool on) = 0;
};

}  // namespace vorka
