/*
 * Pairs hosts with phones and passes signalling messages between them. Each adopted channel gets
 * an entry in clients_ and starts idle, with a deadline to become a host or a phone. Incoming text
 * is parsed in onText and goes either to a handler that changes roles or to the other end of the
 * sender's session. The role and code in clients_ and the host and phone pointers in sessions_
 * describe the same pairing from two sides, so whatever changes one has to keep the other in step.
 */
#include "relay/relay_server.h"

#include "core/relay_protocol.h"
#include "relay/relay_frame.h"

#include "core/log_categories.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace vorka::server {

namespace {

QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

QByteArray compactJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The messages the relay passes between the two ends of a session.
bool isForwarded(const QString& type)
{
    static const QStringList forwarded {protocol::type::offer, protocol::type::answer, protocol::type::ice,
        protocol::type::bye, protocol::type::pause, protocol::type::resume};
    return forwarded.contains(type);
}

// Only a phone offers; only the host answers and asks the phone to pause or resume its video.
bool onlyFromPhone(const QString& type)
{
    return type == protocol::type::offer;
}

bool onlyFromHost(const QString& type)
{
    return type == protocol::type::answer || type == protocol::type::pause || type == protocol::type::resume;
}

}  // namespace

// The clock is copied into the first limiter and moved only into the second. This relies on
// joinLimiter_ being declared before claimLimiter_, since members are initialised in declaration
// order.
RelayServer::RelayServer(RelayLimits limits, JoinRateLimiter::Clock clock, QObject* parent)
    : QObject(parent)
    , limits_(limits)
    , joinLimiter_(limits.wrongCodes, clock)
    , claimLimiter_(limits.unprovenClaims, std::move(clock))
{
}

RelayServer::~RelayServer()
{
    // Say goodbye properly; sockets close while we are half destroyed, so their signals must
    // not reach us any more.
    for (Connection* connection : clients_.keys()) {
        disconnect(connection, nullptr, this, nullptr);
        connection->close(close_code::goingAway);
        connection->flush();
    }
}

qsizetype RelayServer::bufferedMessageBytes() const
{
    qsizetype total = 0;
    for (const Connection* connection : clients_.keys())
        total += connection->bufferedBytes();
    return total;
}

void RelayServer::takeConnection(QTcpSocket* socket, const QHostAddress& client)
{
    adopt(new WebSocketConnection(socket, client, limits_.messages, limits_.timeouts, this));
}

// Works the same for every transport. The client is entered in clients_ before the signals are
// connected, because onText ignores a channel it cannot find there.
void RelayServer::adopt(RelayChannel* connection)
{
    connection->setParent(this);
    Client client;
    client.socket = connection->socket();
    // A child of the connection, so it goes away with it. The copies of Client share this pointer
    // and do not own the timer.
    client.roleDeadline = new QTimer(connection);
    client.roleDeadline->setSingleShot(true);
    client.roleDeadline->start(limits_.roleTimeoutMs);
    connect(client.roleDeadline, &QTimer::timeout, connection,
        [connection] { connection->close(close_code::policyViolation, QStringLiteral("no role taken in time")); });
    clients_.insert(connection, client);
    connect(connection, &Connection::textReceived, this,
        [this, connection](const QByteArray& message) { onText(connection, message); });
    connect(connection, &Connection::binaryReceived, this,
        [connection] { sendError(connection, text(relay_error::binaryFrame)); });
    connect(connection, &Connection::tooLargeReceived, this,
        [connection] { sendError(connection, text(relay_error::messageTooLarge)); });
    connect(connection, &Connection::disconnected, this, [this, connection] { onDisconnected(connection); });
}

void RelayServer::onText(Connection* connection, const QByteArray& message)
{
    // Text can still arrive from a channel that onDisconnected has already taken out; it is
    // dropped.
    const auto it = clients_.find(connection);
    if (it == clients_.end())
        return;
    const RelayFrame frame = parseRelayFrame(message);
    if (!frame.isValid()) {
        sendError(connection, frame.error);
        return;
    }
    Client& client = *it;
    if (frame.type == protocol::type::hostCreate) {
        hostCreate(connection, client, frame.message);
    } else if (frame.type == protocol::type::join) {
        join(connection, client, frame.message);
    } else if (isForwarded(frame.type)) {
        // The parsed frame only decides the route. What is passed on is the received bytes, so the
        // other end gets fields the relay does not know as well.
        if (client.role == Role::host)
            relayFromHost(connection, client, frame.type, message);
        else if (client.role == Role::phone)
            relayFromPhone(connection, client, frame.type, message);
        else
            sendError(connection, text(relay_error::outOfPlace));
    } else {
        sendError(connection, text(relay_error::unknownType));
    }
}

// The one place where a client's role changes, so that the deadline and the observer follow it.
// The deadline runs only while the client is idle.
void RelayServer::setRole(Client& client, Role role, const QString& code)
{
    const bool hadRole = client.role != Role::idle;
    client.role = role;
    client.code = code;
    const bool hasRole = role != Role::idle;
    // Going from idle to idle leaves the timer alone, so a failed request does not buy more time.
    // Losing a role starts the full period again.
    if (hasRole)
        client.roleDeadline->stop();
    else if (hadRole)
        client.roleDeadline->start(limits_.roleTimeoutMs);
    // Told only when having a role changes: a host that swaps its session for a new one causes no
    // call.
    if (hadRole != hasRole && roleObserver_)
        roleObserver_(client.socket, hasRole);
}

// Opens a session for a host, or gives it back one it held. A host that asks again first loses its
// current session, and only then is its claim read, so a claim of that same code finds it held by
// nobody.
void RelayServer::hostCreate(Connection* connection, Client& client, const QJsonObject& message)
{
    if (client.role == Role::phone) {
        sendError(connection, text(relay_error::outOfPlace));
        return;
    }
    if (client.role == Role::host)
        endSession(client.code);
    const std::optional<HostClaim> claim = readHostClaim(message);
    std::optional<QString> code = claim ? reclaim(connection, *claim) : std::nullopt;
    const bool reclaimed = code.has_value();
    // A missing or refused claim is not an error for the host; it gets a random code instead.
    if (!code)
        code = sessions_.create(connection);
    if (!code) {
        // The client may have been a host whose session was ended above, so its role has to go
        // too.
        setRole(client, Role::idle);
        sendError(connection, text(relay_error::serverBusy));
        return;
    }
    setRole(client, Role::host, *code);
    // A fresh secret each time: the one the host presented has done its job.
    Session* session = sessions_.find(*code);
    const QString secret = newHostSecret();
    // Only the digest is kept. Replacing it means the secret just presented cannot reclaim the
    // session a second time.
    session->secretDigest = hostSecretDigest(secret);
    // Pairing codes let a phone in and secrets let a host back in, so both stay out of the log.
    qCDebug(lcServer) << (reclaimed ? "session reclaimed by a host from" : "session opened for a host from")
                      << connection->peerAddress().toString();
    connection->sendText(compactJson(QJsonObject {{protocol::field::type, protocol::type::hosted},
        {protocol::field::code, *code}, {protocol::field::secret, secret}}));
    // Only a reclaimed session can have a phone already. The new connection has not heard of it,
    // and is told after "hosted" so that it knows its session first.
    if (session->phone)
        sendType(connection, protocol::type::peerJoined);
}

std::optional<QString> RelayServer::reclaim(Connection* connection, const HostClaim& claim)
{
    const QHostAddress address = connection->peerAddress();
    if (Session* held = sessions_.find(claim.code)) {
        // The limiter is not asked here, so a host with the right secret gets its session back
        // however many failures its address has.
        if (!sameDigest(held->secretDigest, hostSecretDigest(claim.secret))) {
            claimLimiter_.recordFailure(address);
            return std::nullopt;
        }
        // The host is back on a new connection before the relay noticed the old one go:
        // the old one loses the session without ending it, and is closed.
        Connection* previous = std::exchange(held->host, connection);
        if (const auto it = clients_.find(previous); it != clients_.end() && previous != connection) {
            // Has to come before the close: once idle, the old connection's onDisconnected no
            // longer ends the session that now belongs to the new one.
            setRole(*it, Role::idle);
            previous->close(close_code::normal, QStringLiteral("the session moved to a new connection"));
        }
        return claim.code;
    }
    // Nobody holds the code: a relay that restarted cannot tell the host that held it from
    // anyone else, so it takes the claim, but only so many of them.
    if (claimLimiter_.isBlocked(address))
        return std::nullopt;
    // Counted even if the claim then succeeds, since nothing proved it. With the default limit of
    // 10 per client, an eleventh such claim within the window is refused.
    claimLimiter_.recordFailure(address);
    if (!sessions_.createWithCode(claim.code, connection))
        return std::nullopt;
    return claim.code;
}

void RelayServer::join(Connection* connection, Client& client, const QJsonObject& message)
{
    if (client.role != Role::idle) {
        sendError(connection, text(relay_error::outOfPlace));
        return;
    }
    const QHostAddress address = connection->peerAddress();
    // Checked before the code, so a blocked address learns nothing about which codes exist.
    if (joinLimiter_.isBlocked(address)) {
        sendError(connection, text(relay_error::rateLimited));
        return;
    }
    const QJsonValue code = message.value(protocol::field::code);
    // A code that is not a string reads as empty here, so it cannot match "auto".
    if (devAutoJoin_ && code.toString() == QLatin1String("auto")) {
        autoJoin(connection, client);
        return;
    }
    // A missing code or one of another type is treated as an unknown code, and so counts as a
    // failure.
    Session* session = code.isString() ? sessions_.find(code.toString()) : nullptr;
    if (!session) {
        qCDebug(lcServer) << "unknown pairing code from" << address.toString();
        joinLimiter_.recordFailure(address);
        sendError(connection, text(relay_error::unknownCode));
        return;
    }
    // The code was right, so this refusal is not counted against the address.
    if (session->phone) {
        sendError(connection, text(relay_error::sessionFull));
        return;
    }
    attachPhone(connection, client, *session, code.toString());
}

void RelayServer::autoJoin(Connection* connection, Client& client)
{
    const std::optional<QString> code = sessions_.newestWithoutPhone();
    Session* session = code ? sessions_.find(*code) : nullptr;
    if (!session) {
        sendError(connection, text(relay_error::unknownCode));
        return;
    }
    attachPhone(connection, client, *session, *code);
}

// Joins both sides of the pairing: the session points to the phone, which marks it as full, and
// the phone's client entry holds the code by which its messages find the session.
void RelayServer::attachPhone(Connection* connection, Client& client, Session& session, const QString& code)
{
    session.phone = connection;
    qCDebug(lcServer) << "phone from" << connection->peerAddress().toString() << "joined a session";
    setRole(client, Role::phone, code);
    QJsonObject joined {{protocol::field::type, protocol::type::joined}};
    if (!phoneIceServers_.isEmpty())
        joined.insert(QStringLiteral("iceServers"), phoneIceServers_.forNewPhone());
    connection->sendText(compactJson(joined));
    // Sent last, so the phone's "joined" is queued before the host can react to its arrival.
    sendType(session.host, protocol::type::peerJoined);
}

void RelayServer::relayFromHost(
    Connection* connection, const Client& client, const QString& type, const QByteArray& message)
{
    if (onlyFromPhone(type)) {
        sendError(connection, text(relay_error::outOfPlace));
        return;
    }
    // With no phone joined the message is dropped without an error: candidates and farewells
    // still in flight when a phone leaves are a normal race, and the host hears "peer_left".
    const Session* session = sessions_.find(client.code);
    if (session && session->phone)
        session->phone->sendText(message);
}

void RelayServer::relayFromPhone(
    Connection* connection, const Client& client, const QString& type, const QByteArray& message)
{
    // Only the types reserved for the host are refused; "ice" and "bye" may come from either end.
    if (onlyFromHost(type)) {
        sendError(connection, text(relay_error::outOfPlace));
        return;
    }
    // The host needs no null check: a session is created with its host, reclaim swaps in another,
    // and the session is removed when its host disconnects.
    if (const Session* session = sessions_.find(client.code))
        session->host->sendText(message);
}

void RelayServer::onDisconnected(Connection* connection)
{
    const auto it = clients_.find(connection);
    if (it != clients_.end()) {
        // Copied because erasing the entry invalidates the iterator, while the role and code are
        // still needed below.
        const Client client = *it;
        clients_.erase(it);
        if (client.role == Role::host) {
            endSession(client.code);
        } else if (client.role == Role::phone) {
            if (Session* session = sessions_.find(client.code)) {
                qCDebug(lcServer) << "phone left its session";
                // The session stays open under its code, so another phone can join it.
                session->phone = nullptr;
                sendType(session->host, protocol::type::peerLeft);
            }
        }
    }
    // Deferred because this runs inside a signal of the connection itself.
    connection->deleteLater();
}

// Leaves the host's own client entry alone; hostCreate gives it a new role and onDisconnected has
// already erased it.
void RelayServer::endSession(const QString& code)
{
    Session* session = sessions_.find(code);
    if (!session)
        return;
    qCDebug(lcServer) << "session closed";
    // The phone stays connected but becomes idle, so it can join another session before its
    // restarted deadline closes it.
    if (Connection* phone = session->phone) {
        const auto phoneClient = clients_.find(phone);
        if (phoneClient != clients_.end())
            setRole(*phoneClient, Role::idle);
        sendType(phone, protocol::type::bye);
    }
    // Last, because it destroys the entry that session points to.
    sessions_.remove(code);
}

void RelayServer::sendType(Connection* connection, const QString& type)
{
    connection->sendText(compactJson(QJsonObject {{protocol::field::type, type}}));
}

void RelayServer::sendError(Connection* connection, const QString& reason)
{
    connection->sendText(
        compactJson(QJsonObject {{protocol::field::type, protocol::type::error}, {protocol::field::reason, reason}}));
}

}  // namespace vorka::server
