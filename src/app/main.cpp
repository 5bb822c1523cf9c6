#include "core/logging.h"
#include "core/settings.h"
#include "host/host_shell_state.h"
#include "host/window_control.h"
#include "link/gst/gst_engine.h"
#include "link/server_tls.h"
#include "ui/boot/boot.h"
#include "ui/theme/vorka_theme.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VORKA"));
    QApplication::setOrganizationName(QStringLiteral("VORKA"));
    QGuiApplication::setDesktopFileName(QStringLiteral("app.vorka.Vorka"));  // the menu entry's icon and name
    vorka::installLogging(QStringLiteral("vorka"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/app_icon.png")));
    QApplication::setQuitOnLastWindowClosed(false);
    vorka::VorkaTheme::apply(app);

    // Read once: the deployment settings reach every layer through the options below.
    const vorka::Settings settings = vorka::Settings::fromEnvironment();
    vorka::HostShellState::Options options;
    options.settings = settings;
    options.signalingUrl = settings.signalingUrl();
    if (settings.serverTls)
        options.tls = vorka::serverTlsConfiguration(settings.tlsCaFile);
    options.answererFactory = vorka::gst::makeGstAnswererFactory(settings);  // also starts GStreamer
    auto windowControl = std::make_shared<vorka::QtWindowControl>();
    options.windowControl = windowControl;

    // The session outlives its window: at the end it still has encoders to finish.
    vorka::HostShellState session(vorka::Language::tr, std::move(options));
    auto* window = new vorka::Boot(session);
    windowControl->setWindow(window);
    // Prepared and shown from the event loop, so nothing here waits for it.
    QTimer::singleShot(0, window, [windowControl] { windowControl->prepareAndShow(vorka::WindowOptions {}); });
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, [&session, window] {
        delete window;
        // The app quits once the encoders have finished their files (at most the stop
        // protocol's 6 seconds).
        session.shutDown();
    });
    QObject::connect(
        &session, &vorka::HostShellState::shutDownComplete, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
