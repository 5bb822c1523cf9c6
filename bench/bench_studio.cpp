// Costs of the studio's per-frame work: the fused colour kernel against its reference and
// a plain copy, the camera layer's compose-and-blit, each stage backdrop, and the stage's
// outlines and the frame's shadow.
#include "camera_picture.h"

#include "core/color_matrix_kernel.h"
#include "core/filters.h"
#include "link/video_renderer.h"
#include "ui/studio/camera_composer.h"
#include "ui/studio/nine_patch_shadow.h"
#include "ui/studio/stage_painters.h"
#include "ui/studio/studio_stage.h"
#include "ui/theme/aurora_background.h"
#include "ui/theme/rounded_outline.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

using namespace vorka;

namespace {

QImage cameraFrame(QSize size)
{
    return bench::cameraPicture(size);
}

class PushSource : public VideoSource {
public:
    void attachVideoSink(std::shared_ptr<FrameSink> sink) override { sink_ = std::move(sink); }
    void detachVideoSink() override { sink_.reset(); }
    void push(const QImage& frame) { sink_->push(frame); }

private:
    std::shared_ptr<FrameSink> sink_;
};

std::vector<quint32> randomPixels(std::size_t count)
{
    std::mt19937 random(7);
    std::vector<quint32> pixels(count);
    for (quint32& p : pixels)
        p = random() | 0xff000000u;
    return pixels;
}

void setPixelCounters(benchmark::State& state, qint64 pixels)
{
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * pixels * 4);
    // Inverted iteration-invariant rate of pixels x 1e-9: nanoseconds per pixel.
    state.counters["ns_per_px"] = benchmark::Counter(
        double(pixels) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

ColorPass keyedVivid()
{
    return ColorPass {buildChromaMatrix(120, 0.72), camFilterOrDefault("vivid").matrix, SourceAlpha::opaque};
}

ColorPass keyedSepia()
{
    return ColorPass {buildChromaMatrix(120, 0.72), camFilterOrDefault("sepia").matrix, SourceAlpha::opaque};
}

// range(0), range(1): width and height of the frame.
void BM_Copy(benchmark::State& state)
{
    const std::size_t n = std::size_t(state.range(0) * state.range(1));
    const std::vector<quint32> src = randomPixels(n);
    std::vector<quint32> dst(n);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), n * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    setPixelCounters(state, qint64(n));
}

// The fastest of several alternating timings of the kernel and of a copy of the same
// frame: both see the same machine load, so the ratio holds on a busy machine too.
template <class Kernel> double ratioToCopy(const Kernel& kernel, const quint32* src, quint32* dst, std::size_t n)
{
    using Clock = std::chrono::steady_clock;
    auto timeOf = [&](auto&& work) {
        const auto start = Clock::now();
        work();
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double kernelBest = 1e9, copyBest = 1e9;
    for (int round = 0; round < 40; ++round) {
        kernelBest = std::min(kernelBest, timeOf(kernel));
        copyBest = std::min(copyBest, timeOf([&] { std::memcpy(dst, src, n * 4); }));
    }
    return kernelBest / copyBest;
}

void runKernel(benchmark::State& state, const ColorPass& pass, int level)
{
    const std::size_t n = std::size_t(state.range(0) * state.range(1));
    const std::vector<quint32> src = randomPixels(n);
    std::vector<quint32> dst(n);
    auto kernel = [&] {
        if (level < 0)
            applyColorPassReference(src.data(), dst.data(), qsizetype(n), pass);
        else
            applyColorPassAt(KernelLevel(level), src.data(), dst.data(), qsizetype(n), pass);
    };
    for (auto _ : state) {
        kernel();
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    setPixelCounters(state, qint64(n));
    state.counters["x_copy"] = ratioToCopy(kernel, src.data(), dst.data(), n);
}

void BM_KernelKeyedVivid(benchmark::State& state)
{
    runKernel(state, keyedVivid(), int(bestKernelLevel()));
}
void BM_KernelKeyedVividAvx2(benchmark::State& state)
{
    runKernel(state, keyedVivid(), int(KernelLevel::avx2));
}
// The costliest pass the app makes: the key with a filter that mixes channels.
void BM_KernelKeyedSepia(benchmark::State& state)
{
    runKernel(state, keyedSepia(), int(bestKernelLevel()));
}
void BM_KernelKeyedSepiaAvx2(benchmark::State& state)
{
    runKernel(state, keyedSepia(), int(KernelLevel::avx2));
}
void BM_KernelKeyedVividSse2(benchmark::State& state)
{
    runKernel(state, keyedVivid(), int(KernelLevel::sse2));
}
void BM_KernelKeyedVividScalar(benchmark::State& state)
{
    runKernel(state, keyedVivid(), int(KernelLevel::scalar));
}
void BM_KernelSepiaNoKey(benchmark::State& state)
{
    runKernel(state, ColorPass {std::nullopt, camFilterOrDefault("sepia").matrix, SourceAlpha::opaque},
        int(bestKernelLevel()));
}
void BM_KernelOriginal(benchmark::State& state)
{
    runKernel(state, ColorPass {}, int(bestKernelLevel()));
}
void BM_KernelReference(benchmark::State& state)
{
    runKernel(state, keyedVivid(), -1);
}

// Wall-clock time (Qt spreads large fills over its thread pool, which CPU time of the
// main thread misses) and the minimum over repetitions, which a busy machine disturbs least.
double minimumOf(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}
#define MEASURED ->UseRealTime()->ComputeStatistics("min", minimumOf)
#define FRAME_SIZES ->Args({550, 309})->Args({1280, 720})->Args({1920, 1080}) MEASURED
BENCHMARK(BM_Copy) FRAME_SIZES;
BENCHMARK(BM_KernelKeyedVivid) FRAME_SIZES;
BENCHMARK(BM_KernelKeyedVividAvx2) FRAME_SIZES;
BENCHMARK(BM_KernelKeyedSepia) FRAME_SIZES;
BENCHMARK(BM_KernelKeyedSepiaAvx2) FRAME_SIZES;
BENCHMARK(BM_KernelKeyedVividSse2) FRAME_SIZES;
BENCHMARK(BM_KernelKeyedVividScalar) FRAME_SIZES;
BENCHMARK(BM_KernelSepiaNoKey) FRAME_SIZES;
BENCHMARK(BM_KernelOriginal) FRAME_SIZES;
BENCHMARK(BM_KernelReference)->Args({550, 309}) MEASURED;

// One camera frame into a 550 x 309 box: scale, colour, sheen, corners, and the blit that
// the widget's paint does. range(0), range(1): the source size; range(2): key and filter on.
void composeAndBlit(benchmark::State& state, const VideoFrame& frame)
{
    CameraComposer composer;
    CameraLook look;
    if (state.range(2)) {
        look.bgRemove = true;
        look.filter = camFilterOrDefault("vivid").matrix;
    }
    look.mirror = true;
    QImage screen(QSize(550, 309), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const QImage& picture = composer.compose(frame, QSize(550, 309), 1.0, look);
        QPainter p(&screen);
        p.drawImage(QPointF(0, 0), picture);
        p.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}
#define CAMERA_SOURCES                                                                                                 \
    ->Args({1280, 720, 0})                                                                                             \
        ->Args({1280, 720, 1})                                                                                         \
        ->Args({1920, 1080, 0})                                                                                        \
        ->Args({1920, 1080, 1})                                                                                        \
        ->Unit(benchmark::kMicrosecond) MEASURED

// From RGB pixels: bilinear scaling, then the colour kernel.
void BM_CameraLayer(benchmark::State& state)
{
    composeAndBlit(state, cameraFrame(QSize(int(state.range(0)), int(state.range(1)))));
}
BENCHMARK(BM_CameraLayer) CAMERA_SOURCES;

// From a decoder's planes (I420), converted, coloured and scaled in one pass. Before, the
// RGB frame of BM_CameraLayer came from GStreamer's converter (vorka-frame-path-bench
// runs both paths end to end).
void BM_CameraLayerPlanes(benchmark::State& state)
{
    composeAndBlit(
        state, VideoFrame::planarCopy(cameraFrame(QSize(int(state.range(0)), int(state.range(1)))), YuvLayout::i420));
}
BENCHMARK(BM_CameraLayerPlanes) CAMERA_SOURCES;

// Only the blit: a repaint while the camera has no new frame (the backdrop ticking).
void BM_CameraLayerBlitOnly(benchmark::State& state)
{
    CameraComposer composer;
    const QImage& picture = composer.compose(cameraFrame(QSize(1280, 720)), QSize(550, 309), 1.0, CameraLook {});
    QImage screen(QSize(550, 309), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&screen);
        p.drawImage(QPointF(0, 0), picture);
        p.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_CameraLayerBlitOnly)->Unit(benchmark::kMicrosecond) MEASURED;

// One backdrop frame on a 1000 x 560 stage; range(0) is the BgTreatment, phase advancing.
void BM_Backdrop(benchmark::State& state)
{
    const auto treatment = BgTreatment(state.range(0));
    QImage stage(QSize(1000, 560), QImage::Format_ARGB32_Premultiplied);
    BackdropPainter painter;
    AuroraBackground aurora;
    aurora.resize(1000, 560);
    double phase = 0;
    for (auto _ : state) {
        phase += 1.0 / 1200;  // 60 frames a second over 20 seconds
        if (treatment == BgTreatment::aurora) {
            aurora.freezeAt(phase - std::floor(phase));
            aurora.render(&stage);
        } else {
            QPainter p(&stage);
            painter.paint(p, QSizeF(1000, 560), treatment, phase, 1.0);
        }
        benchmark::DoNotOptimize(stage.constBits());
    }
    static const char* names[] = {"off", "gradient", "aurora", "solid", "frameA", "frameB", "studio"};
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_Backdrop)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond) MEASURED;

void BM_Vignette(benchmark::State& state)
{
    QImage stage(QSize(1000, 560), QImage::Format_ARGB32_Premultiplied);
    BackdropPainter painter;
    for (auto _ : state) {
        QPainter p(&stage);
        painter.paintVignette(p, QSizeF(1000, 560), 1.0);
        benchmark::DoNotOptimize(stage.constBits());
    }
}
BENCHMARK(BM_Vignette)->Unit(benchmark::kMicrosecond) MEASURED;

// The stage's hairline border on a 1000 x 560 stage: range(0) 0 strokes the path as the
// first version did, 1 copies the cached stroke.
void BM_StageOutline(benchmark::State& state)
{
    QImage stage(QSize(1000, 560), QImage::Format_ARGB32_Premultiplied);
    stage.fill(QColor(30, 20, 50));
    const RoundedOutline::Look look {QRectF(0.75, 0.75, 998.5, 558.5), 28, QColor(255, 255, 255, 31), 1.5};
    RoundedOutline outline;
    for (auto _ : state) {
        QPainter p(&stage);
        if (state.range(0) == 0) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(look.color, look.width));
            p.drawRoundedRect(look.rect, look.radius, look.radius);
        } else {
            outline.paint(p, look, 1.0);
        }
        benchmark::DoNotOptimize(stage.constBits());
    }
    state.SetLabel(state.range(0) == 0 ? "stroke" : "cached");
}
BENCHMARK(BM_StageOutline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond) MEASURED;

// The frame's drop shadow and glow around a 550 x 309 frame: range(0) 0 paints the nine
// pieces under a clip region outside the body as the first version did, 1 copies the
// cached shadow with the body cut out.
void BM_FrameShadow(benchmark::State& state)
{
    QImage stage(QSize(1000, 560), QImage::Format_ARGB32_Premultiplied);
    stage.fill(QColor(30, 20, 50));
    const QRectF box(225, 125.3125, 550, 309.375);
    NinePatchShadow drop(14, BoxShadow {QColor(0, 0, 0, 0x66), QPointF(0, 8), 20, 0});
    NinePatchShadow glow(14, BoxShadow {QColor(79, 195, 247, 0x73), QPointF(0, 0), 18, 0});
    QPainterPath body;
    body.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    const QRegion outside = QRegion(stage.rect()) - QRegion(body.toFillPolygon().toPolygon());
    for (auto _ : state) {
        QPainter p(&stage);
        if (state.range(0) == 0) {
            p.setClipRegion(outside);
            drop.paint(p, box, 1.0);
            glow.paint(p, box, 1.0);
        } else {
            drop.paintAroundBox(p, box, 1.0);
            glow.paintAroundBox(p, box, 1.0);
        }
        benchmark::DoNotOptimize(stage.constBits());
    }
    state.SetLabel(state.range(0) == 0 ? "clipped" : "cached");
}
BENCHMARK(BM_FrameShadow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond) MEASURED;

// A whole stage repaint into its window's backing store (backdrop, vignette, framed
// camera with its chrome, thirds guide), as on every tick of an animated backdrop.
void BM_StageFrame(benchmark::State& state)
{
    VideoRenderer renderer;
    StudioStage stage(&renderer);
    stage.resize(1000, 560);
    StudioSettings studio;
    studio.bgTreatment = BgTreatment(state.range(0));
    studio.ruleOfThirds = true;
    studio.bgRemove = true;
    stage.setStudio(studio);
    auto source = std::make_shared<PushSource>();
    renderer.setSource(source);
    source->push(cameraFrame(QSize(1280, 720)));
    stage.show();
    QCoreApplication::processEvents();
    double phase = 0;
    for (auto _ : state) {
        phase += 1.0 / 1200;
        stage.freezePhase(phase - std::floor(phase));
        stage.repaint();
    }
}
BENCHMARK(BM_StageFrame)
    ->Arg(int(BgTreatment::gradient))
    ->Arg(int(BgTreatment::frameA))
    ->Arg(int(BgTreatment::frameB))
    ->Unit(benchmark::kMicrosecond) MEASURED;

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
