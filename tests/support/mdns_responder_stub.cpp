/*
 * Answers mDNS queries from a fixed table over a loopback UDP socket. options() points a resolver
 * at that socket, and onQuery() handles what arrives, so the event loop must run for answers to go
 * out.
 */
#include "support/mdns_responder_stub.h"

#include "link/mdns/mdns_message.h"

#include <QNetworkDatagram>

namespace vorka::test {

MdnsResponderStub::MdnsResponderStub(QHash<QString, QHostAddress> names)
{
    // Names compare without regard to case in DNS, so keys are stored in lower case and onQuery()
    // lowers the asked name too.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        names_.insert(it.key().toLower(), it.value());
    // Port 0 takes any free port; options() reads the real one, which is known once bound.
    socket_.bind(QHostAddress::LocalHost, 0);
    connect(&socket_, &QUdpSocket::readyRead, this, &MdnsResponderStub::onQuery);
}

mdns::MdnsResolver::Options MdnsResponderStub::options() const
{
    mdns::MdnsResolver::Options options;
    options.unicastTargets = {{QHostAddress(QHostAddress::LocalHost), socket_.localPort()}};
    options.retryIntervalMs = 200;
    options.timeoutMs = 1500;
    return options;
}

void MdnsResponderStub::onQuery()
{
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram query = socket_.receiveDatagram();
        // Counted before parsing, so unreadable datagrams count as well. With ignoreFirst = 2 the
        // third is the first to be handled.
        ++queries;
        if (queries <= ignoreFirst)
            continue;
        const auto message = mdns::parseMessage(query.data());
        if (!message || message->response || message->questions.isEmpty())
            continue;
        for (const QByteArray& extra : std::as_const(sendBefore))
            socket_.writeDatagram(extra, query.senderAddress(), query.senderPort());
        // Looks only at the first question, and repeats its spelling and id in the answer. An
        // unknown name gets no answer.
        const QString asked = message->questions.first().name;
        const auto found = names_.constFind(asked.toLower());
        if (found != names_.constEnd())
            socket_.writeDatagram(
                mdns::encodeAnswer(asked, *found, 120, message->id), query.senderAddress(), query.senderPort());
    }
}

}  // namespace vorka::test
