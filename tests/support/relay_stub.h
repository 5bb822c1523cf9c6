#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>
#include <vector>

namespace vorka::test {

// A scripted WebSocket server on a free loopback port: records what clients send and
// lets a test push raw frames to them or drop them.
class RelayStub : public QObject {
    Q_OBJECT
public:
    RelayStub();
    bool listen();
    void stopListening();
    QString url() const;
    int port() const { return port_; }

    int clientCount() const { return int(clients_.size()); }
    QWebSocket* lastClient() const { return clients_.empty() ? nullptr : clients_.back(); }
    void sendText(const QString& text);
    void sendJson(const QJsonObject& message);
    void sendBinary(const QByteArray& data);
    void dropClients();

    QList<QJsonObject> received;

signals:
    void clientConnected();
    void messageReceived(const QJsonObject& message);

private:
    QWebSocketServer server_;
    std::vector<QWebSocket*> clients_;
    int port_ = 0;
};

}  // namespace vorka::test
