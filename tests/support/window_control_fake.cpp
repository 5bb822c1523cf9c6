/*
 * Stands in for a real window by changing a plain struct. The coroutine calls first await take(),
 * which sleeps and then logs the call, and after that change the state. While one of them sleeps,
 * other calls can run, and a test sees the old state until the delay is over.
 */
#include "support/window_control_fake.h"

#include <qcoro/qcorotimer.h>

#include <stdexcept>

namespace vorka {

namespace {
QString onOff(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}
}  // namespace

// Logs after the sleep, so calls lists the calls in the order they took effect, not the order they
// were made.
QCoro::Task<> FakeWindowControl::take(const QString& call)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(callDelayMs));
    calls << call;
}

QCoro::Task<WindowBounds> FakeWindowControl::bounds()
{
    co_await take(QStringLiteral("bounds"));
    // The call is already logged when it fails; the exception reaches whoever awaits the task.
    if (!boundsReadable)
        throw std::runtime_error("bounds unreadable");
    co_return window.bounds;
}

QCoro::Task<> FakeWindowControl::setTitleBarHidden(bool hidden)
{
    co_await take(QStringLiteral("titleBarHidden ") + onOff(hidden));
    window.titleBarHidden = hidden;
}

QCoro::Task<> FakeWindowControl::setAlwaysOnTop(bool on)
{
    co_await take(QStringLiteral("alwaysOnTop ") + onOff(on));
    window.alwaysOnTop = on;
}

QCoro::Task<> FakeWindowControl::setResizable(bool on)
{
    co_await take(QStringLiteral("resizable ") + onOff(on));
    window.resizable = on;
}

QCoro::Task<> FakeWindowControl::setMinimumSize(QSize size)
{
    co_await take(QStringLiteral("minimumSize ") + sizeText(size));
    window.minimumSize = size;
    // A raised minimum grows the window at once, each dimension by itself: 1360x820 with a minimum
    // of 1400x700 becomes 1400x820.
    window.bounds.size = window.bounds.size.expandedTo(size);
}

QCoro::Task<> FakeWindowControl::setBackgroundColor(QRgb argb)
{
    // Eight hex digits with leading zeros, alpha first: 0xFF070710 is logged as "background
    // ff070710".
    co_await take(QStringLiteral("background %1").arg(argb, 8, 16, QLatin1Char('0')));
    window.background = argb;
}

QCoro::Task<> FakeWindowControl::setShadow(bool on)
{
    co_await take(QStringLiteral("shadow ") + onOff(on));
    window.shadow = on;
}

QCoro::Task<> FakeWindowControl::setSize(QSize size, bool animated)
{
    // The log keeps the size asked for: 380x214 under a minimum of 960x620 is logged as "size
    // 380x214" while the bounds become 960x620.
    co_await take(QStringLiteral("size ") + sizeText(size) + (animated ? QStringLiteral(" animated") : QString()));
    // Like a real window, never smaller than its minimum.
    window.bounds.size = size.expandedTo(window.minimumSize);
}

QCoro::Task<> FakeWindowControl::setPosition(QPoint position, bool animated)
{
    co_await take(QStringLiteral("position %1,%2").arg(position.x()).arg(position.y())
        + (animated ? QStringLiteral(" animated") : QString()));
    window.bounds.position = position;
}

QCoro::Task<> FakeWindowControl::focus()
{
    co_await take(QStringLiteral("focus"));
    window.focused = true;
}

bool FakeWindowControl::startDragMove()
{
    // Counted even when the drag is then refused.
    ++dragStarts;
    return dragSupported;
}

}  // namespace vorka
