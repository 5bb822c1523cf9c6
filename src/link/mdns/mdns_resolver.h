#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QUdpSocket;

namespace vorka::mdns {

// Finds the address behind a ".local" name with multicast DNS one-shot queries of its own
// (RFC 6762 5.1): the query goes to 224.0.0.251 and ff02::fb on every interface that is up
// and can multicast, is sent again after each retry interval, and the first answer from the
// local link wins. Answers are kept for the life of the resolver. Nothing blocks: sockets
// are read as datagrams arrive. UI thread (or any one thread with an event loop).
class MdnsResolver : public QObject {
    Q_OBJECT
public:
    struct Target {
        QHostAddress address;
        quint16 port = 0;
    };
    struct Options {
        // Where queries go instead of the multicast groups (a responder on loopback in tests);
        // answers from any address are then taken.
        QList<Target> unicastTargets;
        int attempts = 3;
        int retryIntervalMs = 1000;
        int timeoutMs = 3000;
    };
    using Done = std::function<void(std::optional<QHostAddress>)>;

    MdnsResolver(Options options, QObject* parent = nullptr);
    explicit MdnsResolver(QObject* parent = nullptr);
    ~MdnsResolver() override;

    // Calls done exactly once, later, from the event loop: with the address, or with nullopt
    // when no answer came within timeoutMs or the name cannot be asked for. Lookups of a name
    // already being asked for share its queries.
    void lookUp(const QString& name, Done done);

    // Datagrams the resolver sent so far (tests count retransmissions with it).
    int queriesSent() const { return queriesSent_; }

private:
    struct Pending;

    bool openSockets();
    void sendQuery(const QString& key);
    void readAnswers(QUdpSocket* socket);
    bool fromLocalLink(const QHostAddress& sender) const;
    void finish(const QString& key, std::optional<QHostAddress> address);

    Options options_;
    std::unique_ptr<QUdpSocket> v4_;
    std::unique_ptr<QUdpSocket> v6_;
    QList<QNetworkInterface> interfaces_;
    bool socketsTried_ = false;
    QHash<QString, std::shared_ptr<Pending>> pending_;  // by lower-case name
    QHash<QString, QHostAddress> known_;
    int queriesSent_ = 0;
};

}  // namespace vorka::mdns
