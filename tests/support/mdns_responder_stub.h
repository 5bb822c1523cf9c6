#pragma once

#include "link/mdns/mdns_resolver.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>

namespace vorka::test {

// A multicast DNS responder on 127.0.0.1 for the resolver's tests: answers queries for the
// names it knows with unicast replies from its own port, and can be told to stay silent at
// first or to send other datagrams ahead of its answers.
class MdnsResponderStub : public QObject {
public:
    explicit MdnsResponderStub(QHash<QString, QHostAddress> names);

    // Resolver options that send the queries here, with short retries.
    mdns::MdnsResolver::Options options() const;

    int queries = 0;               // datagrams received
    int ignoreFirst = 0;           // left unanswered before the first answer
    QList<QByteArray> sendBefore;  // sent ahead of the answer to every query

private:
    void onQuery();

    QHash<QString, QHostAddress> names_;  // by lower-case name
    QUdpSocket socket_;
};

}  // namespace vorka::test
