#include "core/yuv_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
#define VORKA_YUV_X86 1
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define VORKA_YUV_AVX2 1
#include <immintrin.h>
#define VORKA_TARGET_AVX2 __attribute__((target("avx2")))
#endif

namespace vorka {

namespace {

// ---- The scaling filter: a triangle as wide as the scale when shrinking (each output
// pixel averages the source pixels it covers), plain linear interpolation when enlarging.

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
// Lines between the two filter directions hold values times 64 (six fractional bits).
constexpr int kLineShift = 8;  // 14 weight bits down to 6 fractional bits
constexpr float kToValue = 1.f / float(1 << (kWeightBits + kWeightBits - kLineShift));

// The weights of one axis: output i reads `count` source samples from start[i].
struct AxisTaps {
    int count = 0;
    std::vector<int> start;
    std::vector<double> weights;      // count per output, summing to 1
    std::vector<std::int16_t> fixed;  // the same with kWeightBits fractional bits, summing to exactly 1
    int end() const                   // one past the last sample any output reads
    {
        int last = 0;
        for (int s : start)
            last = std::max(last, s + count);
        return last;
    }
};

// samples: the source's length; from, span: the part shown, in samples; outputs: the
// target's length. Sample s covers s..s+1; indices outside the source repeat its edge.
AxisTaps makeAxisTaps(int samples, double from, double span, int outputs, bool mirror)
{
    const double step = span / outputs;
    const double support = std::max(1.0, step);
    std::vector<std::vector<double>> perOutput(static_cast<std::size_t>(outputs));
    AxisTaps taps;
    taps.start.resize(std::size_t(outputs));
    for (int i = 0; i < outputs; ++i) {
        const int o = mirror ? outputs - 1 - i : i;
        const double centre = from + (o + 0.5) * step - 0.5;  // in sample indices
        const int first = int(std::floor(centre - support)), last = int(std::ceil(centre + support));
        const int lo = std::clamp(first, 0, samples - 1);
        std::vector<double>& w = perOutput[std::size_t(i)];
        w.assign(std::size_t(std::clamp(last, 0, samples - 1) - lo + 1), 0.0);
        double sum = 0;
        for (int s = first; s <= last; ++s) {
            const double weight = 1 - std::abs(s - centre) / support;
            if (weight <= 0)
                continue;
            w[std::size_t(std::clamp(s, 0, samples - 1) - lo)] += weight;
            sum += weight;
        }
        for (double& weight : w)
            weight /= sum;
        // Zero weights at either end take no tap.
        int begin = 0, stop = int(w.size());
        while (begin < stop - 1 && w[std::size_t(begin)] == 0)
            ++begin;
        while (stop > begin + 1 && w[std::size_t(stop - 1)] == 0)
            --stop;
        w = std::vector<double>(w.begin() + begin, w.begin() + stop);
        taps.start[std::size_t(i)] = lo + begin;
        taps.count = std::max(taps.count, int(w.size()));
    }
    taps.weights.assign(std::size_t(outputs * taps.count), 0.0);
    taps.fixed.assign(taps.weights.size(), 0);
    for (int i = 0; i < outputs; ++i) {
        const std::vector<double>& w = perOutput[std::size_t(i)];
        double* weights = &taps.weights[std::size_t(i * taps.count)];
        std::int16_t* fixed = &taps.fixed[std::size_t(i * taps.count)];
        int sum = 0, largest = 0;
        for (std::size_t t = 0; t < w.size(); ++t) {
            weights[t] = w[t];
            fixed[t] = std::int16_t(std::lround(w[t] * kWeightOne));
            sum += fixed[t];
            if (fixed[t] > fixed[largest])
                largest = int(t);
        }
        fixed[largest] = std::int16_t(fixed[largest] + kWeightOne - sum);
    }
    return taps;
}

// The four axes of one picture: luma and chroma, rows and columns.
struct Filter {
    AxisTaps lumaRows, lumaColumns, chromaRows, chromaColumns;
};

int chromaLength(int length)
{
    return (length + 1) / 2;
}

Filter makeFilter(const YuvPlanes& planes, const QRectF& source, bool mirror, int width, int height)
{
    Filter f;
    f.lumaRows = makeAxisTaps(planes.height, source.top(), source.height(), height, false);
    f.lumaColumns = makeAxisTaps(planes.width, source.left(), source.width(), width, mirror);
    f.chromaRows = makeAxisTaps(chromaLength(planes.height), source.top() / 2, source.height() / 2, height, false);
    f.chromaColumns = makeAxisTaps(chromaLength(planes.width), source.left() / 2, source.width() / 2, width, mirror);
    return f;
}

// The filter of the last picture shape this thread composed. A camera keeps its size and its
// place on the stage for many frames, and building the taps costs about a fifth of a frame.
std::shared_ptr<const Filter> cachedFilter(
    const YuvPlanes& planes, const QRectF& source, bool mirror, int width, int height)
{
    struct Shape {
        int planeWidth, planeHeight;
        double left, top, spanX, spanY;
        bool mirror;
        int width, height;
        bool operator==(const Shape&) const = default;
    };
    thread_local Shape lastShape {};
    thread_local std::shared_ptr<const Filter> lastFilter;
    const Shape shape {planes.width, planes.height, source.left(), source.top(), source.width(), source.height(),
        mirror, width, height};
    if (!lastFilter || !(shape == lastShape)) {
        lastFilter = std::make_shared<const Filter>(makeFilter(planes, source, mirror, width, height));
        lastShape = shape;
    }
    return lastFilter;
}

// ---- Colour: the conversion, the key and the filter as affine maps of Y, U and V.

// An affine map of Y, U, V: rows of four (three coefficients and an offset).
struct Affine {
    double rows[4][4] = {};
};

// For the fast pass: a filter whose colour rows ignore alpha and pass it through, and a key
// that only makes alpha (every preset and buildChromaMatrix); the reference takes the rest.
bool fastPassFits(const ColorPass& pass)
{
    return filterKeepsAlphaApart(pass.filter) && (!pass.key || keyOnlyMakesAlpha(*pass.key));
}

// The fused colour of the fast pass: rows red, green, blue of the filter after the
// conversion, and the key's alpha row after the conversion (alpha 255 before the key).
Affine fuseColour(const YuvPlanes& planes, const ColorPass& pass)
{
    const YuvToRgb c = yuvToRgb(planes.matrix, planes.range);
    Affine fused;
    auto afterConversion = [&c](const double* row, double constant) {
        std::array<double, 4> out {};
        for (int column = 0; column < 4; ++column) {
            for (int k = 0; k < 3; ++k)
                out[std::size_t(column)] += row[k] * c[std::size_t(k * 4 + column)];
        }
        out[3] += constant;
        return out;
    };
    for (int row = 0; row < 3; ++row) {
        const double* f = &pass.filter[std::size_t(row * 5)];
        const auto out = afterConversion(f, f[4]);
        std::copy(out.begin(), out.end(), fused.rows[row]);
    }
    if (pass.key) {
        const double* k = &(*pass.key)[15];
        const auto out = afterConversion(k, k[3] * 255 + k[4]);
        std::copy(out.begin(), out.end(), fused.rows[3]);
    }
    return fused;
}

// ---- The fast pass, row by row: the source rows a target row reads are filtered into
// lines (luma, and interleaved U, V), then every target pixel filters its line columns and
// goes through the fused colour.

// Enough for shrinking by 30 times (the taps reach as far as the factor on either side).
constexpr int kMaxRowTaps = 64;
constexpr double kLargestShrink = 30;

struct RowTaps {
    const quint8* rows[kMaxRowTaps];
    std::int16_t weights[kMaxRowTaps];
    int count = 0;
};

// The source rows (non-zero weights only) of target row y on one axis of one plane.
RowTaps rowTaps(const AxisTaps& taps, int y, const quint8* plane, qsizetype stride)
{
    RowTaps out;
    for (int t = 0; t < taps.count; ++t) {
        const std::int16_t w = taps.fixed[std::size_t(y * taps.count + t)];
        if (w == 0)
            continue;
        out.rows[out.count] = plane + (taps.start[std::size_t(y)] + t) * stride;
        out.weights[out.count] = w;
        ++out.count;
    }
    return out;
}

inline std::int16_t verticalSample(const RowTaps& taps, int column)
{
    int sum = 0;
    for (int t = 0; t < taps.count; ++t)
        sum += taps.weights[t] * taps.rows[t][column];
    return std::int16_t((sum + (1 << (kLineShift - 1))) >> kLineShift);
}

void verticalScalar(const RowTaps& taps, int from, int to, std::int16_t* line)
{
    for (int c = from; c < to; ++c)
        line[c] = verticalSample(taps, c);
}

#if defined(VORKA_YUV_X86)
// Eight columns a step: pairs of rows, unpacked to 16 bits and interleaved, multiplied and
// added with their pair of weights.
void verticalSse2(const RowTaps& taps, int from, int to, std::int16_t* line)
{
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi32(1 << (kLineShift - 1));
    int c = from;
    for (; c + 8 <= to; c += 8) {
        __m128i lo = half, hi = half;
        for (int t = 0; t < taps.count; t += 2) {
            const bool pair = t + 1 < taps.count;
            const __m128i a
                = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(taps.rows[t] + c)), zero);
            const __m128i b = pair
                ? _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(taps.rows[t + 1] + c)), zero)
                : zero;
            const __m128i w
                = _mm_set1_epi32(int(quint16(taps.weights[t])) | (pair ? int(taps.weights[t + 1]) << 16 : 0));
            lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
            hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + c),
            _mm_packs_epi32(_mm_srai_epi32(lo, kLineShift), _mm_srai_epi32(hi, kLineShift)));
    }
    verticalScalar(taps, c, to, line);
}
#endif

#if defined(VORKA_YUV_AVX2)
// Sixteen columns a step; the unpacks stay inside 128-bit lanes and the pack undoes them.
VORKA_TARGET_AVX2 void verticalAvx2(const RowTaps& taps, int from, int to, std::int16_t* line)
{
    const __m256i half = _mm256_set1_epi32(1 << (kLineShift - 1));
    int c = from;
    for (; c + 16 <= to; c += 16) {
        __m256i lo = half, hi = half;
        for (int t = 0; t < taps.count; t += 2) {
            const bool pair = t + 1 < taps.count;
            const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(taps.rows[t] + c)));
            const __m256i b = pair
                ? _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(taps.rows[t + 1] + c)))
                : _mm256_setzero_si256();
            const __m256i w
                = _mm256_set1_epi32(int(quint16(taps.weights[t])) | (pair ? int(taps.weights[t + 1]) << 16 : 0));
            lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
            hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + c),
            _mm256_packs_epi32(_mm256_srai_epi32(lo, kLineShift), _mm256_srai_epi32(hi, kLineShift)));
    }
    verticalScalar(taps, c, to, line);
}
#endif

using VerticalFn = void (*)(const RowTaps&, int, int, std::int16_t*);

// The colour of n target pixels from their Y, U, V (0..255 scale), written premultiplied.
struct Colour {
    float m[4][4] = {};
    bool keyed = false;
};

inline quint32 colourPixel(float y, float u, float v, const Colour& k)
{
    auto row = [&](int i) { return k.m[i][0] * y + k.m[i][1] * u + k.m[i][2] * v + k.m[i][3]; };
    const float a = k.keyed ? std::clamp(row(3), 0.f, 255.f) : 255.f;
    const float a8 = float(int(a + 0.5f));
    const float scale = a8 * (1.f / 255.f);
    auto channel = [scale](float c) { return quint32(int(std::clamp(c, 0.f, 255.f) * scale + 0.5f)); };
    return (quint32(a8) << 24) | (channel(row(0)) << 16) | (channel(row(1)) << 8) | channel(row(2));
}

void colourScalar(const float* y, const float* u, const float* v, int n, const Colour& k, quint32* out)
{
    for (int i = 0; i < n; ++i)
        out[i] = colourPixel(y[i], u[i], v[i], k);
}

#if defined(VORKA_YUV_X86)
void colourSse2(const float* yv, const float* uv, const float* vv, int n, const Colour& k, quint32* out)
{
    const __m128 c0 = _mm_setzero_ps(), c255 = _mm_set1_ps(255.f), inv255 = _mm_set1_ps(1.f / 255.f);
    __m128 m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = _mm_set1_ps(k.m[r][c]);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 y = _mm_loadu_ps(yv + i), u = _mm_loadu_ps(uv + i), v = _mm_loadu_ps(vv + i);
        auto row = [&](int r) {
            return _mm_add_ps(_mm_add_ps(m[r][3], _mm_mul_ps(m[r][0], y)),
                _mm_add_ps(_mm_mul_ps(m[r][1], u), _mm_mul_ps(m[r][2], v)));
        };
        __m128 r = _mm_min_ps(row(0), c255), g = _mm_min_ps(row(1), c255), b = _mm_min_ps(row(2), c255);
        __m128i a8 = _mm_set1_epi32(255);
        if (k.keyed) {
            a8 = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(row(3), c0), c255));
            const __m128 scale = _mm_mul_ps(_mm_cvtepi32_ps(a8), inv255);
            r = _mm_mul_ps(r, scale);
            g = _mm_mul_ps(g, scale);
            b = _mm_mul_ps(b, scale);
        }
        // Negative channels turn into zero in the saturating packs.
        const __m128i x = _mm_packus_epi16(_mm_packs_epi32(_mm_cvtps_epi32(b), _mm_cvtps_epi32(r)),
            _mm_packs_epi32(_mm_cvtps_epi32(g), a8));                  // b0-3 r0-3 g0-3 a0-3
        const __m128i p = _mm_unpacklo_epi8(x, _mm_srli_si128(x, 8));  // b g pairs, then r a pairs
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(p, _mm_srli_si128(p, 8)));
    }
    colourScalar(yv + i, uv + i, vv + i, n - i, k, out + i);
}
#endif

// The horizontal filter of one target row from its lines, in portable code.
void horizontalScalar(
    const Filter& f, const std::int16_t* luma, const std::int16_t* chroma, int width, float* y, float* u, float* v)
{
    const int lc = f.lumaColumns.count, cc = f.chromaColumns.count;
    for (int x = 0; x < width; ++x) {
        const std::int16_t* wl = &f.lumaColumns.fixed[std::size_t(x * lc)];
        const std::int16_t* l = luma + f.lumaColumns.start[std::size_t(x)];
        int sy = 0;
        for (int t = 0; t < lc; ++t)
            sy += wl[t] * l[t];
        const std::int16_t* wc = &f.chromaColumns.fixed[std::size_t(x * cc)];
        const std::int16_t* c = chroma + 2 * f.chromaColumns.start[std::size_t(x)];
        int su = 0, sv = 0;
        for (int t = 0; t < cc; ++t) {
            su += wc[t] * c[2 * t];
            sv += wc[t] * c[2 * t + 1];
        }
        y[x] = float(sy) * kToValue;
        u[x] = float(su) * kToValue;
        v[x] = float(sv) * kToValue;
    }
}

#if defined(VORKA_YUV_AVX2)
// The horizontal filter and the colour of eight target pixels a step. Each gather fetches
// a pair of neighbouring values per pixel: two luma taps, or the U and V of one chroma tap,
// multiplied and added with their weights in one step.
struct GatherTaps {
    int lumaPairs = 0, chromaTaps = 0;
    std::vector<std::int32_t> lumaIndex, chromaIndex;  // per block of 8: per pair (tap) 8 indices
    std::vector<std::int32_t> lumaWeights;             // per block, per pair: 8 weight pairs
    std::vector<std::int32_t> chromaWeights;           // per block, per tap: 8 weights (low half)
};

GatherTaps makeGatherTaps(const Filter& f, int blocks)
{
    GatherTaps g;
    const AxisTaps& l = f.lumaColumns;
    const AxisTaps& c = f.chromaColumns;
    const int width = int(l.start.size());
    g.lumaPairs = (l.count + 1) / 2;
    g.chromaTaps = c.count;
    g.lumaIndex.resize(std::size_t(blocks * g.lumaPairs * 8));
    g.lumaWeights.resize(g.lumaIndex.size());
    g.chromaIndex.resize(std::size_t(blocks * g.chromaTaps * 8));
    g.chromaWeights.resize(g.chromaIndex.size());
    for (int x = 0; x < blocks * 8; ++x) {
        const int from = std::min(x, width - 1);  // the padding repeats the last pixel
        const int block = x / 8, lane = x % 8;
        for (int p = 0; p < g.lumaPairs; ++p) {
            const int t = 2 * p;
            const std::size_t at = std::size_t((block * g.lumaPairs + p) * 8 + lane);
            g.lumaIndex[at] = l.start[std::size_t(from)] + t;
            const auto w0 = quint16(l.fixed[std::size_t(from * l.count + t)]);
            const auto w1 = t + 1 < l.count ? quint16(l.fixed[std::size_t(from * l.count + t + 1)]) : quint16(0);
            g.lumaWeights[at] = std::int32_t(quint32(w0) | quint32(w1) << 16);
        }
        for (int t = 0; t < g.chromaTaps; ++t) {
            const std::size_t at = std::size_t((block * g.chromaTaps + t) * 8 + lane);
            g.chromaIndex[at] = 2 * (c.start[std::size_t(from)] + t);
            g.chromaWeights[at] = std::int32_t(quint16(c.fixed[std::size_t(from * c.count + t)]));
        }
    }
    return g;
}

// The gather taps of the last filter, kept with it for as long as the filter is.
std::shared_ptr<const GatherTaps> cachedGatherTaps(const std::shared_ptr<const Filter>& filter, int blocks)
{
    thread_local std::shared_ptr<const Filter> lastFilter;
    thread_local std::shared_ptr<const GatherTaps> lastTaps;
    if (filter != lastFilter || !lastTaps) {
        lastTaps = std::make_shared<const GatherTaps>(makeGatherTaps(*filter, blocks));
        lastFilter = filter;
    }
    return lastTaps;
}

VORKA_TARGET_AVX2 void horizontalColourAvx2(const GatherTaps& g, const std::int16_t* luma, const std::int16_t* chroma,
    int blocks, const Colour& k, quint32* out)
{
    const __m256 c0 = _mm256_setzero_ps(), c255 = _mm256_set1_ps(255.f), inv255 = _mm256_set1_ps(1.f / 255.f);
    const __m256 toValue = _mm256_set1_ps(kToValue);
    // Per 128-bit lane, bytes b0-3 g0-3 r0-3 a0-3 into pixels.
    const __m256i interleave = _mm256_setr_epi8(
        0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    __m256 m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = _mm256_set1_ps(k.m[r][c]);
    const int* lumaBase = reinterpret_cast<const int*>(luma);
    const int* chromaBase = reinterpret_cast<const int*>(chroma);
    for (int block = 0; block < blocks; ++block) {
        __m256i sy = _mm256_setzero_si256(), su = sy, sv = sy;
        for (int p = 0; p < g.lumaPairs; ++p) {
            const std::size_t at = std::size_t((block * g.lumaPairs + p) * 8);
            const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&g.lumaIndex[at]));
            const __m256i values = _mm256_i32gather_epi32(lumaBase, index, 2);
            sy = _mm256_add_epi32(sy,
                _mm256_madd_epi16(values, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&g.lumaWeights[at]))));
        }
        for (int t = 0; t < g.chromaTaps; ++t) {
            const std::size_t at = std::size_t((block * g.chromaTaps + t) * 8);
            const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&g.chromaIndex[at]));
            const __m256i values = _mm256_i32gather_epi32(chromaBase, index, 2);
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&g.chromaWeights[at]));
            su = _mm256_add_epi32(su, _mm256_madd_epi16(values, w));
            sv = _mm256_add_epi32(sv, _mm256_madd_epi16(_mm256_srli_epi32(values, 16), w));
        }
        const __m256 y = _mm256_mul_ps(_mm256_cvtepi32_ps(sy), toValue);
        const __m256 u = _mm256_mul_ps(_mm256_cvtepi32_ps(su), toValue);
        const __m256 v = _mm256_mul_ps(_mm256_cvtepi32_ps(sv), toValue);
        auto row = [&](int r) VORKA_TARGET_AVX2 {
            return _mm256_add_ps(_mm256_add_ps(m[r][3], _mm256_mul_ps(m[r][0], y)),
                _mm256_add_ps(_mm256_mul_ps(m[r][1], u), _mm256_mul_ps(m[r][2], v)));
        };
        __m256 r = _mm256_min_ps(row(0), c255), gr = _mm256_min_ps(row(1), c255), b = _mm256_min_ps(row(2), c255);
        __m256i a8 = _mm256_set1_epi32(255);
        if (k.keyed) {
            a8 = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(row(3), c0), c255));
            const __m256 scale = _mm256_mul_ps(_mm256_cvtepi32_ps(a8), inv255);
            r = _mm256_mul_ps(r, scale);
            gr = _mm256_mul_ps(gr, scale);
            b = _mm256_mul_ps(b, scale);
        }
        const __m256i bg = _mm256_packs_epi32(_mm256_cvtps_epi32(b), _mm256_cvtps_epi32(gr));
        const __m256i ra = _mm256_packs_epi32(_mm256_cvtps_epi32(r), a8);
        const __m256i bytes = _mm256_shuffle_epi8(_mm256_packus_epi16(bg, ra), interleave);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + block * 8), bytes);
    }
}
#endif

// One call of the fast pass: the filter, the colour and the lines, then the rows.
class YuvPass {
public:
    YuvPass(KernelLevel level, const YuvPlanes& planes, const QRectF& source, bool mirror, const ColorPass& pass,
        const PixelTarget& target)
        : level_(level)
        , planes_(planes)
        , target_(target)
        , filter_(cachedFilter(planes, source, mirror, target.width, target.height))
    {
        const Affine fused = fuseColour(planes, pass);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                colour_.m[r][c] = float(fused.rows[r][c]);
        colour_.keyed = pass.key.has_value();
        // Two values of padding: a gather of a pair may read one past the last tap.
        luma_.assign(std::size_t(filter_->lumaColumns.end() + 2), 0);
        const int chromaEnd = filter_->chromaColumns.end();
        chroma_.assign(std::size_t(2 * chromaEnd + 2), 0);
        chromaPlane_.assign(std::size_t(2 * chromaEnd), 0);
        lumaFrom_ = *std::min_element(filter_->lumaColumns.start.begin(), filter_->lumaColumns.start.end());
        lumaTo_ = std::min(planes.width, filter_->lumaColumns.end());
        chromaFrom_ = *std::min_element(filter_->chromaColumns.start.begin(), filter_->chromaColumns.start.end());
        chromaTo_ = std::min(chromaLength(planes.width), chromaEnd);
        vertical_ = verticalScalar;
#if defined(VORKA_YUV_X86)
        if (level >= KernelLevel::sse2)
            vertical_ = verticalSse2;
#endif
#if defined(VORKA_YUV_AVX2)
        if (level >= KernelLevel::avx2) {
            vertical_ = verticalAvx2;
            blocks_ = (target.width + 7) / 8;
            gather_ = cachedGatherTaps(filter_, blocks_);
        }
#endif
        const std::size_t row = std::size_t(blocks_ * 8 + target.width);
        y_.assign(row, 0.f);
        u_.assign(row, 0.f);
        v_.assign(row, 0.f);
        pixels_.assign(row, 0);
    }

    void run()
    {
        for (int row = 0; row < target_.height; ++row)
            runRow(row);
    }

private:
    void verticalLines(int row)
    {
        vertical_(rowTaps(filter_->lumaRows, row, planes_.y, planes_.yStride), lumaFrom_, lumaTo_, luma_.data());
        if (planes_.layout == YuvLayout::nv12) {
            vertical_(rowTaps(filter_->chromaRows, row, planes_.u, planes_.uStride), 2 * chromaFrom_, 2 * chromaTo_,
                chroma_.data());
            return;
        }
        // Two planes: U into the chroma line, V beside it, then interleaved.
        std::int16_t* u = chromaPlane_.data();
        std::int16_t* v = chromaPlane_.data() + chromaPlane_.size() / 2;
        vertical_(rowTaps(filter_->chromaRows, row, planes_.u, planes_.uStride), chromaFrom_, chromaTo_, u);
        vertical_(rowTaps(filter_->chromaRows, row, planes_.v, planes_.vStride), chromaFrom_, chromaTo_, v);
        int c = chromaFrom_;
#if defined(VORKA_YUV_X86)
        for (; c + 8 <= chromaTo_; c += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + c));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + c));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(chroma_.data() + 2 * c), _mm_unpacklo_epi16(a, b));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(chroma_.data() + 2 * c + 8), _mm_unpackhi_epi16(a, b));
        }
#endif
        for (; c < chromaTo_; ++c) {
            chroma_[std::size_t(2 * c)] = u[c];
            chroma_[std::size_t(2 * c + 1)] = v[c];
        }
    }

    void runRow(int row)
    {
        verticalLines(row);
        auto* out = reinterpret_cast<quint32*>(target_.pixels + row * target_.stride);
#if defined(VORKA_YUV_AVX2)
        if (level_ >= KernelLevel::avx2) {
            horizontalColourAvx2(*gather_, luma_.data(), chroma_.data(), blocks_, colour_, pixels_.data());
            std::memcpy(out, pixels_.data(), std::size_t(target_.width) * sizeof(quint32));
            return;
        }
#endif
        horizontalScalar(*filter_, luma_.data(), chroma_.data(), target_.width, y_.data(), u_.data(), v_.data());
#if defined(VORKA_YUV_X86)
        if (level_ >= KernelLevel::sse2) {
            colourSse2(y_.data(), u_.data(), v_.data(), target_.width, colour_, out);
            return;
        }
#endif
        colourScalar(y_.data(), u_.data(), v_.data(), target_.width, colour_, out);
    }

    const KernelLevel level_;
    const YuvPlanes& planes_;
    const PixelTarget& target_;
    const std::shared_ptr<const Filter> filter_;
    Colour colour_;
    VerticalFn vertical_ = nullptr;
    int lumaFrom_ = 0, lumaTo_ = 0, chromaFrom_ = 0, chromaTo_ = 0;
    std::vector<std::int16_t> luma_, chroma_, chromaPlane_;
    std::vector<float> y_, u_, v_;
    std::vector<quint32> pixels_;
    int blocks_ = 0;
#if defined(VORKA_YUV_AVX2)
    std::shared_ptr<const GatherTaps> gather_;
#endif
};

bool drawable(const YuvPlanes& planes, const QRectF& source, const PixelTarget& target)
{
    return planes.width > 0 && planes.height > 0 && planes.y && planes.u
        && (planes.layout == YuvLayout::nv12 || planes.v) && target.pixels && target.width > 0 && target.height > 0
        && source.width() > 0 && source.height() > 0;
}

double sampleAxis(const AxisTaps& taps, int i, const auto& at)
{
    double sum = 0;
    for (int t = 0; t < taps.count; ++t) {
        const double w = taps.weights[std::size_t(i * taps.count + t)];
        if (w != 0)
            sum += w * at(taps.start[std::size_t(i)] + t);
    }
    return sum;
}

}  // namespace

YuvToRgb yuvToRgb(YuvMatrix matrix, YuvRange range)
{
    const double kr = matrix == YuvMatrix::bt709 ? 0.2126 : 0.299;
    const double kb = matrix == YuvMatrix::bt709 ? 0.0722 : 0.114;
    const double kg = 1 - kr - kb;
    const bool limited = range == YuvRange::limited;
    // Luma and chroma to 0..255 and -127.5..127.5 (limited: 16..235 and 16..240).
    const double ys = limited ? 255.0 / 219.0 : 1.0, yo = limited ? -16.0 * ys : 0.0;
    const double cs = limited ? 255.0 / 224.0 : 1.0;
    const double rv = 2 * (1 - kr) * cs, bu = 2 * (1 - kb) * cs;
    const double gu = -2 * kb * (1 - kb) / kg * cs, gv = -2 * kr * (1 - kr) / kg * cs;
    return {ys, 0, rv, yo - 128 * rv, ys, gu, gv, yo - 128 * (gu + gv), ys, bu, 0, yo - 128 * bu};
}

std::vector<std::array<double, 4>> composeYuvReferenceStraight(
    const YuvPlanes& planes, const QRectF& source, bool mirror, const ColorPass& pass, int width, int height)
{
    std::vector<std::array<double, 4>> out;
    if (width <= 0 || height <= 0 || planes.width <= 0 || planes.height <= 0 || source.isEmpty())
        return out;
    out.reserve(std::size_t(width * height));
    const Filter f = makeFilter(planes, source, mirror, width, height);
    const YuvToRgb c = yuvToRgb(planes.matrix, planes.range);
    const bool nv12 = planes.layout == YuvLayout::nv12;
    auto chromaAt = [&](int plane, int row, int column) {
        if (nv12)
            return double(planes.u[row * planes.uStride + 2 * column + plane]);
        return plane == 0 ? double(planes.u[row * planes.uStride + column])
                          : double(planes.v[row * planes.vStride + column]);
    };
    auto apply = [](const ColorMatrix& m, const std::array<double, 4>& in, bool clampColours) {
        std::array<double, 4> result;
        for (int row = 0; row < 4; ++row) {
            const double* k = &m[std::size_t(row * 5)];
            const double value = k[0] * in[0] + k[1] * in[1] + k[2] * in[2] + k[3] * in[3] + k[4];
            result[std::size_t(row)] = clampColours || row == 3 ? std::clamp(value, 0.0, 255.0) : value;
        }
        return result;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The filter over the source rows of each column it reads, then over the columns.
            const double luma = sampleAxis(f.lumaColumns, x, [&](int column) {
                return sampleAxis(
                    f.lumaRows, y, [&](int row) { return double(planes.y[row * planes.yStride + column]); });
            });
            double chroma[2];
            for (int plane = 0; plane < 2; ++plane) {
                chroma[plane] = sampleAxis(f.chromaColumns, x, [&](int column) {
                    return sampleAxis(f.chromaRows, y, [&](int row) { return chromaAt(plane, row, column); });
                });
            }
            std::array<double, 4> v {};
            for (int row = 0; row < 3; ++row) {
                const double* k = &c[std::size_t(row * 4)];
                v[std::size_t(row)] = k[0] * luma + k[1] * chroma[0] + k[2] * chroma[1] + k[3];
            }
            v[3] = 255;
            if (pass.key)
                v = apply(*pass.key, v, false);
            out.push_back(apply(pass.filter, v, true));
        }
    }
    return out;
}

void composeYuvReference(
    const YuvPlanes& planes, const QRectF& source, bool mirror, const ColorPass& pass, const PixelTarget& target)
{
    if (!drawable(planes, source, target))
        return;
    const auto straight = composeYuvReferenceStraight(planes, source, mirror, pass, target.width, target.height);
    for (int y = 0; y < target.height; ++y) {
        auto* out = reinterpret_cast<quint32*>(target.pixels + y * target.stride);
        for (int x = 0; x < target.width; ++x) {
            const std::array<double, 4>& p = straight[std::size_t(y * target.width + x)];
            const double a8 = std::floor(p[3] + 0.5);
            auto channel = [a8](double c) { return quint32(std::floor(c * a8 / 255.0 + 0.5)); };
            out[x] = (quint32(a8) << 24) | (channel(p[0]) << 16) | (channel(p[1]) << 8) | channel(p[2]);
        }
    }
}

void composeYuvAt(KernelLevel level, const YuvPlanes& planes, const QRectF& source, bool mirror, const ColorPass& pass,
    const PixelTarget& target)
{
    if (!drawable(planes, source, target))
        return;
    if (!fastPassFits(pass) || source.height() > kLargestShrink * target.height) {
        composeYuvReference(planes, source, mirror, pass, target);
        return;
    }
    YuvPass(kernelLevelAvailable(level) ? level : KernelLevel::scalar, planes, source, mirror, pass, target).run();
}

void composeYuv(
    const YuvPlanes& planes, const QRectF& source, bool mirror, const ColorPass& pass, const PixelTarget& target)
{
    composeYuvAt(bestKernelLevel(), planes, source, mirror, pass, target);
}

}  // namespace vorka
