#pragma once

#include "core/color_matrix_kernel.h"

#include <QRectF>
#include <QtGlobal>

#include <array>
#include <vector>

namespace vorka {

// 8-bit 4:2:0 pictures as video decoders give them: a full-size luma plane and chroma at
// half the width and height (rounded up), either in two planes (I420) or interleaved U, V
// in one (NV12). Chroma samples sit in the middle of their two by two luma pixels.
enum class YuvLayout { i420, nv12 };
// The colour matrix and range the planes were coded with.
enum class YuvMatrix { bt601, bt709 };
enum class YuvRange { limited, full };

// The planes of one picture; the memory belongs to the caller.
struct YuvPlanes {
    YuvLayout layout = YuvLayout::i420;
    YuvMatrix matrix = YuvMatrix::bt601;
    YuvRange range = YuvRange::limited;
    int width = 0;
    int height = 0;
    const quint8* y = nullptr;
    qsizetype yStride = 0;
    const quint8* u = nullptr;  // NV12: the interleaved chroma plane
    qsizetype uStride = 0;
    const quint8* v = nullptr;  // unused for NV12
    qsizetype vStride = 0;
};

// Red, green and blue on the 0..255 scale as an affine map of Y, U and V: rows red, green,
// blue; columns the coefficients on Y, U, V and an offset.
using YuvToRgb = std::array<double, 12>;
YuvToRgb yuvToRgb(YuvMatrix matrix, YuvRange range);

// Where a picture is written: width x height pixels of 0xAARRGGBB, premultiplied.
struct PixelTarget {
    uchar* pixels = nullptr;
    qsizetype stride = 0;  // bytes
    int width = 0;
    int height = 0;
};

// One picture made in one pass from the planes: the part `source` (in luma pixels, as the
// cover crop gives it) scaled to the target's size, mirrored left to right when asked, and
// coloured by the conversion and the pass's key and filter fused into one matrix; the
// colours are clamped once, after the filter. Scaling filters linearly, widening the filter
// by the factor when shrinking (so a shrunk picture is averaged, not sampled); edges repeat.
// The pass's source alpha is ignored (the planes are opaque). Alpha matches the reference to
// within one step, and each colour the reference's colour premultiplied by that alpha.
void composeYuv(
    const YuvPlanes& planes, const QRectF& source, bool mirror, const ColorPass& pass, const PixelTarget& target);

// The reference: double precision, with the same filter's exact weights. Straight red,
// green, blue and alpha of every target pixel (row by row, clamped to 0..255, not rounded),
// and those rounded and premultiplied as the fast pass writes them.
std::vector<std::array<double, 4>> composeYuvReferenceStraight(
    const YuvPlanes& planes, const QRectF& source, bool mirror, const ColorPass& pass, int width, int height);
void composeYuvReference(
    const YuvPlanes& planes, const QRectF& source, bool mirror, const ColorPass& pass, const PixelTarget& target);

// For tests and benchmarks: the fast pass at a kernel level (scalar, SSE2, AVX2; AVX-512
// runs the AVX2 code).
void composeYuvAt(KernelLevel level, const YuvPlanes& planes, const QRectF& source, bool mirror, const ColorPass& pass,
    const PixelTarget& target);

}  // namespace vorka
