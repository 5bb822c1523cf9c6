#pragma once

#include "feedback/feedback_endpoint.h"
#include "feedback/feedback_store.h"
#include "http/front_door.h"
#include "phone/phone_page.h"
#include "relay/relay_server.h"
#include "sse/event_stream_endpoint.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

namespace vorka::server {

struct ServerOptions {
    QString feedbackFile;
    RelayLimits relayLimits;
    HttpLimits httpLimits;
    // The overall cap is lowered at start to what the process's descriptor limit leaves room for.
    ConnectionLimits connectionLimits;
    JoinRateLimiter::Clock clock;  // tests may replace the monotonic clock
    // Development only (never on a public server): a phone joining with the code "auto" gets
    // the newest session still waiting for a phone.
    bool devAutoJoin = false;
    // Proxies whose X-Forwarded-For names the client (for the limits and the log).
    TrustedProxies trustedProxies;
    // Test only: WebSocket upgrades on the TLS listener are cut off, as for a phone browser that
    // cannot open a secure WebSocket, so phones must use the event-stream transport there.
    bool testRefuseWebSocket = false;
    // The STUN and TURN servers a phone is given when it joins; none by default (one network).
    PhoneIceServerOptions phoneIceServers;
};

// The whole server on one port: /ws for the relay (and /relay/events with /relay/send for
// clients without WebSocket), /feedback for the collector, /phone for the phone's camera page;
// the port may speak TLS, and there may be a second, TLS port with the same paths and the same
// sessions.
class VorkaServer : public QObject {
    Q_OBJECT
public:
    explicit VorkaServer(ServerOptions options, QObject* parent = nullptr);

    // Prepares the feedback file and starts listening, over TLS when given a configuration;
    // on failure errorString() says why.
    bool start(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls = {});
    // Adds the TLS listener for phone browsers; call after start().
    bool startTls(const QHostAddress& address, quint16 port, const QSslConfiguration& configuration);
    QString errorString() const { return error_; }
    quint16 serverPort() const { return frontDoor_.serverPort(); }
    quint16 tlsPort() const { return frontDoor_.tlsPort(); }
    QHostAddress serverAddress() const { return frontDoor_.serverAddress(); }
    const RelayServer& relay() const { return relay_; }
    qsizetype eventStreamCount() const { return eventStreams_.streamCount(); }
    int openConnections() const { return frontDoor_.gate().openConnections(); }
    int maxConnections() const { return frontDoor_.gate().limits().maxConnections; }

private:
    HttpResponse route(const HttpRequest& request);
    void followDescriptorLimit();

    FeedbackStore feedbackStore_;
    FeedbackEndpoint feedback_;
    RelayServer relay_;
    EventStreamEndpoint eventStreams_;
    PhonePage phonePage_;
    FrontDoor frontDoor_;
    ConnectionLimits configuredLimits_;
    // The descriptor limit can be lowered while the server runs (prlimit, a supervisor): the
    // cap follows it, so the event loop is never asked to poll more than the limit allows.
    QTimer descriptorWatch_;
    QString error_;
};

}  // namespace vorka::server
