/*
 * Holds the camera's colour presets, finds them by id, names them in the interface language and
 * computes the chroma-key matrix. The presets sit in one static table, so the span, pointers and
 * references handed out stay valid while the program runs. Lookups compare ids exactly, including
 * case. buildChromaMatrix doesn't use the table: it makes a new matrix from a hue and a strength.
 */
#include "core/filters.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace vorka {

namespace {

CamFilter makeFilter(const char* id, const char* label, const char* icon, const ColorMatrix& matrix)
{
    return CamFilter {QString::fromLatin1(id), QString::fromLatin1(label), QString::fromLatin1(icon), matrix};
}

const std::array<CamFilter, 9>& presets()
{
    // clang-format off
    static const std::array<CamFilter, 9> list = {
        makeFilter("none", "Original", "filter_b_and_w_outlined", kIdentityMatrix),
        makeFilter("vivid", "Vivid", "auto_awesome", {
            1.25, 0, 0, 0, -12,
            0, 1.2, 0, 0, -8,
            0, 0, 1.25, 0, -10,
            0, 0, 0, 1, 0}),
        makeFilter("cool", "Cool", "ac_unit", {
            0.9, 0, 0, 0, 0,
            0, 0.95, 0, 0, 0,
            0, 0, 1.15, 0, 10,
            0, 0, 0, 1, 0}),
        makeFilter("warm", "Warm", "wb_sunny_outlined", {
            1.18, 0, 0, 0, 8,
            0, 1.05, 0, 0, 4,
            0, 0, 0.85, 0, -4,
            0, 0, 0, 1, 0}),
        makeFilter("sepia", "Sepia", "camera_roll", {
            0.393, 0.769, 0.189, 0, 0,
            0.349, 0.686, 0.168, 0, 0,
            0.272, 0.534, 0.131, 0, 0,
            0, 0, 0, 1, 0}),
        makeFilter("mono", "Mono", "filter_b_and_w", {
            0.33, 0.33, 0.33, 0, 0,
            0.33, 0.33, 0.33, 0, 0,
            0.33, 0.33, 0.33, 0, 0,
            0, 0, 0, 1, 0}),
        makeFilter("vintage", "Vintage", "movie_filter_outlined", {
            0.62, 0.32, 0.07, 0, 22,
            0.16, 0.78, 0.05, 0, 14,
            0.16, 0.25, 0.48, 0, 6,
            0, 0, 0, 1, 0}),
        makeFilter("noir", "Noir", "nightlight_round", {
            0.4, 0.6, 0.1, 0, -18,
            0.35, 0.55, 0.1, 0, -18,
            0.35, 0.5, 0.2, 0, -18,
            0, 0, 0, 1, 0}),
        makeFilter("neon", "Neon", "electric_bolt", {
            1.3, -0.15, 0.15, 0, 0,
            -0.1, 1.25, -0.05, 0, 0,
            0.1, -0.1, 1.3, 0, 8,
            0, 0, 0, 1, 0}),
    };
    // clang-format on
    return list;
}

}  // namespace

std::span<const CamFilter> camFilters()
{
    return presets();
}

const CamFilter* findCamFilter(const QString& id)
{
    for (const CamFilter& filter : presets()) {
        if (filter.id == id)
            return &filter;
    }
    return nullptr;
}

const CamFilter& camFilterOrDefault(const QString& id)
{
    const CamFilter* found = findCamFilter(id);
    // The first preset carries the identity matrix, so an unknown id leaves the picture as it is.
    return found ? *found : presets().front();
}

QString filterDisplayName(const CamFilter& filter)
{
    static const std::array<std::pair<const char*, const char*>, 9> names = {{
        {"none", QT_TRANSLATE_NOOP("vorka::Filters", "Orijinal")},
        {"vivid", QT_TRANSLATE_NOOP("vorka::Filters", "Canli")},
        {"cool", QT_TRANSLATE_NOOP("vorka::Filters", "Soguk")},
        {"warm", QT_TRANSLATE_NOOP("vorka::Filters", "Sicak")},
        {"sepia", QT_TRANSLATE_NOOP("vorka::Filters", "Sepya")},
        {"mono", QT_TRANSLATE_NOOP("vorka::Filters", "Monokrom")},
        {"vintage", QT_TRANSLATE_NOOP("vorka::Filters", "Vintage")},
        {"noir", QT_TRANSLATE_NOOP("vorka::Filters", "Noir")},
        {"neon", QT_TRANSLATE_NOOP("vorka::Filters", "Neon")},
    }};
    // The ids must match those in presets(): a preset added there without a pair here shows its
    // English label in every language.
    for (const auto& [id, name] : names) {
        if (filter.id == QLatin1String(id))
            return QCoreApplication::translate("vorka::Filters", name);
    }
    return filter.label;
}

ColorMatrix buildChromaMatrix(double hue, double strength)
{
    // NaN counts as zero: a broken slider value must not poison the whole picture.
    const double s = std::isnan(strength) ? 0.0 : std::clamp(strength, 0.0, 1.0);
    // fmod keeps the sign of its input, so 750 becomes 30, while -30 stays -30 until the next step
    // lifts it to 330.
    double h = std::isfinite(hue) ? std::fmod(hue, 360.0) : 0.0;
    if (h < 0)
        h += 360.0;
    if (h >= 360.0)  // fmod of a tiny negative number can round up to 360
        h = 0.0;
    // k runs from 0.72 at strength 0 to 1.3 at strength 1, so strength 0 still lowers the alpha of
    // strongly key-coloured pixels.
    const double k = 0.58 * s + 0.72;

    double cR = -2 * k, cG = k, cB = k;  // red band: h < 60 or h >= 300
    // The circle is cut into thirds centred on 0, 120 and 240 degrees. A lower bound belongs to
    // its band: 60 is green, 180 is blue, 300 is red again.
    if (h >= 60 && h < 180) {
        cR = k;
        cG = -2 * k;
        cB = k;
    } else if (h >= 180 && h < 300) {
        cR = k;
        cG = k;
        cB = -2 * k;
    }
    // The three colour factors add up to zero, so greys keep an alpha set by the last two terms
    // alone. With a green key at strength 1, opaque grey gets 0.35 * 255 + 175 = 264.25, clamped
    // to 255, and pure green gets 264.25 - 2.6 * 255 = -398.75, clamped to 0.
    return {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, cR, cG, cB, 0.9 - 0.55 * s, 205 - 30 * s};
}

}  // namespace vorka
