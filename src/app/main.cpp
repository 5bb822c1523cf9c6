#include "core/logging.h"
#include "core/settings.h"
#include "host/recorder_retirement.h"
#include "host/window_control.h"
#include "link/gst/gst_engine.h"
#include "link/server_tls.h"
#include "ui/boot.h"
#include "ui/theme/vorka_theme.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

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

    vorka::HostShellState::Options options;
    options.signalingUrl = vorka::settings().signalingUrl();
    if (vorka::settings().serverTls)
        options.tls = vorka::serverTlsConfiguration(vorka::settings().tlsCaFile);
    options.answererFactory = vorka::gst::makeGstAnswererFactory();  // also starts GStreamer
    auto windowControl = std::make_shared<vorka::QtWindowControl>();
    options.windowControl = windowControl;

    auto* window = new vorka::Boot(options);
    windowControl->setWindow(window);
    // Prepared and shown from the event loop, so nothing here waits for it.
    QTimer::singleShot(0, window, [windowControl] { windowControl->prepareAndShow(vorka::WindowOptions {}); });
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, [&app, window] {
        // Disposing the host screen asks running encoders to stop; the app quits once they
        // have finished their files (at most the 6-second stop protocol).
        delete window;
        vorka::whenRecordersHaveStopped(&app, [&app] { app.quit(); });
    });
    return app.exec();
}
