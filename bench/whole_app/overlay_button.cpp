// vorka-overlay-button: how to reach the overlay card's open button in the app's window of a
// given size, laid out by the app's own widgets (offscreen), in window coordinates for
// xdotool. On a short window the sidebar scrolls and the button lies below its fold, so it
// prints two points, "HX,HY BX,BY": the sidebar's scroll handle, to drag to the bottom, and
// the button's centre once the sidebar is scrolled to its end. Without a scroll bar the
// first point is "-". Exit status 1 when the button cannot be seen either way.
//
//   vorka-overlay-button --size 1360x820
#include "ui/overlay/overlay_card.h"
#include "ui/shell/host_shell.h"
#include "ui/sidebar/sidebar.h"
#include "ui/theme/vorka_theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

#include <cstdio>

using namespace vorka;

namespace {

// The centre of a scroll bar's handle, in the window's coordinates.
QPoint handleCentre(const QScrollBar& bar, const QWidget& window)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    const QRect handle = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    return bar.mapTo(&window, handle.center());
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"size", "The window's size, WIDTHxHEIGHT.", "size", "1360x820"});
    parser.process(app);
    const auto match = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(parser.value("size"));
    if (!match.hasMatch()) {
        std::fprintf(stderr, "vorka-overlay-button: --size must look like 1360x820\n");
        return 64;
    }
    VorkaTheme::apply(app);

    installInterfaceLanguage(Language::en);
    HostShellState session(Language::en, HostShellState::Options {});

    HostShell shell(session);

    session.start();
    shell.resize(match.captured(1).toInt(), match.captured(2).toInt());
    shell.show();
    int status = 1;
    // After the entrance animations, where the cards come to rest.
    QTimer::singleShot(2500, &app, [&] {
        const QPushButton* button = shell.findChild<OverlayCard*>()->openButton();
        QString handle = QStringLiteral("-");
        QScrollArea* sidebar = shell.sidebar()->findChild<QScrollArea*>();
        if (QScrollBar* bar = sidebar ? sidebar->verticalScrollBar() : nullptr; bar && bar->isVisible()) {
            const QPoint centre = handleCentre(*bar, shell);
            handle = QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y());
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
        }
        const QRect visible = button->visibleRegion().boundingRect();
        if (!visible.isEmpty()) {
            const QPoint centre = button->mapTo(&shell, visible.center());
            std::printf("%s %d,%d\n", qPrintable(handle), centre.x(), centre.y());
            status = 0;
        }
        app.quit();
    });
    app.exec();
    return status;
}
