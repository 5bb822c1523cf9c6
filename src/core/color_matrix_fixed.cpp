#include "core/color_matrix_fixed.h"

#include <array>
#include <cmath>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define VORKA_FIXED_X86 1
#include <immintrin.h>
#endif

namespace vorka::fixedpoint {

namespace {

constexpr double kCoefficientScale = 2048;
constexpr double kFractionScale = 16;
// Headroom below 32767 for the rounding of each product.
constexpr double kLargestSum = 32000;

// One row's coefficients on r, g and b and its offset (0..255 scale). The offset takes
// the bias of the worked values; the row is refused when a running sum could overflow.
bool encodeRow(const double* coefficients, double offset, std::int16_t (&out)[3], std::int16_t& outOffset)
{
    double biasedOffset = offset, reach = 0;
    for (int i = 0; i < 3; ++i) {
        const double c = coefficients[i];
        if (!std::isfinite(c) || std::abs(c) * kCoefficientScale > 32767)
            return false;
        out[i] = std::int16_t(std::lround(c * kCoefficientScale));
        biasedOffset += 128 * c;
        reach += 128 * std::abs(c);
    }
    if (!std::isfinite(biasedOffset) || (std::abs(biasedOffset) + reach) * kFractionScale > kLargestSum)
        return false;
    outOffset = std::int16_t(std::lround(biasedOffset * kFractionScale));
    return true;
}

}  // namespace

std::optional<FixedPass> makeFixedPass(const ColorPass& pass)
{
    const bool keyFits = !pass.key || keyOnlyMakesAlpha(*pass.key);
    if (pass.sourceAlpha != SourceAlpha::opaque || !filterKeepsAlphaApart(pass.filter) || !keyFits)
        return std::nullopt;
    const ColorMatrix& f = pass.filter;

    FixedPass fixed;
    fixed.keyed = pass.key.has_value();
    // Keyed colours are rounded by the premultiplication; the others by a half added here.
    const double rounding = fixed.keyed ? 0 : 0.5;
    for (int row = 0; row < 3; ++row) {
        const double* c = &f[row * 5];
        if (!encodeRow(c, c[4] + rounding, fixed.rows[row], fixed.offsets[row]))
            return std::nullopt;
        for (int column = 0; column < 3; ++column)
            fixed.mixesChannels = fixed.mixesChannels || (column != row && c[column] != 0);
    }
    if (fixed.keyed) {
        const ColorMatrix& k = *pass.key;
        // Alpha is 255 before the key, so its term joins the offset.
        if (!encodeRow(&k[15], k[18] * 255 + k[19] + 0.5, fixed.keyRow, fixed.keyOffset))
            return std::nullopt;
    }
    return fixed;
}

#if defined(VORKA_FIXED_X86)

// The shared arithmetic below is written once for both widths; it is always inlined into
// the functions built for AVX2 or AVX-512, so no vector crosses a call without them.
#pragma GCC diagnostic ignored "-Wpsabi"

#define VORKA_TARGET_AVX2 __attribute__((target("avx2")))
#define VORKA_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

using Bytes64 = std::array<std::uint8_t, 64>;
constexpr std::uint8_t kZeroByte = 0x80;  // a byte shuffle writes zero for this index

// AVX2, 16 pixels a step. Byte shuffles stay inside 128-bit lanes, so the planes hold
// pixels 0-3 and 8-11 in the low lane and 4-7 and 12-15 in the high one; the packs and
// unpacks on the way out undo exactly that order.
struct Avx2 {
    using Vec = __m256i;
    static constexpr int kPixels = 16;
    struct Planes {
        Vec r, g, b;
    };

    // Per lane: the high bytes of words 0-3 take blue of pixels 0-3, words 4-7 green.
    static constexpr Bytes64 kBlueGreen = [] {
        Bytes64 t {};
        for (int w = 0; w < 16; ++w) {
            t[2 * w] = kZeroByte;
            t[2 * w + 1] = std::uint8_t((w % 8) < 4 ? 4 * (w % 4) : 4 * (w % 4) + 1);
        }
        return t;
    }();
    // Per lane: the high bytes of words 0-3 take red of pixels 0-3.
    static constexpr Bytes64 kRed = [] {
        Bytes64 t {};
        for (int w = 0; w < 16; ++w) {
            t[2 * w] = kZeroByte;
            t[2 * w + 1] = (w % 8) < 4 ? std::uint8_t(4 * (w % 4) + 2) : kZeroByte;
        }
        return t;
    }();

    VORKA_TARGET_AVX2 static Vec splat(std::int16_t v) { return _mm256_set1_epi16(v); }
    VORKA_TARGET_AVX2 static Vec zero() { return _mm256_setzero_si256(); }
    VORKA_TARGET_AVX2 static Vec mulRound(Vec a, Vec b) { return _mm256_mulhrs_epi16(a, b); }
    VORKA_TARGET_AVX2 static Vec add(Vec a, Vec b) { return _mm256_adds_epi16(a, b); }
    VORKA_TARGET_AVX2 static Vec min(Vec a, Vec b) { return _mm256_min_epi16(a, b); }
    VORKA_TARGET_AVX2 static Vec max(Vec a, Vec b) { return _mm256_max_epi16(a, b); }
    VORKA_TARGET_AVX2 static Vec dropFraction(Vec a) { return _mm256_srai_epi16(a, 4); }
    VORKA_TARGET_AVX2 static Vec shiftUp7(Vec a) { return _mm256_slli_epi16(a, 7); }

    VORKA_TARGET_AVX2 static Planes load(const quint32* src)
    {
        const Vec bias = _mm256_set1_epi8(char(0x80));
        const Vec blueGreen = _mm256_loadu_si256(reinterpret_cast<const Vec*>(kBlueGreen.data()));
        const Vec red = _mm256_loadu_si256(reinterpret_cast<const Vec*>(kRed.data()));
        const Vec p0 = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const Vec*>(src)), bias);
        const Vec p1 = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const Vec*>(src + 8)), bias);
        const Vec bg0 = _mm256_shuffle_epi8(p0, blueGreen), bg1 = _mm256_shuffle_epi8(p1, blueGreen);
        const Vec r0 = _mm256_shuffle_epi8(p0, red), r1 = _mm256_shuffle_epi8(p1, red);
        return {_mm256_unpacklo_epi64(r0, r1), _mm256_unpackhi_epi64(bg0, bg1), _mm256_unpacklo_epi64(bg0, bg1)};
    }

    // The saturating packs clamp every channel to 0..255.
    VORKA_TARGET_AVX2 static void store(quint32* dst, Vec b, Vec g, Vec r, Vec a)
    {
        const Vec br = _mm256_packus_epi16(b, r), ga = _mm256_packus_epi16(g, a);
        const Vec bg = _mm256_unpacklo_epi8(br, ga), ra = _mm256_unpackhi_epi8(br, ga);
        _mm256_storeu_si256(reinterpret_cast<Vec*>(dst), _mm256_unpacklo_epi16(bg, ra));
        _mm256_storeu_si256(reinterpret_cast<Vec*>(dst + 8), _mm256_unpackhi_epi16(bg, ra));
    }
};

// For AVX-512: the byte permute gathering one channel of 32 pixels into the high bytes of
// 32 words (the other bytes are zeroed by a mask).
constexpr Bytes64 planeIndex(int channel)
{
    Bytes64 t {};
    for (int j = 0; j < 32; ++j)
        t[2 * j + 1] = std::uint8_t(4 * j + channel);  // pixels 16-31 come from the second register
    return t;
}

// Output half h (pixels 16h..16h+15) from the packs: blue and green in the first
// register, red and alpha in the second, eight pixels per 128-bit lane.
constexpr Bytes64 interleaveIndex(int half)
{
    Bytes64 t {};
    for (int k = 0; k < 16; ++k) {
        const int j = 16 * half + k, lane = j / 8, word = j % 8;
        t[4 * k] = std::uint8_t(lane * 16 + word);
        t[4 * k + 1] = std::uint8_t(lane * 16 + 8 + word);
        t[4 * k + 2] = std::uint8_t(64 + lane * 16 + word);
        t[4 * k + 3] = std::uint8_t(64 + lane * 16 + 8 + word);
    }
    return t;
}

// AVX-512, 32 pixels a step, planes in pixel order: one two-register byte permute with
// zeroing gathers each channel into the high bytes of 32 words.
struct Avx512 {
    using Vec = __m512i;
    static constexpr int kPixels = 32;
    struct Planes {
        Vec r, g, b;
    };

    static constexpr Bytes64 kBlue = planeIndex(0), kGreen = planeIndex(1), kRed = planeIndex(2);
    static constexpr Bytes64 kLow = interleaveIndex(0), kHigh = interleaveIndex(1);

    VORKA_TARGET_AVX512 static Vec splat(std::int16_t v) { return _mm512_set1_epi16(v); }
    VORKA_TARGET_AVX512 static Vec zero() { return _mm512_setzero_si512(); }
    VORKA_TARGET_AVX512 static Vec mulRound(Vec a, Vec b) { return _mm512_mulhrs_epi16(a, b); }
    VORKA_TARGET_AVX512 static Vec add(Vec a, Vec b) { return _mm512_adds_epi16(a, b); }
    VORKA_TARGET_AVX512 static Vec min(Vec a, Vec b) { return _mm512_min_epi16(a, b); }
    VORKA_TARGET_AVX512 static Vec max(Vec a, Vec b) { return _mm512_max_epi16(a, b); }
    VORKA_TARGET_AVX512 static Vec dropFraction(Vec a) { return _mm512_srai_epi16(a, 4); }
    VORKA_TARGET_AVX512 static Vec shiftUp7(Vec a) { return _mm512_slli_epi16(a, 7); }

    VORKA_TARGET_AVX512 static Planes load(const quint32* src)
    {
        const __mmask64 highBytes = 0xaaaaaaaaaaaaaaaaull;
        const Vec bias = _mm512_set1_epi8(char(0x80));
        const Vec p0 = _mm512_xor_si512(_mm512_loadu_si512(src), bias);
        const Vec p1 = _mm512_xor_si512(_mm512_loadu_si512(src + 16), bias);
        auto plane = [&](const Bytes64& index) VORKA_TARGET_AVX512 {
            return _mm512_maskz_permutex2var_epi8(highBytes, p0, _mm512_loadu_si512(index.data()), p1);
        };
        return {plane(kRed), plane(kGreen), plane(kBlue)};
    }

    VORKA_TARGET_AVX512 static void store(quint32* dst, Vec b, Vec g, Vec r, Vec a)
    {
        const Vec bg = _mm512_packus_epi16(b, g), ra = _mm512_packus_epi16(r, a);
        _mm512_storeu_si512(dst, _mm512_permutex2var_epi8(bg, _mm512_loadu_si512(kLow.data()), ra));
        _mm512_storeu_si512(dst + 16, _mm512_permutex2var_epi8(bg, _mm512_loadu_si512(kHigh.data()), ra));
    }
};

template <class V> struct Constants {
    typename V::Vec rows[3][3], offsets[3], keyRow[3], keyOffset, max255, max255Fraction, scaleOf255;
};

template <class V> [[gnu::always_inline]] inline Constants<V> constantsOf(const FixedPass& pass)
{
    Constants<V> k;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            k.rows[row][column] = V::splat(pass.rows[row][column]);
        k.offsets[row] = V::splat(pass.offsets[row]);
        k.keyRow[row] = V::splat(pass.keyRow[row]);
    }
    k.keyOffset = V::splat(pass.keyOffset);
    k.max255 = V::splat(255);
    k.max255Fraction = V::splat(255 * 16);
    // alpha * 128 times this, multiplied high and rounded, is alpha * 2048 / 255.
    k.scaleOf255 = V::splat(2056);
    return k;
}

// One output row: the offset plus the products with four fractional bits.
template <class V, bool MixesChannels>
[[gnu::always_inline]] inline typename V::Vec colourRow(const typename V::Planes& p, const Constants<V>& k, int row)
{
    if constexpr (!MixesChannels) {
        const typename V::Vec& own = row == 0 ? p.r : row == 1 ? p.g : p.b;
        return V::add(k.offsets[row], V::mulRound(own, k.rows[row][row]));
    } else {
        const typename V::Vec sum = V::add(k.offsets[row], V::mulRound(p.r, k.rows[row][0]));
        return V::add(V::add(sum, V::mulRound(p.g, k.rows[row][1])), V::mulRound(p.b, k.rows[row][2]));
    }
}

// Colour (four fractional bits, clamped to 255 here) times alpha / 255, rounded by the
// multiply. Negative colours stay negative and pack to zero.
template <class V>
[[gnu::always_inline]] inline typename V::Vec premultiply(
    typename V::Vec colour, typename V::Vec scale, const Constants<V>& k)
{
    return V::mulRound(V::min(colour, k.max255Fraction), scale);
}

template <class V, bool Keyed, bool MixesChannels>
[[gnu::always_inline]] inline void block(const quint32* src, quint32* dst, const Constants<V>& k)
{
    using Vec = typename V::Vec;
    const typename V::Planes p = V::load(src);
    const Vec r = colourRow<V, MixesChannels>(p, k, 0);
    const Vec g = colourRow<V, MixesChannels>(p, k, 1);
    const Vec b = colourRow<V, MixesChannels>(p, k, 2);
    if constexpr (!Keyed) {
        V::store(dst, V::dropFraction(b), V::dropFraction(g), V::dropFraction(r), k.max255);
    } else {
        Vec alpha = V::add(k.keyOffset, V::mulRound(p.r, k.keyRow[0]));
        alpha = V::add(V::add(alpha, V::mulRound(p.g, k.keyRow[1])), V::mulRound(p.b, k.keyRow[2]));
        alpha = V::min(V::max(V::dropFraction(alpha), V::zero()), k.max255);
        const Vec scale = V::mulRound(V::shiftUp7(alpha), k.scaleOf255);
        V::store(dst, premultiply<V>(b, scale, k), premultiply<V>(g, scale, k), premultiply<V>(r, scale, k), alpha);
    }
}

template <class V, bool Keyed, bool MixesChannels>
[[gnu::always_inline]] inline void runBlocks(const quint32* src, quint32* dst, qsizetype count, const FixedPass& pass)
{
    const Constants<V> k = constantsOf<V>(pass);
    qsizetype i = 0;
    for (; i + 2 * V::kPixels <= count; i += 2 * V::kPixels) {
        block<V, Keyed, MixesChannels>(src + i, dst + i, k);
        block<V, Keyed, MixesChannels>(src + i + V::kPixels, dst + i + V::kPixels, k);
    }
    for (; i + V::kPixels <= count; i += V::kPixels)
        block<V, Keyed, MixesChannels>(src + i, dst + i, k);
    if (i < count) {
        alignas(64) quint32 tail[V::kPixels] = {};
        const std::size_t bytes = std::size_t(count - i) * sizeof(quint32);
        std::memcpy(tail, src + i, bytes);
        block<V, Keyed, MixesChannels>(tail, tail, k);
        std::memcpy(dst + i, tail, bytes);
    }
}

template <bool Keyed, bool MixesChannels>
VORKA_TARGET_AVX2 void avx2Blocks(const quint32* src, quint32* dst, qsizetype count, const FixedPass& pass)
{
    runBlocks<Avx2, Keyed, MixesChannels>(src, dst, count, pass);
}

template <bool Keyed, bool MixesChannels>
VORKA_TARGET_AVX512 void avx512Blocks(const quint32* src, quint32* dst, qsizetype count, const FixedPass& pass)
{
    runBlocks<Avx512, Keyed, MixesChannels>(src, dst, count, pass);
}

}  // namespace

bool avx2Available()
{
    return __builtin_cpu_supports("avx2");
}

bool avx512Available()
{
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
}

void runAvx2(const quint32* src, quint32* dst, qsizetype count, const FixedPass& pass)
{
    if (pass.keyed)
        (pass.mixesChannels ? avx2Blocks<true, true> : avx2Blocks<true, false>)(src, dst, count, pass);
    else
        (pass.mixesChannels ? avx2Blocks<false, true> : avx2Blocks<false, false>)(src, dst, count, pass);
}

void runAvx512(const quint32* src, quint32* dst, qsizetype count, const FixedPass& pass)
{
    if (pass.keyed)
        (pass.mixesChannels ? avx512Blocks<true, true> : avx512Blocks<true, false>)(src, dst, count, pass);
    else
        (pass.mixesChannels ? avx512Blocks<false, true> : avx512Blocks<false, false>)(src, dst, count, pass);
}

#else

// Other compilers and CPUs: the float kernels do the work.
bool avx2Available()
{
    return false;
}

bool avx512Available()
{
    return false;
}

void runAvx2(const quint32*, quint32*, qsizetype, const FixedPass&) { }
void runAvx512(const quint32*, quint32*, qsizetype, const FixedPass&) { }

#endif

}  // namespace vorka::fixedpoint
