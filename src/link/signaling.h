#pragma once

#include "core/serial_queue.h"
#include "link/message_sink.h"
#include "link/server_tls.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>
#include <QWebSocket>

#include <functional>
#include <memory>
#include <optional>

namespace vorka {

// The client of the one WebSocket connection to the signalling relay. Every incoming
// text frame that holds a JSON object is handed to onMessage, strictly one after
// another (a handler's awaits finish before the next message starts); undecodable
// frames and handler failures go to onError and never block later messages.
// A Signaling is used for one connection attempt only. UI thread only.
class Signaling : public QObject, public MessageSink {
    Q_OBJECT
public:
    using MessageHandler = std::function<QCoro::Task<>(QJsonObject)>;
    using ErrorHandler = std::function<void(const QString& error)>;
    using CloseHandler = std::function<void()>;

    Signaling(QUrl url, MessageHandler onMessage = {}, ErrorHandler onError = {}, CloseHandler onClose = {},
        QObject* parent = nullptr);
    ~Signaling() override;

    // How a wss:// server's certificate is checked (otherwise Qt's default configuration);
    // set before connect().
    void setTlsConfiguration(const QSslConfiguration& configuration) { tls_ = configuration; }
    // Completes once the opening handshake is done; throws CertificateRejected when the
    // server's certificate fails, std::runtime_error for any other failure.
    QCoro::Task<> connect();
    // Writes the message as one JSON text frame; dropped when no connection is open.
    void send(const QJsonObject& message) override;
    // Ends the connection from this side; onClose is not called for it. Completes once the
    // messages received before it have been handled (at most kInboxTimeoutMs later), so it
    // must not be awaited from inside a message handler.
    QCoro::Task<> close();

    QUrl url() const { return url_; }
    bool isOpen() const;

    // How long the opening handshake may take before connect() fails.
    static constexpr int kConnectTimeoutMs = 10000;
    // How long close() waits for the server to confirm, and for queued messages to be handled.
    static constexpr int kCloseTimeoutMs = 2000;
    static constexpr int kInboxTimeoutMs = 10000;

private:
    void onTextFrame(const QString& text);
    void onBinaryFrame(const QByteArray& data);
    void onSocketError(QAbstractSocket::SocketError error);
    void onDisconnected();
    void reportError(const QString& error);

    QUrl url_;
    MessageHandler onMessage_;
    ErrorHandler onError_;
    CloseHandler onClose_;
    std::optional<QSslConfiguration> tls_;
    std::unique_ptr<QWebSocket> channel_;
    bool listening_ = false;
    bool closeReported_ = false;
    SerialQueue inbox_;
};

}  // namespace vorka
