/*
 * Turns a ".local" name into an address by sending mDNS queries and waiting for a matching
 * response. A lookup is answered from known names, joins one already running for the same name, or
 * opens the sockets on first need and starts its own timers. Datagrams from either socket are
 * parsed and offered to every waiting lookup. A match or the deadline ends a lookup in one place,
 * which remembers a found address and calls the waiting callers. Those callbacks may destroy the
 * resolver, so the code checks for that after running them.
 */
#include "link/mdns/mdns_resolver.h"

#include "core/log_categories.h"
#include "link/mdns/mdns_message.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>

namespace vorka::mdns {

// One running lookup, kept under its lower-cased name, with everyone waiting for it. The timers
// are members, so they go away with the entry.
struct MdnsResolver::Pending {
    QString name;
    QList<Done> waiting;
    int sent = 0;
    QTimer resend;
    QTimer deadline;
};

namespace {

bool usable(const QNetworkInterface& interface)
{
    const auto flags = interface.flags();
    return interface.isValid() && flags.testFlag(QNetworkInterface::IsUp)
        && flags.testFlag(QNetworkInterface::IsRunning) && flags.testFlag(QNetworkInterface::CanMulticast)
        && !flags.testFlag(QNetworkInterface::IsLoopBack);
}

bool hasAddress(const QNetworkInterface& interface, QAbstractSocket::NetworkLayerProtocol protocol)
{
    for (const QNetworkAddressEntry& entry : interface.addressEntries())
        if (entry.ip().protocol() == protocol)
            return true;
    return false;
}

// A socket for the mDNS port, shared with any other responder on this machine (avahi,
// a browser); a private port when that is refused, whose queries then ask for answers by
// unicast (RFC 6762 6.7).
std::unique_ptr<QUdpSocket> bindForGroup(const QHostAddress& any)
{
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(any, kPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint) && !socket->bind(any, 0)) {
        qCWarning(lcLink) << "mDNS: no socket for" << any << socket->errorString();
        return nullptr;
    }
    // Multicast leaves with a TTL of 1 by default, while mDNS uses 255 (RFC 6762 11).
    socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 255);
    return socket;
}

}  // namespace

MdnsResolver::MdnsResolver(Options options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
{
}

MdnsResolver::MdnsResolver(QObject* parent)
    : MdnsResolver(Options {}, parent)
{
}

MdnsResolver::~MdnsResolver() = default;

void MdnsResolver::lookUp(const QString& name, Done done)
{
    const QString key = name.toLower();
    // Never called from inside lookUp: the caller may not be ready for it yet.
    auto later = [this, &done](std::optional<QHostAddress> address) {
        // With the resolver as context, the call is dropped if the resolver is destroyed before
        // the event loop gets to it.
        QTimer::singleShot(0, this, [done = std::move(done), address] { done(address); });
    };
    if (!isLocalName(name))
        return later(std::nullopt);
    // Only found addresses are stored here, so a name that timed out is asked for again.
    if (const auto found = known_.constFind(key); found != known_.constEnd())
        return later(*found);
    // "Phone.local" and "phone.local" share one key and one set of queries. A caller that joins
    // late gets what is left of the first caller's deadline, not a new one.
    if (const auto found = pending_.constFind(key); found != pending_.constEnd()) {
        (*found)->waiting.append(std::move(done));
        return;
    }
    if (!openSockets())
        return later(std::nullopt);

    auto pending = std::make_shared<Pending>();
    pending->name = name;
    pending->waiting.append(std::move(done));
    pending->resend.setInterval(options_.retryIntervalMs);
    connect(&pending->resend, &QTimer::timeout, this, [this, key] { sendQuery(key); });
    pending->deadline.setSingleShot(true);
    pending->deadline.setInterval(options_.timeoutMs);
    connect(&pending->deadline, &QTimer::timeout, this, [this, key] { finish(key, std::nullopt); });
    // The entry must be in the map before sendQuery, which finds it by key and otherwise does
    // nothing.
    pending_.insert(key, pending);
    pending->resend.start();
    pending->deadline.start();
    sendQuery(key);
}

bool MdnsResolver::openSockets()
{
    if (socketsTried_)
        return v4_ || v6_;
    // Sockets are tried once per resolver; later lookups reuse the result, a failure included, and
    // the interface list collected here.
    socketsTried_ = true;
    if (!options_.unicastTargets.isEmpty()) {
        for (const Target& target : options_.unicastTargets) {
            const bool v4 = target.address.protocol() == QAbstractSocket::IPv4Protocol;
            std::unique_ptr<QUdpSocket>& socket = v4 ? v4_ : v6_;
            // One socket serves all targets of a family: two IPv4 targets and one IPv6 target need
            // two sockets. After a failed bind the next target of that family tries again.
            if (socket)
                continue;
            socket = std::make_unique<QUdpSocket>();
            if (!socket->bind(v4 ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::AnyIPv6), 0))
                socket.reset();
        }
    } else {
        for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
            if (usable(interface))
                interfaces_.append(interface);
        v4_ = bindForGroup(QHostAddress(QHostAddress::AnyIPv4));
        v6_ = bindForGroup(QHostAddress(QHostAddress::AnyIPv6));
        for (const QNetworkInterface& interface : std::as_const(interfaces_)) {
            // Group traffic goes to port 5353, so a socket that fell back to a private port has no
            // use for joining.
            if (v4_ && v4_->localPort() == kPort && hasAddress(interface, QAbstractSocket::IPv4Protocol))
                v4_->joinMulticastGroup(groupV4(), interface);
            if (v6_ && v6_->localPort() == kPort && hasAddress(interface, QAbstractSocket::IPv6Protocol))
                v6_->joinMulticastGroup(groupV6(), interface);
        }
    }
    for (QUdpSocket* socket : {v4_.get(), v6_.get()})
        if (socket)
            connect(socket, &QUdpSocket::readyRead, this, [this, socket] { readAnswers(socket); });
    return v4_ || v6_;
}

void MdnsResolver::sendQuery(const QString& key)
{
    const auto found = pending_.constFind(key);
    if (found == pending_.constEnd())
        return;
    Pending& pending = **found;
    // With attempts at 3, one query goes out at once and two on timer ticks; the third tick finds
    // sent at 3 and stops resending. The lookup itself stays open until its deadline.
    if (pending.sent >= options_.attempts) {
        pending.resend.stop();
        return;
    }
    ++pending.sent;
    const QByteArray query = encodeQuery(pending.name);
    auto send = [&](QUdpSocket* socket, const QHostAddress& to, quint16 port) {
        // Counts datagrams, not rounds: two interfaces with both families add four per round.
        if (socket && socket->writeDatagram(query, to, port) == query.size())
            ++queriesSent_;
    };
    if (!options_.unicastTargets.isEmpty()) {
        for (const Target& target : std::as_const(options_.unicastTargets))
            send(target.address.protocol() == QAbstractSocket::IPv4Protocol ? v4_.get() : v6_.get(), target.address,
                target.port);
        return;
    }
    for (const QNetworkInterface& interface : std::as_const(interfaces_)) {
        if (v4_ && hasAddress(interface, QAbstractSocket::IPv4Protocol)) {
            v4_->setMulticastInterface(interface);
            send(v4_.get(), groupV4(), kPort);
        }
        if (v6_ && hasAddress(interface, QAbstractSocket::IPv6Protocol)) {
            QHostAddress group = groupV6();
            // ff02::fb exists on every link, so the scope says which interface is meant.
            group.setScopeId(interface.name());
            v6_->setMulticastInterface(interface);
            send(v6_.get(), group, kPort);
        }
    }
}

bool MdnsResolver::fromLocalLink(const QHostAddress& sender) const
{
    // An answer from beyond the local link cannot come from the phone on this network
    // (RFC 6762 11).
    if (sender.isLinkLocal())
        return true;
    for (const QNetworkInterface& interface : interfaces_)
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (sender.isInSubnet(entry.ip(), entry.prefixLength()))
                return true;
    return false;
}

void MdnsResolver::readAnswers(QUdpSocket* socket)
{
    const bool multicast = options_.unicastTargets.isEmpty();
    QPointer<MdnsResolver> self(this);  // a lookup's caller may let the resolver go
    // The resolver owns the socket, so self has to be tested first.
    while (self && socket->hasPendingDatagrams()) {
        // One byte more than a message may have, so that an oversized one shows as such.
        const QNetworkDatagram datagram = socket->receiveDatagram(kMaxMessageBytes + 1);
        // Late datagrams are still taken off the socket, since unread ones would hold back further
        // readyRead signals.
        if (pending_.isEmpty())
            continue;
        // Responders always send from the mDNS port (RFC 6762 6).
        if (multicast && (datagram.senderPort() != kPort || !fromLocalLink(datagram.senderAddress())))
            continue;
        const std::optional<Message> message = parseMessage(datagram.data());
        if (!message || !message->response)
            continue;
        // Iterates over a copy of the keys, because callbacks run by finish can add or remove
        // lookups. Hence also the fresh search for each key.
        for (const QString& key : pending_.keys()) {
            if (!self)
                return;
            const auto found = pending_.constFind(key);
            if (found == pending_.constEnd())
                continue;
            // One message can settle several lookups; a name without a usable address in it keeps
            // waiting.
            if (const auto address = addressFor(*message, (*found)->name))
                finish(key, address);
        }
    }
}

void MdnsResolver::finish(const QString& key, std::optional<QHostAddress> address)
{
    // Taking the entry out first means it finishes only once, and the local pointer keeps the
    // waiting list alive even if a callback destroys the resolver.
    const std::shared_ptr<Pending> pending = pending_.take(key);
    if (!pending)
        return;
    pending->resend.stop();
    pending->deadline.stop();
    // Stored before the callbacks run, so one that looks the name up again gets the known address.
    if (address)
        known_.insert(key, *address);
    QPointer<MdnsResolver> self(this);
    for (const Done& done : std::as_const(pending->waiting)) {
        done(address);
        if (!self)
            return;
    }
}

}  // namespace vorka::mdns
