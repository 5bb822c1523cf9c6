#pragma once

#include <QString>

#include <array>
#include <span>

namespace vorka {

// A 4 x 5 colour matrix, row-major (rows red, green, blue, alpha; columns R, G, B, A
// coefficients and an offset on the 0..255 scale), applied to straight (not
// premultiplied) colour with every result clamped to 0..255.
using ColorMatrix = std::array<double, 20>;

// A named colour preset of the studio.
struct CamFilter {
    QString id;
    QString label;  // English display name
    QString icon;   // Material icon name
    ColorMatrix matrix;
};

inline constexpr ColorMatrix kIdentityMatrix = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

// The nine presets in the order the controls show them; the first is the default.
std::span<const CamFilter> camFilters();

// The preset with this id, or nullptr.
const CamFilter* findCamFilter(const QString& id);
// The preset with this id, falling back to the first ("none") for an unknown id.
const CamFilter& camFilterOrDefault(const QString& id);

// The name shown on a filter's chip, in the interface language (the English label for an
// id without a name of its own).
QString filterDisplayName(const CamFilter& filter);

// The chroma-key matrix for a key hue (degrees, any value) and strength (clamped to
// 0..1): colours pass unchanged, alpha drops where the key channel stands above the
// other two.
ColorMatrix buildChromaMatrix(double hue, double strength);

}  // namespace vorka
