#include "core/settings.h"
#include "host/window_control.h"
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
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/app_icon.png")));
    vorka::VorkaTheme::apply(app);

    vorka::HostShellState::Options options;
    options.signalingUrl = vorka::settings().signalingUrl();

    vorka::Boot window(options);
    vorka::QtWindowControl windowControl;
    // Prepared and shown from the event loop, so nothing here waits for it.
    QTimer::singleShot(0, &window, [&] { windowControl.prepareAndShow(window, vorka::WindowOptions {}); });
    return app.exec();
}
