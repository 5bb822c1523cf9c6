#include "ui/feedback/feedback_post.h"

#include "link/server_tls.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace vorka {

namespace {

// Settles once, on the first of: the answer's head, a failure of the exchange, a time-out.
class HeadWait : public QObject {
    Q_OBJECT
public:
    HeadWait(QNetworkReply* reply, int headLimitMs, int connectLimitMs)
    {
        limit_.setSingleShot(true);
        connect(&limit_, &QTimer::timeout, this, [this] {
            const int seconds = (limit_.interval() + 999) / 1000;
            settle((requestSent_ ? QStringLiteral("Timed out after %1 s") : QStringLiteral("Could not connect in %1 s"))
                       .arg(seconds));
        });
        // First the connection has its own limit (a server that never takes it would otherwise
        // keep the form waiting for the system's long connect time-out); once the request is
        // out, the wait for the answer's head has its own.
        limit_.start(connectLimitMs);
        connect(reply, &QNetworkReply::requestSent, this, [this, headLimitMs] {
            if (requestSent_ || settled_)
                return;
            requestSent_ = true;
            limit_.start(headLimitMs);
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid())
                settleWithStatus(status.toInt());
        });
        connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
            for (const QSslError& error : errors)
                certificateErrors_.append(error.errorString());
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid())
                settleWithStatus(status.toInt());
            else
                settle(reply->errorString());
        });
    }

    // Empty when the answer was a success.
    QString error() const { return error_; }
    // Why the server's certificate failed; empty when it did not.
    QStringList certificateErrors() const { return certificateErrors_; }

signals:
    void settled();

private:
    void settleWithStatus(int status)
    {
        settle(status >= 200 && status <= 299 ? QString() : QStringLiteral("HTTP %1").arg(status));
    }
    void settle(const QString& error)
    {
        if (settled_)
            return;
        settled_ = true;
        limit_.stop();
        error_ = error;
        emit settled();
    }

    QTimer limit_;
    bool requestSent_ = false;
    bool settled_ = false;
    QString error_;
    QStringList certificateErrors_;
};

}  // namespace

QCoro::Task<> postFeedback(
    QUrl url, QByteArray body, int headLimitMs, int connectLimitMs, std::optional<QSslConfiguration> tls)
{
    auto client = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    if (tls)
        request.setSslConfiguration(*tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
    QNetworkReply* reply = client->post(request, body);
    HeadWait wait(reply, headLimitMs, connectLimitMs);
    co_await qCoro(&wait, &HeadWait::settled);
    // Forced close: the reply is aborted and the client goes with its connections. Both are
    // deleted from the event loop, since this may run inside one of the reply's signals.
    QObject::disconnect(reply, nullptr, &wait, nullptr);
    reply->abort();
    client.release()->deleteLater();
    // A failed certificate is never ignored: the request did not go out.
    if (!wait.certificateErrors().isEmpty())
        throw CertificateRejected(wait.certificateErrors().join(QStringLiteral("; ")).toStdString());
    if (!wait.error().isEmpty())
        throw std::runtime_error(wait.error().toStdString());
}

}  // namespace vorka

#include "feedback_post.moc"
