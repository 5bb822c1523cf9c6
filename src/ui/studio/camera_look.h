#pragma once

#include "core/filters.h"
#include "core/studio_settings.h"

namespace vorka {

// How the camera picture is shown.
struct CameraLook {
    ColorMatrix filter = kIdentityMatrix;
    bool bgRemove = false;
    double chromaHue = 120.0;
    double chromaStrength = 0.72;
    bool mirror = false;
    double cornerRadius = 16.0;  // the effective clip radius, in logical pixels

    bool operator==(const CameraLook&) const = default;

    // The studio's look of the camera, clipped at the given radius.
    static CameraLook fromStudio(const StudioSettings& studio, double cornerRadius);
};

}  // namespace vorka
