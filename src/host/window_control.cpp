#include "host/window_control.h"

#include "host/window_control_platform.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <QWindow>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <memory>
#include <stdexcept>

namespace vorka {

namespace {

constexpr QRgb kOpaqueFallback = 0xFF070710;

// Lets the platform act on the request before the caller goes on.
QCoro::Task<> settle()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// Glides one of the window's values (its size or its place) from one value to another,
// eased, calling apply at every step; ends when it has arrived. A zero duration (not
// animated, or animations off) applies the end value at once. Steps stop quietly if the
// window goes away on the way.
template <typename T, typename Apply> QCoro::Task<> glide(QWidget& window, T from, T to, int duration, Apply apply)
{
    QPointer<QWidget> guard(&window);
    auto applyWhileThere = [guard, apply](T value) {
        if (guard)
            apply(*guard, value);
    };
    if (from == to || duration <= 0) {
        applyWhileThere(to);
        co_return;
    }
    // Owned here, not by the window: the awaited signal is delivered only while the
    // animation lives, so it must outlast the await.
    auto animation = std::make_unique<QVariantAnimation>();
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation.get(), &QVariantAnimation::valueChanged, &window,
        [applyWhileThere](const QVariant& value) { applyWhileThere(value.value<T>()); });
    animation->start();
    co_await qCoro(animation.get(), &QAbstractAnimation::finished);
}

}  // namespace

QtWindowControl::QtWindowControl(QWidget* window, int animationMs)
    : window_(window)
    , animationMs_(animationMs)
{
}

QWidget& QtWindowControl::window()
{
    if (!window_)
        throw std::runtime_error("The window is gone");
    return *window_;
}

QRect QtWindowControl::centredGeometry(QSize size, QRect workArea)
{
    const QSize fitted = size.boundedTo(workArea.size());
    QRect box(QPoint(0, 0), fitted);
    box.moveCenter(workArea.center());
    return box;
}

void QtWindowControl::prepareAndShow(const WindowOptions& options)
{
    QWidget& w = window();
    window_platform::prepareTopLevel(w);
    w.setWindowTitle(options.title);
    w.setMinimumSize(options.minimumSize);
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, options.background);
    w.setPalette(pal);
    w.setAutoFillBackground(true);

    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        w.setGeometry(centredGeometry(options.size, screen->availableGeometry()));
    else
        w.resize(options.size);
    w.showNormal();
    w.raise();
    w.activateWindow();
}

QCoro::Task<WindowBounds> QtWindowControl::bounds()
{
    QWidget& w = window();
    if (!w.windowHandle())
        throw std::runtime_error("The window has not been created yet");
    co_return WindowBounds {w.pos(), w.size()};
}

void QtWindowControl::setFlag(Qt::WindowType flag, bool on)
{
    QWidget& w = window();
    const Qt::WindowFlags flags = on ? w.windowFlags() | flag : w.windowFlags() & ~flag;
    if (flags == w.windowFlags())
        return;
    QWindow* native = w.windowHandle();
    if (!native) {
        w.setWindowFlags(flags);
        return;
    }
    // QWidget::setWindowFlags would hide the window and build a new native one (a flash
    // through a normal frame, and the place lost); the platform window takes new flags
    // in place, so the widget is only told what they are now.
    w.overrideWindowFlags(flags);
    native->setFlags(flags);
    window_platform::afterFlagsChanged(w);
}

QCoro::Task<> QtWindowControl::setTitleBarHidden(bool hidden)
{
    setFlag(Qt::FramelessWindowHint, hidden);
    co_await settle();
}

QCoro::Task<> QtWindowControl::setAlwaysOnTop(bool on)
{
    setFlag(Qt::WindowStaysOnTopHint, on);
    co_await settle();
}

QCoro::Task<> QtWindowControl::setResizable(bool on)
{
    QWidget& w = window();
    if (on)
        w.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    else
        w.setMaximumSize(w.size());
    co_await settle();
}

QCoro::Task<> QtWindowControl::setMinimumSize(QSize size)
{
    window().setMinimumSize(size);
    co_await settle();
}

QCoro::Task<> QtWindowControl::setBackgroundColor(QRgb argb)
{
    QWidget& w = window();
    QColor color = QColor::fromRgba(argb);
    if (color.alpha() < 255 && !window_platform::canBeTransparent(w)) {
        // Nothing would show through: the see-through parts stay dark rather than garbage.
        color = QColor::fromRgba(kOpaqueFallback);
    }
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, color);
    w.setPalette(pal);
    w.setAutoFillBackground(true);
    w.update();
    co_await settle();
}

QCoro::Task<> QtWindowControl::setShadow(bool on)
{
    window_platform::setShadow(window(), on);
    co_await settle();
}

QCoro::Task<> QtWindowControl::setSize(QSize size, bool animated)
{
    QWidget& w = window();
    co_await glide(w, w.size(), size, animated ? animationMs_ : 0, [](QWidget& target, QSize s) { target.resize(s); });
    co_await settle();
}

QCoro::Task<> QtWindowControl::setPosition(QPoint position, bool animated)
{
    QWidget& w = window();
    co_await glide(
        w, w.pos(), position, animated ? animationMs_ : 0, [](QWidget& target, QPoint p) { target.move(p); });
    co_await settle();
}

QCoro::Task<> QtWindowControl::focus()
{
    QWidget& w = window();
    w.raise();
    w.activateWindow();
    co_await settle();
}

bool QtWindowControl::startDragMove()
{
    QWindow* native = window_ ? window_->windowHandle() : nullptr;
    return native && native->startSystemMove();
}

}  // namespace vorka
