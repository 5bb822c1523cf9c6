/*
 * Swaps the IP address in a host candidate for a random name and resolves that name for whoever
 * asks over multicast DNS. hide() fills two maps, one from address to name so that an address
 * keeps its name, and one from name to address, which onQuery() searches for each incoming
 * question. start() has to bind the socket before queries can arrive; with answering off it binds
 * nothing, and names are still handed out.
 */
#include "sim_mdns.h"

#include "link/mdns/local_names.h"
#include "link/mdns/mdns_message.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUuid>
#include <QVariant>

#include <cstdio>

namespace vorka::sim {

namespace {

// Lists the interfaces afresh on each call, so answers go out on those that are up at that moment.
QList<QNetworkInterface> multicastInterfaces()
{
    QList<QNetworkInterface> found;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::CanMulticast)
            && !flags.testFlag(QNetworkInterface::IsLoopBack))
            found.append(interface);
    }
    return found;
}

}  // namespace

HiddenAddresses::HiddenAddresses(bool answer, QObject* parent)
    : QObject(parent)
    , answer_(answer)
{
    connect(&socket_, &QUdpSocket::readyRead, this, &HiddenAddresses::onQuery);
}

bool HiddenAddresses::start()
{
    if (!answer_)
        return true;
    // Sharing the port lets this bind succeed beside an mDNS responder already running on the
    // machine.
    if (!socket_.bind(QHostAddress(QHostAddress::AnyIPv4), mdns::kPort,
            QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        std::fprintf(stderr, "vorka-phone-sim: mDNS port: %s\n", socket_.errorString().toUtf8().constData());
        return false;
    }
    // Set after the bind, because the option needs an open socket.
    socket_.setSocketOption(QAbstractSocket::MulticastTtlOption, 255);
    for (const QNetworkInterface& interface : multicastInterfaces())
        socket_.joinMulticastGroup(mdns::groupV4(), interface);
    return true;
}

QString HiddenAddresses::hide(const QString& candidateLine)
{
    const QString address = mdns::candidateAddress(candidateLine);
    // An address that does not parse as an IP, such as one that is already a .local name, leaves
    // the line alone, as does any type other than host.
    if (!candidateLine.contains(QLatin1String(" typ host")) || QHostAddress(address).isNull())
        return candidateLine;
    // Inserts an empty name for a new address. Later candidates with the same address, on another
    // port for instance, find the name made the first time.
    QString& name = names_[address];
    if (name.isEmpty()) {
        // The UUID text is in lower case, so the name can serve as the key that onQuery() looks up
        // with toLower().
        name = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".local");
        addresses_.insert(name, QHostAddress(address));
    }
    return mdns::withCandidateAddress(candidateLine, name);
}

void HiddenAddresses::onQuery()
{
    // Drains the socket, as one readyRead may stand for several datagrams.
    while (socket_.hasPendingDatagrams()) {
        // One byte above the limit, so an oversized datagram does not look like one that just
        // fits.
        const QNetworkDatagram datagram = socket_.receiveDatagram(mdns::kMaxMessageBytes + 1);
        const auto query = mdns::parseMessage(datagram.data());
        // The group carries responses too, possibly this socket's own; only queries are answered.
        if (!query || query->response)
            continue;
        for (const mdns::Question& question : query->questions) {
            const auto found = addresses_.constFind(question.name.toLower());
            if (found == addresses_.constEnd())
                continue;
            const bool v4 = found->protocol() == QAbstractSocket::IPv4Protocol;
            // A name stands for one address of one family: for an IPv4 address a type A question
            // is answered and an AAAA one is passed over.
            if (question.type != (v4 ? mdns::kTypeA : mdns::kTypeAaaa))
                continue;
            // A querier on the mDNS port hears the group; any other gets a unicast reply
            // carrying its query's id (RFC 6762 6.7).
            const bool legacy = datagram.senderPort() != mdns::kPort;
            const QByteArray answer = mdns::encodeAnswer(question.name, *found, 120, legacy ? query->id : 0);
            if (legacy) {
                socket_.writeDatagram(answer, datagram.senderAddress(), datagram.senderPort());
            } else {
                // A multicast datagram leaves through one interface at a time, so the answer is
                // sent once for each.
                for (const QNetworkInterface& interface : multicastInterfaces()) {
                    socket_.setMulticastInterface(interface);
                    socket_.writeDatagram(answer, mdns::groupV4(), mdns::kPort);
                }
            }
            emit answered(question.name);
            break;
        }
    }
}

}  // namespace vorka::sim
