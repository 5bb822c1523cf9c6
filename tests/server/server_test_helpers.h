#pragma once

// Small helpers shared by the server tests: a WebSocket client that queues what it
// receives, and an in-process server on a free port with its own feedback file.

#include "vorka_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <memory>

namespace vorka::test {

class WsTestClient {
public:
    explicit WsTestClient(const QUrl& url)
    {
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, &socket_,
            [this](const QString& text) { received_.append(text); });
        socket_.open(url);
    }

    bool waitConnected(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, timeoutMs);
    }
    bool waitDisconnected(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    }

    void send(const QJsonObject& message)
    {
        socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }
    void sendText(const QString& text) { socket_.sendTextMessage(text); }
    void sendType(const QString& type) { send(QJsonObject {{QStringLiteral("type"), type}}); }

    // The next frame as received, or an empty string after the time limit.
    QString nextText(int timeoutMs = 5000)
    {
        if (!QTest::qWaitFor([this] { return !received_.isEmpty(); }, timeoutMs))
            return {};
        return received_.takeFirst();
    }
    QJsonObject next(int timeoutMs = 5000) { return QJsonDocument::fromJson(nextText(timeoutMs).toUtf8()).object(); }
    // True when nothing arrives for a short while.
    bool staysQuiet(int ms = 200)
    {
        QTest::qWait(ms);
        return received_.isEmpty();
    }

    QWebSocket& socket() { return socket_; }

private:
    QWebSocket socket_;
    QList<QString> received_;
};

inline QJsonObject joinMessage(const QString& code)
{
    return QJsonObject {{QStringLiteral("type"), QStringLiteral("join")}, {QStringLiteral("code"), code}};
}

// A server on 127.0.0.1 and a port picked by the system, writing feedback into a temporary folder.
class InProcessServer {
public:
    explicit InProcessServer(server::ServerOptions options = {})
    {
        options.feedbackFile = dir_.filePath(QStringLiteral("feedback/feedback.jsonl"));
        feedbackFile_ = options.feedbackFile;
        server_ = std::make_unique<server::VorkaServer>(std::move(options));
        started_ = server_->start(QHostAddress::LocalHost, 0);
    }

    bool started() const { return started_; }
    quint16 port() const { return server_->serverPort(); }
    QUrl url(const QString& path, const QString& scheme = QStringLiteral("ws")) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(path));
    }
    const QString& feedbackFile() const { return feedbackFile_; }
    server::VorkaServer& server() { return *server_; }

private:
    QTemporaryDir dir_;
    QString feedbackFile_;
    std::unique_ptr<server::VorkaServer> server_;
    bool started_ = false;
};

// Result of one HTTP exchange made with QNetworkAccessManager.
struct HttpResult {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

inline HttpResult httpRequest(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
    const QByteArray& contentType = "application/json; charset=utf-8")
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    if (!contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    HttpResult result;
    if (!finished.wait(10000))
        return result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.error = reply->error();
    reply->deleteLater();
    return result;
}

}  // namespace vorka::test
