#pragma once

#include "core/color_matrix_kernel.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>

namespace vorka::fixedpoint {

// The studio's usual colour pass in 16-bit fixed point: an opaque source, a filter whose
// colour rows ignore alpha and whose alpha row passes it through (every preset), and
// optionally a key that only makes alpha (buildChromaMatrix). Channel v is worked on as
// (v - 128) * 256, so a rounding multiply-high by a coefficient scaled by 2048 yields
// the product with four fractional bits; the bias of -128 is folded into the offsets.
struct FixedPass {
    bool keyed = false;
    bool mixesChannels = false;    // a colour row reads other channels (else only the diagonal)
    std::int16_t rows[3][3] = {};  // red, green, blue rows: coefficients on r, g, b
    std::int16_t offsets[3] = {};  // with 4 fractional bits
    std::int16_t keyRow[3] = {};
    std::int16_t keyOffset = 0;
};

// The fixed-point form of a pass, or nothing when the pass has another shape or its sums
// could leave the 16-bit range (the float kernels take those).
std::optional<FixedPass> makeFixedPass(const ColorPass& pass);

bool avx2Available();
bool avx512Available();  // AVX-512BW with VBMI byte permutes

// 16 pixels (AVX2) or 32 pixels (AVX-512) a step; a shorter tail goes through the same
// arithmetic in a padded block, so every pixel gets the same result wherever it lies.
void runAvx2(const quint32* src, quint32* dst, qsizetype count, const FixedPass& pass);
void runAvx512(const quint32* src, quint32* dst, qsizetype count, const FixedPass& pass);

}  // namespace vorka::fixedpoint
