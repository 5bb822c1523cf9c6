#pragma once

#include "core/filters.h"

#include <QtGlobal>

#include <array>
#include <optional>

namespace vorka {

// What the alpha byte of the source pixels means: `opaque` ignores it (RGB32 frames,
// whose fourth byte may be anything), `straight` reads it as non-premultiplied alpha.
enum class SourceAlpha { opaque, straight };

// One colour pass over 32-bit 0xAARRGGBB pixels: the optional key matrix, then the filter
// matrix, each on straight colour with its results clamped to 0..255, then premultiplied
// (the output is ARGB32_Premultiplied, ready for QPainter).
struct ColorPass {
    std::optional<ColorMatrix> key;
    ColorMatrix filter = kIdentityMatrix;
    SourceAlpha sourceAlpha = SourceAlpha::opaque;
};

// Shapes of a pass that the kernels take shortcuts for.
// The filter's colour rows ignore alpha and its alpha row passes alpha through (every preset).
bool filterKeepsAlphaApart(const ColorMatrix& filter);
// The key's colour rows are the identity, so it only makes alpha (buildChromaMatrix).
bool keyOnlyMakesAlpha(const ColorMatrix& key);

// The instruction sets the fast kernel can run with. From AVX2 on, the studio's usual
// passes (opaque frames, a preset filter, the chroma key) run in 16-bit fixed point;
// avx512 means AVX-512BW with VBMI byte permutes.
enum class KernelLevel { scalar, sse2, avx2, avx512 };

// The reference: double precision, one pixel at a time, rounding halves up.
void applyColorPassReference(const quint32* src, quint32* dst, qsizetype count, const ColorPass& pass);
// The reference's straight result for one pixel before rounding and premultiplication:
// red, green, blue and alpha, each clamped to 0..255.
std::array<double, 4> colorPassReferenceStraight(quint32 pixel, const ColorPass& pass);

// The fast kernel, with the best level this CPU offers. Alpha matches the reference to
// within one step, and each colour matches the reference's colour premultiplied by that
// alpha to within one step. src may equal dst (in-place).
void applyColorPass(const quint32* src, quint32* dst, qsizetype count, const ColorPass& pass);

// Rows of an image (strides in bytes); src may equal dst.
void applyColorPass(const uchar* src, qsizetype srcStride, uchar* dst, qsizetype dstStride, int width, int height,
    const ColorPass& pass);

// For tests and benchmarks: whether a level runs on this CPU, and the kernel at that level.
bool kernelLevelAvailable(KernelLevel level);
KernelLevel bestKernelLevel();
void applyColorPassAt(KernelLevel level, const quint32* src, quint32* dst, qsizetype count, const ColorPass& pass);

}  // namespace vorka
