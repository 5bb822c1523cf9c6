#include "ui/feedback_post.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace vorka {

namespace {

// Settles once, on the first of: the answer's head, a failure of the exchange, the time-out.
class HeadWait : public QObject {
    Q_OBJECT
public:
    HeadWait(QNetworkReply* reply, int headLimitMs)
        : headLimitMs_(headLimitMs)
    {
        limit_.setSingleShot(true);
        connect(
            &limit_, &QTimer::timeout, this, [this] { settle(QStringLiteral("Timed out after %1 s").arg(seconds())); });
        // The limit covers the wait for the answer, not the connection before the request goes out.
        connect(reply, &QNetworkReply::requestSent, this, [this, headLimitMs] {
            if (!limit_.isActive() && !settled_)
                limit_.start(headLimitMs);
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid())
                settleWithStatus(status.toInt());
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

signals:
    void settled();

private:
    int seconds() const { return (headLimitMs_ + 999) / 1000; }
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
    int headLimitMs_ = 0;
    bool settled_ = false;
    QString error_;
};

}  // namespace

QCoro::Task<> postFeedback(QUrl url, QByteArray body, int headLimitMs)
{
    auto client = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
    QNetworkReply* reply = client->post(request, body);
    HeadWait wait(reply, headLimitMs);
    co_await qCoro(&wait, &HeadWait::settled);
    // Forced close: the reply is aborted and the client goes with its connections. Both are
    // deleted from the event loop, since this may run inside one of the reply's signals.
    QObject::disconnect(reply, nullptr, &wait, nullptr);
    reply->abort();
    client.release()->deleteLater();
    if (!wait.error().isEmpty())
        throw std::runtime_error(wait.error().toStdString());
}

}  // namespace vorka

#include "feedback_post.moc"
