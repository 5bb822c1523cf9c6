/*
 * Turns 32-bit pixels into premultiplied ones through an optional key matrix and a filter matrix,
 * by the cheapest route that fits the pass. The applyColorPass overloads and applyColorPassAt
 * build a PassRunner, which condenses the matrices into a Plan, chooses a route from that plan and
 * the CPU level, and then runs it over one or more stretches of pixels. A key that changes colours
 * goes to the double-precision reference, an identity pass only sets alpha, and the rest run in
 * fixed point or in a float kernel. No pixel depends on its neighbours, so an image may be cut
 * into runs anywhere.
 */
#include "core/color_matrix_kernel.h"

#include "core/color_matrix_fixed.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
// Without this macro only the scalar float kernel is built, and kernelLevelAvailable refuses sse2.
#define VORKA_KERNEL_X86 1
#include <emmintrin.h>
#endif

namespace vorka {

namespace {

double clamp255(double v)
{
    return std::clamp(v, 0.0, 255.0);
}

// Floats of one pass, prepared once per call: the key reduces to its alpha row because
// its colour rows are the identity (buildChromaMatrix); other keys use the reference.
struct Plan {
    bool keyed = false;
    // Stays true without a key, so that PassRunner does not send an unkeyed pass to the reference.
    bool keyIsAlphaOnly = true;
    bool opaque = true;
    bool passThrough = false;  // identity filter, no key, opaque source: only set alpha
    // Every preset: colour rows ignore alpha and alpha passes unchanged, so the filter is a
    // 3 x 3 matrix with offsets and, without a key, an opaque picture stays opaque.
    bool simple = false;
    // Factors for r, g, b and a, then the offset; all zero when there is no key.
    float key[5] = {};
    float m[20] = {};
};

Plan makePlan(const ColorPass& pass)
{
    Plan plan;
    plan.keyed = pass.key.has_value();
    plan.opaque = pass.sourceAlpha == SourceAlpha::opaque;
    if (plan.keyed) {
        const ColorMatrix& k = *pass.key;
        plan.keyIsAlphaOnly = keyOnlyMakesAlpha(k);
        for (int i = 0; i < 5; ++i)
            plan.key[i] = float(k[15 + i]);
    }
    for (int i = 0; i < 20; ++i)
        plan.m[i] = float(pass.filter[i]);
    // An opaque source is required: with straight alpha even an identity filter still has to
    // premultiply the colours.
    plan.passThrough = !plan.keyed && plan.opaque && pass.filter == kIdentityMatrix;
    plan.simple = filterKeepsAlphaApart(pass.filter);
    if (plan.opaque && plan.keyed) {
        // Alpha is 255 before the key: its term is a constant.
        plan.key[4] += plan.key[3] * 255.f;
        // With an alpha factor of 1 and an offset of -100 the offset is now 155. scalarPixel still
        // adds k[3] * a, so a factor left in place would count alpha twice.
        plan.key[3] = 0;
    }
    return plan;
}

// The fast kernels' arithmetic for one pixel (loop tails and the portable build).
inline quint32 scalarPixel(quint32 p, const Plan& plan)
{
    const float b = float(p & 0xff), g = float((p >> 8) & 0xff), r = float((p >> 16) & 0xff);
    float a = plan.opaque ? 255.f : float(p >> 24);
    const float* k = plan.key;
    if (plan.keyed)
        a = std::clamp(k[0] * r + k[1] * g + k[2] * b + k[3] * a + k[4], 0.f, 255.f);
    const float* m = plan.m;
    // Colours are capped at 255 before premultiplying: 300 at alpha 128 must give 128, not 151.
    // The lower bound can wait until channel(), because scaling by a non-negative alpha keeps the
    // sign.
    const float r2 = std::min(m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4], 255.f);
    const float g2 = std::min(m[5] * r + m[6] * g + m[7] * b + m[8] * a + m[9], 255.f);
    const float b2 = std::min(m[10] * r + m[11] * g + m[12] * b + m[13] * a + m[14], 255.f);
    const float a2 = std::clamp(m[15] * r + m[16] * g + m[17] * b + m[18] * a + m[19], 0.f, 255.f);
    // Non-negative values: adding a half and truncating rounds (halves up).
    const float a8 = float(int(a2 + 0.5f));
    // Scales by the rounded alpha, the one that is stored, so no colour ends up above its own
    // alpha. A red of 200 at alpha 128 gives 100.39, stored as 100.
    const float scale = a8 * (1.f / 255.f);
    auto channel = [scale](float c) { return quint32(int(std::max(0.f, c * scale) + 0.5f)); };
    return (quint32(a8) << 24) | (channel(r2) << 16) | (channel(g2) << 8) | channel(b2);
}

void runScalar(const quint32* src, quint32* dst, qsizetype count, const Plan& plan)
{
    for (qsizetype i = 0; i < count; ++i)
        dst[i] = scalarPixel(src[i], plan);
}

// Each pixel is read before its place is written, so src may equal dst.
void runPassThrough(const quint32* src, quint32* dst, qsizetype count)
{
    qsizetype i = 0;
#if defined(VORKA_KERNEL_X86)
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(p, alpha));
    }
#endif
    for (; i < count; ++i)
        dst[i] = src[i] | 0xff000000u;
}

#if defined(VORKA_KERNEL_X86)

// The flags are fixed at compile time, which keeps their tests out of the pixel loop. They must
// agree with the plan: Simple skips the alpha column and the alpha row of the filter, and Opaque
// ignores both the source's alpha byte and the key's alpha factor. instantiate() picks the
// matching set.
template <bool Keyed, bool Opaque, bool Simple>
void sse2Kernel(const quint32* src, quint32* dst, qsizetype count, const Plan& plan)
{
    const __m128i low = _mm_set1_epi32(0xff);
    const __m128 c0 = _mm_setzero_ps(), c255 = _mm_set1_ps(255.f), inv255 = _mm_set1_ps(1.f / 255.f);
    __m128 k[5], m[20];
    for (int i = 0; i < 5; ++i)
        k[i] = _mm_set1_ps(plan.key[i]);
    for (int i = 0; i < 20; ++i)
        m[i] = _mm_set1_ps(plan.m[i]);
    // Here i is the index of a row's first coefficient (0, 5, 10 or 15), not a row number.
    auto row = [&](int i, __m128 r, __m128 g, __m128 b, __m128 a) {
        __m128 v = _mm_add_ps(m[i + 4], _mm_mul_ps(m[i], r));
        v = _mm_add_ps(v, _mm_mul_ps(m[i + 1], g));
        v = _mm_add_ps(v, _mm_mul_ps(m[i + 2], b));
        if constexpr (!Simple)
            v = _mm_add_ps(v, _mm_mul_ps(m[i + 3], a));
        return v;
    };
    qsizetype i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128 b = _mm_cvtepi32_ps(_mm_and_si128(p, low));
        const __m128 g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 8), low));
        const __m128 r = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 16), low));
        __m128 a = Opaque ? c255 : _mm_cvtepi32_ps(_mm_srli_epi32(p, 24));
        if constexpr (Keyed) {
            __m128 v = _mm_add_ps(k[4], _mm_mul_ps(k[0], r));
            v = _mm_add_ps(v, _mm_mul_ps(k[1], g));
            v = _mm_add_ps(v, _mm_mul_ps(k[2], b));
            if constexpr (!Opaque)
                v = _mm_add_ps(v, _mm_mul_ps(k[3], a));
            a = _mm_min_ps(_mm_max_ps(v, c0), c255);
        }
        // Only the upper bound is applied here. It has to come before the scaling, as in
        // scalarPixel, and it also keeps large values inside the range the integer conversion can
        // hold.
        __m128 r2 = _mm_min_ps(row(0, r, g, b, a), c255);
        __m128 g2 = _mm_min_ps(row(5, r, g, b, a), c255);
        __m128 b2 = _mm_min_ps(row(10, r, g, b, a), c255);
        __m128i a8;
        if constexpr (Simple && Opaque && !Keyed) {
            a8 = _mm_set1_epi32(255);  // opaque in, opaque out: nothing to premultiply
        } else {
            // With Simple the filter passes alpha through, and a is already within 0..255 from the
            // source byte or the key's clamp.
            const __m128 a2 = Simple ? a : _mm_min_ps(_mm_max_ps(row(15, r, g, b, a), c0), c255);
            // This conversion follows the CPU's rounding mode, by default nearest with halves to
            // even: 126.5 becomes 126 here, while scalarPixel makes it 127.
            a8 = _mm_cvtps_epi32(a2);
            const __m128 scale = _mm_mul_ps(_mm_cvtepi32_ps(a8), inv255);
            r2 = _mm_mul_ps(r2, scale);
            g2 = _mm_mul_ps(g2, scale);
            b2 = _mm_mul_ps(b2, scale);
        }
        // Negative channels turn into zero in the saturating packs.
        const __m128i ri = _mm_cvtps_epi32(r2);
        const __m128i gi = _mm_cvtps_epi32(g2);
        const __m128i bi = _mm_cvtps_epi32(b2);
        // The order b, r, g, a is deliberate: shifting x by 8 bytes then lines g up with b and a
        // up with r, so two interleaves restore the 0xAARRGGBB layout.
        const __m128i x = _mm_packus_epi16(_mm_packs_epi32(bi, ri), _mm_packs_epi32(gi, a8));  // b0-3 r0-3 g0-3 a0-3
        const __m128i y = _mm_unpacklo_epi8(x, _mm_srli_si128(x, 8));   // b g pairs, then r a pairs
        const __m128i z = _mm_unpacklo_epi16(y, _mm_srli_si128(y, 8));  // b g r a per pixel
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), z);
    }
    // The zero to three pixels left over go through the scalar code, which reads nothing past the
    // end of the run.
    runScalar(src + i, dst + i, count - i, plan);
}

#endif

using KernelFn = void (*)(const quint32*, quint32*, qsizetype, const Plan&);

// The kernel instantiated for the plan's shape.
template <template <bool, bool, bool> class Kernel> KernelFn instantiate(const Plan& plan)
{
    // The order must follow the index computed below: Keyed counts 4, Opaque 2 and Simple 1. An
    // opaque, unkeyed preset pass lands on entry 3, Kernel<false, true, true>.
    static constexpr KernelFn table[8] = {Kernel<false, false, false>::run, Kernel<false, false, true>::run,
        Kernel<false, true, false>::run, Kernel<false, true, true>::run, Kernel<true, false, false>::run,
        Kernel<true, false, true>::run, Kernel<true, true, false>::run, Kernel<true, true, true>::run};
    return table[(plan.keyed ? 4 : 0) + (plan.opaque ? 2 : 0) + (plan.simple ? 1 : 0)];
}

#if defined(VORKA_KERNEL_X86)
// instantiate() takes a class template, so this wraps the function template sse2Kernel.
template <bool K, bool O, bool S> struct Sse2 {
    static void run(const quint32* src, quint32* dst, qsizetype count, const Plan& plan)
    {
        sse2Kernel<K, O, S>(src, dst, count, plan);
    }
};
#endif

// The float kernels: every level from SSE2 on takes the SSE2 one (the wider levels run the
// studio's passes in fixed point and leave only the rare others to it).
KernelFn pickKernel(KernelLevel level, const Plan& plan)
{
#if defined(VORKA_KERNEL_X86)
    // AVX2 and AVX-512 levels arrive here too, when makeFixedPass has declined the pass.
    if (level != KernelLevel::scalar)
        return instantiate<Sse2>(plan);
#endif
    Q_UNUSED(level);
    return runScalar;
}

// The route of one pass, chosen once and then run over any number of pixel runs.
class PassRunner {
public:
    // The order of the tests matters. The key's shape comes first because a Plan keeps only the
    // key's alpha row, so every other route would lose its colour rows. The level test relies on
    // KernelLevel being declared from slowest to fastest, and it stops makeFixedPass from being
    // called below AVX2.
    PassRunner(KernelLevel level, const ColorPass& pass)
        : pass_(pass)
        , plan_(makePlan(pass))
    {
        if (!plan_.keyIsAlphaOnly) {
            route_ = Route::reference;
        } else if (plan_.passThrough) {
            route_ = Route::passThrough;
        } else if (level >= KernelLevel::avx2 && (fixed_ = fixedpoint::makeFixedPass(pass))) {
            route_ = level == KernelLevel::avx512 ? Route::fixedAvx512 : Route::fixedAvx2;
        } else {
            route_ = Route::floatKernel;
            floatKernel_ = pickKernel(level, plan_);
        }
    }

    void operator()(const quint32* src, quint32* dst, qsizetype count) const
    {
        switch (route_) {
        case Route::reference:
            applyColorPassReference(src, dst, count, pass_);
            break;
        case Route::passThrough:
            runPassThrough(src, dst, count);
            break;
        case Route::fixedAvx2:
            fixedpoint::runAvx2(src, dst, count, *fixed_);
            break;
        case Route::fixedAvx512:
            fixedpoint::runAvx512(src, dst, count, *fixed_);
            break;
        case Route::floatKernel:
            floatKernel_(src, dst, count, plan_);
            break;
        }
    }

private:
    enum class Route { reference, passThrough, fixedAvx2, fixedAvx512, floatKernel };
    // Held by reference, and read again on the reference route, so the caller's pass must outlive
    // the runner.
    const ColorPass& pass_;
    Plan plan_;
    Route route_ = Route::reference;
    // Holds a value on the two fixed-point routes, which dereference it unchecked.
    std::optional<fixedpoint::FixedPass> fixed_;
    KernelFn floatKernel_ = nullptr;
};

}  // namespace

bool filterKeepsAlphaApart(const ColorMatrix& f)
{
    // Entries 3, 8 and 13 are the alpha factors of the red, green and blue rows. The offsets at 4,
    // 9 and 14 are free to take any value.
    const bool colourIgnoresAlpha = f[3] == 0 && f[8] == 0 && f[13] == 0;
    const bool alphaPasses = f[15] == 0 && f[16] == 0 && f[17] == 0 && f[18] == 1 && f[19] == 0;
    return colourIgnoresAlpha && alphaPasses;
}

bool keyOnlyMakesAlpha(const ColorMatrix& key)
{
    // Compares the three colour rows, 15 entries; the alpha row from 15 on may hold anything.
    return std::equal(key.begin(), key.begin() + 15, kIdentityMatrix.begin());
}

std::array<double, 4> colorPassReferenceStraight(quint32 pixel, const ColorPass& pass)
{
    auto apply = [](const ColorMatrix& m, const std::array<double, 4>& in) {
        std::array<double, 4> out;
        for (int row = 0; row < 4; ++row) {
            const double* c = &m[row * 5];
            out[row] = clamp255(c[0] * in[0] + c[1] * in[1] + c[2] * in[2] + c[3] * in[3] + c[4]);
        }
        return out;
    };
    const double alpha = pass.sourceAlpha == SourceAlpha::opaque ? 255.0 : double(pixel >> 24);
    std::array<double, 4> v = {double((pixel >> 16) & 0xff), double((pixel >> 8) & 0xff), double(pixel & 0xff), alpha};
    // The key's clamped result, including its new alpha, is the input of the filter.
    if (pass.key)
        v = apply(*pass.key, v);
    return apply(pass.filter, v);
}

void applyColorPassReference(const quint32* src, quint32* dst, qsizetype count, const ColorPass& pass)
{
    for (qsizetype i = 0; i < count; ++i) {
        const std::array<double, 4> out = colorPassReferenceStraight(src[i], pass);
        // Alpha is rounded first and the colours are premultiplied by the rounded value: 127.6
        // becomes 128, and a red of 200 then gives 100.
        const double a8 = std::floor(out[3] + 0.5);
        auto channel = [a8](double c) { return quint32(std::floor(c * a8 / 255.0 + 0.5)); };
        dst[i] = (quint32(a8) << 24) | (channel(out[0]) << 16) | (channel(out[1]) << 8) | channel(out[2]);
    }
}

bool kernelLevelAvailable(KernelLevel level)
{
    switch (level) {
    case KernelLevel::scalar:
        return true;
    case KernelLevel::sse2:
#if defined(VORKA_KERNEL_X86)
        return true;
#else
        return false;
#endif
    case KernelLevel::avx2:
        return fixedpoint::avx2Available();
    case KernelLevel::avx512:
        // Asks for AVX2 as well, so each level implies those below it.
        return kernelLevelAvailable(KernelLevel::avx2) && fixedpoint::avx512Available();
    }
    // Reached only by a value outside the enumerators.
    return false;
}

KernelLevel bestKernelLevel()
{
    // The CPU is probed on the first call only; initialising a local static is thread-safe.
    static const KernelLevel best = [] {
        for (KernelLevel level : {KernelLevel::avx512, KernelLevel::avx2, KernelLevel::sse2}) {
            if (kernelLevelAvailable(level))
                return level;
        }
        return KernelLevel::scalar;
    }();
    return best;
}

void applyColorPassAt(KernelLevel level, const quint32* src, quint32* dst, qsizetype count, const ColorPass& pass)
{
    // An unavailable level drops straight to scalar, not to the next lower one. The level only
    // steers the fixed-point and float routes; a colour-changing key or an identity pass takes its
    // own route at any level.
    PassRunner(kernelLevelAvailable(level) ? level : KernelLevel::scalar, pass)(src, dst, count);
}

void applyColorPass(const quint32* src, quint32* dst, qsizetype count, const ColorPass& pass)
{
    PassRunner(bestKernelLevel(), pass)(src, dst, count);
}

void applyColorPass(const uchar* src, qsizetype srcStride, uchar* dst, qsizetype dstStride, int width, int height,
    const ColorPass& pass)
{
    if (width <= 0 || height <= 0)
        return;
    // Built once for the whole image, so the matrices are not prepared again for every row.
    const PassRunner runner(bestKernelLevel(), pass);
    const qsizetype rowBytes = qsizetype(width) * qsizetype(sizeof(quint32));
    if (srcStride == rowBytes && dstStride == rowBytes) {
        // Rows without padding are one run: no short run at the end of every row.
        runner(reinterpret_cast<const quint32*>(src), reinterpret_cast<quint32*>(dst), rowBytes / 4 * height);
        return;
    }
    // Only width pixels of each row are written, so padding in dst keeps its content.
    for (int y = 0; y < height; ++y) {
        runner(reinterpret_cast<const quint32*>(src + y * srcStride), reinterpret_cast<quint32*>(dst + y * dstStride),
            width);
    }
}

}  // namespace vorka
