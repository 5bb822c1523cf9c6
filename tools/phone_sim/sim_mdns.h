#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

namespace vorka::sim {

// What a browser does to hide its addresses: each host candidate's address gets a random
// "<uuid>.local" name, and a multicast DNS responder on this machine answers for those
// names (or, when told to stay silent, does not, as with a network that drops mDNS).
class HiddenAddresses : public QObject {
    Q_OBJECT
public:
    explicit HiddenAddresses(bool answer, QObject* parent = nullptr);

    // Binds the mDNS port and joins its group on every interface that can multicast; false
    // (with the reason on stderr) when that fails.
    bool start();
    // The candidate line with its address replaced by that address's name; other lines
    // (no IP address there, not a host candidate) as they are.
    QString hide(const QString& candidateLine);

signals:
    // A query for one of the names was answered.
    void answered(const QString& name);

private:
    void onQuery();

    bool answer_;
    QUdpSocket socket_;
    QHash<QString, QHostAddress> addresses_;  // by lower-case name
    QHash<QString, QString> names_;           // by address text
};

}  // namespace vorka::sim
