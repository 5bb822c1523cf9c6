#include "host/window_control.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace vorka {

QRect QtWindowControl::centredGeometry(QSize size, QRect workArea)
{
    const QSize fitted = size.boundedTo(workArea.size());
    QRect box(QPoint(0, 0), fitted);
    box.moveCenter(workArea.center());
    return box;
}

void QtWindowControl::prepareAndShow(QWidget& window, const WindowOptions& options)
{
    window.setWindowTitle(options.title);
    window.setMinimumSize(options.minimumSize);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, options.background);
    window.setPalette(pal);
    window.setAutoFillBackground(true);

    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        window.setGeometry(centredGeometry(options.size, screen->availableGeometry()));
    else
        window.resize(options.size);
    window.showNormal();
    window.raise();
    window.activateWindow();
}

}  // namespace vorka
