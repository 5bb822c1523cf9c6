#include "link/gst/gst_engine.h"

#include "core/log_categories.h"
#include "core/settings.h"
#include "link/gst/gst_peer_connection.h"
#include "link/gst/ice_servers.h"
#include "link/webrtc_host.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QThreadPool>
#include <QTimer>

#include <coroutine>
#include <mutex>

namespace vorka::gst {

namespace {

// Looks up several host names at once and resumes when all have answered, or after
// kLookupTimeoutMs with what has answered by then: an offline resolver must not hold the
// call for its own timeouts (the servers it could not name are left out of this call).
class HostLookup {
public:
    static constexpr int kLookupTimeoutMs = 2000;

    explicit HostLookup(QStringList hosts)
        : hosts_(std::move(hosts))
    {
    }
    bool await_ready() const noexcept { return hosts_.isEmpty(); }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        auto state = state_;
        state->waiter = waiter;
        state->remaining = int(hosts_.size());
        for (const QString& host : hosts_) {
            QHostInfo::lookupHost(host, QCoreApplication::instance(), [state, host](const QHostInfo& info) {
                for (const QHostAddress& address : info.addresses()) {
                    // IPv4 first: it is what STUN/TURN deployments answer on most reliably.
                    if (address.protocol() == QAbstractSocket::IPv4Protocol || !state->addresses.contains(host))
                        state->addresses.insert(host, address.toString());
                    if (address.protocol() == QAbstractSocket::IPv4Protocol)
                        break;
                }
                if (--state->remaining == 0)
                    state->resume();
            });
        }
        QTimer::singleShot(kLookupTimeoutMs, QCoreApplication::instance(), [state] { state->resume(); });
    }
    QHash<QString, QString> await_resume() { return state_->addresses; }

private:
    struct State {
        QHash<QString, QString> addresses;
        std::coroutine_handle<> waiter;
        int remaining = 0;
        void resume()
        {
            if (auto handle = std::exchange(waiter, nullptr))
                handle.resume();
        }
    };
    QStringList hosts_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

void initialise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        qRegisterMetaType<PeerConnectionState>();
        // The process-wide DTLS certificate is made when the first DTLS element is; that
        // takes a few hundred milliseconds, which belong at start-up, not in the first call.
        QThreadPool::globalInstance()->start([] {
            if (GstElement* dtls = gst_element_factory_make("dtlsdec", nullptr))
                gst_object_unref(dtls);
        });
    });
}

Engine::Engine(unsigned jitterLatencyMs)
    : jitterLatencyMs_(jitterLatencyMs)
{
    initialise();
}

QCoro::Task<std::shared_ptr<rtc::PeerConnection>> Engine::createPeerConnection(
    rtc::RtcConfiguration configuration, rtc::RtcConstraints constraints)
{
    Q_UNUSED(constraints);  // webrtcbin always uses DTLS-SRTP key agreement
    HostLookup lookup(iceServerHosts(configuration));
    const QHash<QString, QString> addresses = co_await lookup;
    const WebRtcBinIceServers servers = mapIceServers(configuration, addresses);
    for (const QString& note : servers.dropped)
        qCInfo(lcLink) << "ICE server left out:" << note;
    co_return std::make_shared<GstPeerConnection>(servers, jitterLatencyMs_);
}

QCoro::Task<std::shared_ptr<rtc::MediaStream>> Engine::createLocalMediaStream(QString label)
{
    co_return std::make_shared<rtc::MediaStream>(label);
}

AnswererFactory makeGstAnswererFactory()
{
    auto engine = std::make_shared<Engine>();
    return [engine](MessageSink& signaling) -> std::unique_ptr<Answerer> {
        return std::make_unique<WebRtcHost>(signaling, engine, rtc::RtcConfiguration::fromSettings(settings()));
    };
}

}  // namespace vorka::gst
