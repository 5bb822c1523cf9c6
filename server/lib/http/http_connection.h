#pragma once

#include "http/http_body_reader.h"
#include "http/http_message.h"

#include <QObject>
#include <QTimer>

#include <optional>

class QTcpSocket;

namespace vorka::server {

struct HttpLimits {
    qsizetype maxHeadBytes = 16 * 1024;
    qsizetype maxBodyBytes = 64 * 1024;
    qsizetype maxRelayMessageBytes = 256 * 1024;  // a body posted to the relay is one of its messages
    int requestTimeoutMs = 10000;
};

// One accepted TCP connection until it is either a complete HTTP request (answered once, then
// closed), a WebSocket upgrade on /ws (answered with 101, then handed on) or the opening of a
// relay event stream (handed on after its head, to be answered by the stream).
class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(QTcpSocket* socket, HttpLimits limits);

    // Writes the answer and closes the connection once the client has been heard out.
    void respond(const HttpResponse& response);

signals:
    void requestReady(const vorka::server::HttpRequest& request);
    // The socket is no longer ours: this object is about to be deleted.
    void webSocketUpgrade(QTcpSocket* socket, const vorka::server::HttpRequestHead& head);
    // GET /relay/events without a body; the socket is no longer ours, as above.
    void eventStreamRequested(QTcpSocket* socket, const vorka::server::HttpRequestHead& head);

private:
    enum class Phase { head, body, answered, handedOver };

    void onReadyRead();
    void readHead();
    void readBody();
    // Gives the socket away after the head (headBytes long): the connection has no more say.
    void handOver(qsizetype headBytes);
    void answerAndClose(const HttpResponse& response);
    void finishAfterAnswer();

    QTcpSocket* socket_;
    HttpLimits limits_;
    Phase phase_ = Phase::head;
    HttpRequestHead head_;
    std::optional<HttpBodyReader> bodyReader_;
    qint64 drainBudget_ = 0;
    QTimer deadline_;
};

}  // namespace vorka::server
