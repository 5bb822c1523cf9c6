// Runs the host screen as the app does (real answerer, real window control) and measures
// the process's CPU (all threads, decoding included) for a while in the studio view,
// then in overlay mode with the HUD hidden. Prints one line per phase.
//
//   vorka-overlay-cpu-bench --server ws://127.0.0.1:PORT/ws [--seconds 10] [--stream]
//                           [--screenshots DIR]   the screen around the window, per phase
#include "host/window_control.h"
#include "link/gst/gst_engine.h"
#include "ui/shell/host_shell.h"
#include "ui/theme/vorka_theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <cstdio>
#include <sys/resource.h>

using namespace vorka;
using namespace std::chrono_literals;

namespace {

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QCoro::Task<> measure(const char* phase, HostShell& shell, int seconds)
{
    const double cpuBefore = cpuSeconds();
    const quint64 framesBefore = shell.state().renderer()->frameCount();
    QElapsedTimer wall;
    wall.start();
    co_await QCoro::sleepFor(std::chrono::seconds(seconds));
    const double elapsed = wall.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    const double fps = (shell.state().renderer()->frameCount() - framesBefore) / elapsed;
    std::printf("%-16s cpu %5.1f %% of one core   frames shown %4.1f/s\n", phase, 100.0 * cpu / elapsed, fps);
    std::fflush(stdout);
}

// What the screen shows around the window (the overlay with some desktop around it).
void screenshot(HostShell& shell, const QString& dir, const QString& name, int margin)
{
    if (dir.isEmpty())
        return;
    const QRect area = shell.frameGeometry().adjusted(-margin, -margin, margin, margin);
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(dir + "/" + name + ".png");
}

QCoro::Task<> run(HostShell& shell, int seconds, bool stream, QString shots)
{
    if (stream) {
        for (int i = 0; i < 600 && shell.state().renderer()->frameCount() == 0; ++i)
            co_await QCoro::sleepFor(100ms);
        if (shell.state().renderer()->frameCount() == 0) {
            std::printf("no camera frames arrived\n");
            qApp->exit(1);
            co_return;
        }
    }
    co_await QCoro::sleepFor(3s);  // entrance animations end
    co_await measure("studio", shell, seconds);
    screenshot(shell, shots, "studio_mode", 0);
    co_await shell.state().overlay().enter();
    screenshot(shell, shots, "overlay_mode_hud", 24);
    co_await QCoro::sleepFor(3s);  // the HUD has slid out
    co_await measure("overlay", shell, seconds);
    screenshot(shell, shots, "overlay_mode", 24);
    qApp->quit();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"server", "Signalling URL.", "url"});
    parser.addOption({"seconds", "Length of each phase.", "n", "10"});
    parser.addOption({"stream", "Wait for the phone's camera before measuring."});
    parser.addOption({"screenshots", "Save screenshots of both modes here.", "dir"});
    parser.process(app);
    VorkaTheme::apply(app);

    HostShellState::Options options;
    options.signalingUrl = parser.value("server");
    options.answererFactory = gst::makeGstAnswererFactory(Settings::fromEnvironment());
    auto control = std::make_shared<QtWindowControl>();
    options.windowControl = control;
    installInterfaceLanguage(Language::en);
    HostShellState session(Language::en, options);
    HostShell shell(session);
    session.start();
    control->setWindow(&shell);
    control->prepareAndShow(WindowOptions {});
    QTimer::singleShot(0, &shell,
        [&] { run(shell, parser.value("seconds").toInt(), parser.isSet("stream"), parser.value("screenshots")); });
    return app.exec();
}
