// The host screen (window 1360 x 820) with a camera streaming 1280 x 720 frames at 30 a
// second onto the stage, as a decoder's planes from a thread of their own: counts the
// window's flushes (paints of the back buffer, each followed by a flush to the screen) and
// the bytes painted into the back buffer (the area of every paint event, four bytes a
// device pixel), in total and by widget class. No signalling server is needed; the
// screen's status line just waits.
//
//   vorka-stage-paint-bench [--seconds 10] [--still]
//     --still: every animation off (VORKA_ANIMATION_SPEED=0), so only the camera paints
#include "../camera_picture.h"

#include "link/video_renderer.h"
#include "ui/shell/host_shell.h"
#include "ui/theme/animation.h"
#include "ui/theme/vorka_theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

using namespace vorka;

namespace {

// A few different pictures in turn, made into planes beforehand, pushed from a thread of
// their own at 30 frames a second on a steady clock, as a decoder delivers them: their
// arrivals drift against the window's frame clock as a real stream's do.
class PlanarCamera : public VideoSource {
public:
    PlanarCamera()
    {
        for (int i = 0; i < 8; ++i)
            frames_.push_back(VideoFrame::planarCopy(bench::cameraPicture(QSize(1280, 720), i), YuvLayout::i420));
    }
    ~PlanarCamera() override { detachVideoSink(); }
    void attachVideoSink(std::shared_ptr<FrameSink> sink) override
    {
        detachVideoSink();
        running_ = true;
        pusher_ = std::thread([this, sink = std::move(sink)] {
            using namespace std::chrono;
            const auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / 30.0));
            auto next = steady_clock::now();
            for (std::size_t i = 0; running_; ++i) {
                sink->push(frames_[i % frames_.size()]);
                next += period;
                std::this_thread::sleep_until(next);
            }
        });
    }
    void detachVideoSink() override
    {
        running_ = false;
        if (pusher_.joinable())
            pusher_.join();
    }

private:
    std::vector<VideoFrame> frames_;
    std::atomic<bool> running_ = false;
    std::thread pusher_;
};

// Watches every event of the application: a flush starts with the window's update request
// and counts when something was painted in it.
class PaintMeter : public QObject {
public:
    explicit PaintMeter(QWidget* window)
        : window_(window)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!counting_)
            return false;
        if (event->type() == QEvent::UpdateRequest
            && (watched == window_ || watched == static_cast<QObject*>(window_->windowHandle()))) {
            paintedInFlush_ = false;
        } else if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->window() != window_)
                return false;
            const qreal dpr = widget->devicePixelRatioF();
            qint64 area = 0;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                area += qint64(r.width()) * r.height();
            const qint64 bytes = qint64(double(area) * dpr * dpr * 4);
            bytes_ += bytes;
            byClass_[widget->metaObject()->className()] += bytes;
            if (!paintedInFlush_) {
                paintedInFlush_ = true;
                ++flushes_;
            }
        }
        return false;
    }
    void start() { counting_ = true; }
    void stop() { counting_ = false; }
    qint64 flushes() const { return flushes_; }
    qint64 bytes() const { return bytes_; }
    const std::map<QString, qint64>& byClass() const { return byClass_; }

private:
    QWidget* window_;
    bool counting_ = false;
    bool paintedInFlush_ = false;
    qint64 flushes_ = 0;
    qint64 bytes_ = 0;
    std::map<QString, qint64> byClass_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption seconds("seconds", "Measured seconds.", "n", "10");
    const QCommandLineOption still("still", "Every animation off: only the camera paints.");
    parser.addOptions({seconds, still});
    parser.process(app);
    if (parser.isSet(still))
        setAnimationSpeed(0);
    VorkaTheme::apply(app);

    HostShellState::Options options;
    options.signalingUrl = QStringLiteral("ws://127.0.0.1:9/ws");  // nobody answers
    installInterfaceLanguage(Language::en);
    HostShellState session(Language::en, options);
    HostShell shell(session);
    session.start();
    shell.resize(1360, 820);
    shell.show();
    shell.state().renderer()->setSource(std::make_shared<PlanarCamera>());

    PaintMeter meter(&shell);
    app.installEventFilter(&meter);
    const int measured = parser.value(seconds).toInt();
    QElapsedTimer wall;
    quint64 framesAtStart = 0;
    // After the entrance animations, measure for the given time.
    QTimer::singleShot(3000, &app, [&] {
        framesAtStart = shell.state().renderer()->frameCount();
        wall.start();
        meter.start();
    });
    QTimer::singleShot(3000 + measured * 1000, &app, [&] {
        meter.stop();
        const double elapsed = double(wall.elapsed()) / 1000.0;
        const double frames = double(shell.state().renderer()->frameCount() - framesAtStart);
        std::printf("%s, %.1f s: frames shown %.1f/s, flushes %.1f/s, painted %.2f MB/s, %.0f kB per frame shown\n",
            parser.isSet(still) ? "animations off" : "animations on", elapsed, frames / elapsed,
            double(meter.flushes()) / elapsed, double(meter.bytes()) / elapsed / 1e6,
            frames > 0 ? double(meter.bytes()) / frames / 1e3 : 0.0);
        std::vector<std::pair<qint64, QString>> classes;
        for (const auto& [name, bytes] : meter.byClass())
            classes.emplace_back(bytes, name);
        std::sort(classes.rbegin(), classes.rend());
        for (const auto& [bytes, name] : classes)
            std::printf("  %-28s %8.0f kB per frame shown\n", qPrintable(name),
                frames > 0 ? double(bytes) / frames / 1e3 : 0.0);
        QApplication::quit();
    });
    return app.exec();
}
