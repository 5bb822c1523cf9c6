#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

namespace vorka::gst {

// Carries work from GStreamer's threads to the UI thread for one target object.
// Callbacks hold the relay (not the target); once the target is gone, or detach()ed,
// posted work is dropped on arrival.
template <typename Target> class Relay : public std::enable_shared_from_this<Relay<Target>> {
public:
    // UI thread.
    static std::shared_ptr<Relay> create(Target* target) { return std::shared_ptr<Relay>(new Relay(target)); }

    // Any thread. Runs work(target) on the UI thread, if the target still exists then.
    void post(std::function<void(Target&)> work)
    {
        auto self = this->shared_from_this();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, work = std::move(work)] {
                if (Target* target = self->target_.data())
                    work(*target);
            },
            Qt::QueuedConnection);
    }

    // UI thread.
    void detach() { target_.clear(); }

    // A heap copy to hand to a C callback as user data, with its matching destroy notify.
    void* userData() { return new std::shared_ptr<Relay>(this->shared_from_this()); }
    static Relay& from(void* userData) { return **static_cast<std::shared_ptr<Relay>*>(userData); }
    static void destroyUserData(void* userData) { delete static_cast<std::shared_ptr<Relay>*>(userData); }

private:
    explicit Relay(Target* target)
        : target_(target)
    {
    }
    QPointer<Target> target_;
};

}  // namespace vorka::gst
