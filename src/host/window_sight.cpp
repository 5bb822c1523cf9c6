/*
 * Condenses Qt's exposure, minimised state and activation, plus the platform's occlusion, into one
 * sight value. Qt's signals, the filtered window events and the occlusion's own signal all end in
 * update(), which rereads everything, so repeated triggers do no harm and only a real change is
 * signalled.
 */
#include "host/window_sight.h"

#include <QPlatformSurfaceEvent>

namespace vorka {

WindowSight windowSightOf(bool exposed, bool minimised, bool covered, bool active)
{
    if (!exposed || minimised || covered)
        return WindowSight::unseen;
    return active ? WindowSight::focused : WindowSight::unfocused;
}

WindowSightWatch::WindowSightWatch(QWindow* window, OcclusionMaker makeOcclusion, QObject* parent)
    : QObject(parent)
    , window_(window)
    , makeOcclusion_(makeOcclusion ? std::move(makeOcclusion) : OcclusionMaker(makeWindowOcclusion))
{
    if (!window_)
        return;
    window_->installEventFilter(this);
    connect(window_, &QWindow::activeChanged, this, &WindowSightWatch::update);
    connect(window_, &QWindow::windowStateChanged, this, &WindowSightWatch::update);
    connect(window_, &QWindow::visibleChanged, this, &WindowSightWatch::update);
    attachOcclusion();
    // Nobody can be connected to sightChanged yet, so the starting value has to be read through
    // sight().
    update();
}

WindowSightWatch::~WindowSightWatch()
{
    if (window_)
        window_->removeEventFilter(this);
}

void WindowSightWatch::attachOcclusion()
{
    // Dropped before the checks: without a native surface, or when the maker returns null, the
    // window counts as not covered.
    occlusion_.reset();
    if (!window_ || !window_->handle())
        return;
    occlusion_ = makeOcclusion_(window_);
    if (occlusion_)
        connect(occlusion_.get(), &WindowOcclusion::changed, this, &WindowSightWatch::update);
}

bool WindowSightWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceCreated) {
            // A new native window: the old one's occlusion says nothing about it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Attached first, so that update() reads the new surface's occlusion.
                    attachOcclusion();
                    update();
                },
                Qt::QueuedConnection);
        } else if (event->type() == QEvent::Expose) {
            // The window's exposure is set once the event has reached it.
            QMetaObject::invokeMethod(this, &WindowSightWatch::update, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowSightWatch::update()
{
    if (!window_)
        return;
    const WindowSight sight = windowSightOf(window_->isExposed(), window_->windowStates() & Qt::WindowMinimized,
        occlusion_ && occlusion_->covered(), window_->isActive());
    if (sight == sight_)
        return;
    // Stored before the signal, so a slot that calls sight() gets the new value.
    sight_ = sight;
    emit sightChanged(sight_);
}

}  // namespace vorka
