#include "link/gst/gst_engine.h"

#include "core/settings.h"
#include "link/gst/gst_peer_connection.h"
#include "link/gst/ice_servers.h"
#include "link/webrtc_host.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QThreadPool>

#include <coroutine>
#include <mutex>

namespace vorka::gst {

namespace {

// Looks up several host names at once and resumes when all have answered.
class HostLookup {
public:
    explicit HostLookup(QStringList hosts)
        : hosts_(std::move(hosts))
    {
    }
    bool await_ready() const noexcept { return hosts_.isEmpty(); }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        waiter_ = waiter;
        remaining_ = int(hosts_.size());
        for (const QString& host : hosts_) {
            QHostInfo::lookupHost(host, QCoreApplication::instance(), [this, host](const QHostInfo& info) {
                for (const QHostAddress& address : info.addresses()) {
                    // IPv4 first: it is what STUN/TURN deployments answer on most reliably.
                    if (address.protocol() == QAbstractSocket::IPv4Protocol || !addresses_.contains(host))
                        addresses_.insert(host, address.toString());
                    if (address.protocol() == QAbstractSocket::IPv4Protocol)
                        break;
                }
                if (--remaining_ == 0)
                    waiter_.resume();
            });
        }
    }
    QHash<QString, QString> await_resume() { return std::move(addresses_); }

private:
    QStringList hosts_;
    QHash<QString, QString> addresses_;
    std::coroutine_handle<> waiter_;
    int remaining_ = 0;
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
        qCInfo(lcGstLink) << "ICE server left out:" << note;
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
