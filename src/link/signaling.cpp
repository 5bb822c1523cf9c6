/*
 * Exchanges JSON messages over a WebSocket. connect() opens the socket under a time limit, with
 * OpenWatch turning the many ways a handshake can end into one result; text frames are then parsed
 * and queued for the message handler, one at a time. The slots for messages, errors and
 * disconnection are wired only once the socket is open, so a failed opening comes out as an
 * exception from connect() and not through the handlers. close() shuts the socket while messages
 * already received are worked off.
 */
#include "link/signaling.h"

#include "core/log_categories.h"
#include "core/relay_protocol.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimer>

#include <stdexcept>

namespace vorka {

namespace {

// Settles once the opening handshake of a socket ends: opened, failed or timed out.
class OpenWatch : public QObject {
    Q_OBJECT
public:
    OpenWatch(QWebSocket* socket, int timeoutMs)
    {
        QObject::connect(socket, &QWebSocket::connected, this, [this] { settle(true); });
        // Only gathers the reasons. Nothing here tells the socket to ignore the errors, so the
        // handshake fails and one of the signals below settles the watch.
        QObject::connect(socket, &QWebSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            for (const QSslError& error : errors)
                certificateErrors_.append(error.errorString());
        });
        QObject::connect(
            socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] { settle(false); });
        QObject::connect(socket, &QWebSocket::disconnected, this, [this] { settle(false); });
        // Covers a socket deleted while connect() waits, which would otherwise sit there until the
        // timer fires.
        QObject::connect(socket, &QObject::destroyed, this, [this] { settle(false); });
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { settle(false); });
        timer_.start(timeoutMs);
    }

    bool opened() const { return opened_; }
    bool done() const { return done_; }
    // Why the server's certificate failed; empty when it did not.
    const QStringList& certificateErrors() const { return certificateErrors_; }

signals:
    void settled(bool opened);

private:
    void settle(bool opened)
    {
        // The first outcome counts: a failed connection can emit both error and disconnected, and
        // the second must not emit settled again.
        if (done_)
            return;
        done_ = true;
        opened_ = opened;
        timer_.stop();
        emit settled(opened);
    }

    QTimer timer_;
    bool done_ = false;
    bool opened_ = false;
    QStringList certificateErrors_;
};

}  // namespace

Signaling::Signaling(QUrl url, MessageHandler onMessage, ErrorHandler onError, CloseHandler onClose, QObject* parent)
    : QObject(parent)
    , url_(std::move(url))
    , onMessage_(std::move(onMessage))
    , onError_(std::move(onError))
    , onClose_(std::move(onClose))
{
}

Signaling::~Signaling()
{
    if (channel_) {
        // Cut off before abort(), which can emit disconnected at once and would call onClose_ from
        // within the destructor.
        channel_->disconnect(this);
        channel_->abort();
    }
}

QCoro::Task<> Signaling::connect()
{
    channel_ = std::make_unique<QWebSocket>();
    if (tls_)
        channel_->setSslConfiguration(*tls_);
    // A QPointer, because the socket may be deleted during the wait; the check after it then takes
    // the failure path.
    QPointer<QWebSocket> socket = channel_.get();
    OpenWatch watch(socket, kConnectTimeoutMs);
    socket->open(url_);
    // The signal is emitted only once, so waiting for it after the watch has settled would never
    // end.
    if (!watch.done())  // a refused connection can settle inside open()
        co_await qCoro(&watch, &OpenWatch::settled);
    const bool opened = watch.opened();
    if (!socket || !opened || socket->state() != QAbstractSocket::ConnectedState) {
        // Never ignored: a connection whose certificate fails is over, and is reported as such.
        if (!watch.certificateErrors().isEmpty()) {
            const QString reason = watch.certificateErrors().join(QStringLiteral("; "));
            qCDebug(lcLink).noquote() << "the certificate of" << url_.toString() << "failed:" << reason;
            throw CertificateRejected(reason.toStdString());
        }
        // On a plain timeout the socket still reports UnknownSocketError, whose text would not
        // help, so the timeout text is used. A deleted socket gets the same text.
        const QString reason
            = socket && !socket->errorString().isEmpty() && socket->error() != QAbstractSocket::UnknownSocketError
            ? socket->errorString()
            : QStringLiteral("connection timed out");
        qCDebug(lcLink) << "signalling connection to" << url_.toString() << "failed:" << reason;
        throw std::runtime_error(reason.toStdString());
    }
    qCDebug(lcLink) << "signalling connected to" << url_.toString();
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, &Signaling::onTextFrame);
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, this, &Signaling::onBinaryFrame);
    QObject::connect(
        socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &Signaling::onSocketError);
    QObject::connect(socket, &QWebSocket::disconnected, this, &Signaling::onDisconnected);
    listening_ = true;
}

bool Signaling::isOpen() const
{
    return channel_ && channel_->state() == QAbstractSocket::ConnectedState;
}

void Signaling::send(const QJsonObject& message)
{
    if (!channel_)
        return;
    qCDebug(lcLink) << "signalling sends" << message.value(protocol::field::type).toString();
    channel_->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

QCoro::Task<> Signaling::close()
{
    // Moved out first, so that isOpen() is false and send() drops messages while the waits below
    // are pending. The socket now belongs to this coroutine and is deleted when it ends.
    std::unique_ptr<QWebSocket> channel = std::move(channel_);
    listening_ = false;
    // The slots are cut off before closing, so a close asked for here is not reported as a lost
    // connection.
    if (channel)
        channel->disconnect(this);
    // No message comes in any more; those that came before are still handled, in order,
    // and a handler that never finishes must not hold up the caller for ever. The wait
    // holds the queue, not this object, which may be gone when it ends.
    auto handled = inbox_.finished(std::chrono::milliseconds(kInboxTimeoutMs));
    // The inbox wait has already started, so its time limit runs alongside the closing handshake
    // and not after it.
    if (channel && channel->state() == QAbstractSocket::ConnectedState) {
        QWebSocket* raw = channel.get();
        // The wait is made before close() is called, so that a disconnected signal emitted at once
        // is not lost.
        auto closed = qCoro(raw, &QWebSocket::disconnected, std::chrono::milliseconds(kCloseTimeoutMs));
        raw->close();
        co_await closed;
    } else if (channel) {
        channel->abort();
    }
    co_await handled;
}

void Signaling::reportError(const QString& error)
{
    if (onError_)
        onError_(error);
}

void Signaling::onTextFrame(const QString& text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // A bad frame is reported and dropped, and the connection stays open. The text [1] passes this
    // check as valid JSON but fails the next one, as it is an array.
    if (parseError.error != QJsonParseError::NoError) {
        reportError(QStringLiteral("invalid JSON: %1").arg(parseError.errorString()));
        return;
    }
    if (!document.isObject()) {
        reportError(QStringLiteral("message is not a JSON object"));
        return;
    }
    if (!onMessage_)
        return;
    const QJsonObject message = document.object();
    qCDebug(lcLink) << "signalling received" << message.value(protocol::field::type).toString();
    QPointer<Signaling> self(this);
    // The job holds copies of the handler and the message, since it can go on after this slot has
    // returned and this object is gone. With an empty inbox the handler starts inside this call;
    // otherwise the message waits until the handler has finished with those before it.
    inbox_.enqueue([handler = onMessage_, message]() -> QCoro::Task<> { co_await handler(message); },
        [self](std::exception_ptr error) {
            if (self)
                self->reportError(errorText(error));
        });
}

void Signaling::onBinaryFrame(const QByteArray&)
{
    reportError(QStringLiteral("binary frame is not a message"));
}

void Signaling::onSocketError(QAbstractSocket::SocketError)
{
    if (channel_)
        reportError(channel_->errorString());
}

void Signaling::onDisconnected()
{
    // listening_ is false until connect() succeeds and again after close(), so only the loss of an
    // open connection gets through, and closeReported_ lets it through once.
    if (!listening_ || closeReported_)
        return;
    closeReported_ = true;
    qCDebug(lcLink) << "signalling connection closed";
    if (onClose_)
        onClose_();
}

}  // namespace vorka

#include "signaling.moc"
