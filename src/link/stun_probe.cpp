/*
 * Learns whether a server answers STUN over UDP within a time limit. Each probe builds one request
 * and repeats those same bytes, so a reply to an earlier copy still matches. start() binds the
 * socket, arms the deadline and makes the first send; read() filters what comes in, and success,
 * deadline and bind failure all end in finish(). The free function at the end runs one probe per
 * usable endpoint side by side and gathers the results in a shared state.
 */
#include "link/stun_probe.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QtEndian>

#include <memory>
#include <optional>

namespace vorka {

namespace {

constexpr quint16 kBindingRequest = 0x0001;
constexpr quint32 kMagicCookie = 0x2112A442;
constexpr int kHeaderBytes = 20;
constexpr int kFirstResendMs = 250;

// Type in bytes 0-1, body length in 2-3, cookie in 4-7 and a random 12-byte transaction ID in
// 8-19. There are no attributes, so the length is 0.
QByteArray bindingRequest()
{
    QByteArray message(kHeaderBytes, '\0');
    auto* bytes = reinterpret_cast<uchar*>(message.data());
    qToBigEndian(kBindingRequest, bytes);
    qToBigEndian(quint16(0), bytes + 2);
    qToBigEndian(kMagicCookie, bytes + 4);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes + 8), 3);
    return message;
}

// A STUN response (success or error class) to the request: same cookie and transaction.
bool answers(const QByteArray& datagram, const QByteArray& request)
{
    if (datagram.size() < kHeaderBytes)
        return false;
    // The class bit 0x0100 is set in success (0x0101) and error (0x0111) responses alike.
    const quint16 type = qFromBigEndian<quint16>(datagram.constData());
    // STUN keeps the top two bits of the type zero. A request (0x0001) echoed back fails the class
    // bit test.
    return (type & 0xC000) == 0 && (type & 0x0100) != 0 && datagram.mid(4, 16) == request.mid(4, 16);
}

// Splits at the last colon, so "[::1]:3478" gives ::1 and 3478. Host names are refused, as
// QHostAddress does not resolve them.
std::optional<std::pair<QHostAddress, quint16>> parseEndpoint(const QString& endpoint)
{
    const int colon = int(endpoint.lastIndexOf(QLatin1Char(':')));
    if (colon <= 0)
        return std::nullopt;
    QString host = endpoint.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = endpoint.mid(colon + 1).toUInt(&ok);
    const QHostAddress address(host);
    if (!ok || port == 0 || port > 65535 || address.isNull())
        return std::nullopt;
    return std::make_pair(address, quint16(port));
}

}  // namespace

StunProbe::StunProbe(QHostAddress address, quint16 port, QObject* parent)
    : QObject(parent)
    , address_(std::move(address))
    , port_(port)
    , request_(bindingRequest())
{
    resend_.setSingleShot(true);
    deadline_.setSingleShot(true);
    connect(&resend_, &QTimer::timeout, this, &StunProbe::send);
    connect(&deadline_, &QTimer::timeout, this, [this] { finish(false); });
    connect(&socket_, &QUdpSocket::readyRead, this, &StunProbe::read);
}

void StunProbe::start(int timeoutMs)
{
    const bool v6 = address_.protocol() == QAbstractSocket::IPv6Protocol;
    // The wildcard address must be of the server's family; port 0 lets the system choose one. A
    // failed bind is reported from the event loop, so finished() is not emitted inside start().
    if (!socket_.bind(v6 ? QHostAddress(QHostAddress::AnyIPv6) : QHostAddress(QHostAddress::AnyIPv4), 0)) {
        QTimer::singleShot(0, this, [this] { finish(false); });
        return;
    }
    deadline_.start(timeoutMs);
    resend_.setInterval(kFirstResendMs);
    send();
}

void StunProbe::send()
{
    if (done_)
        return;
    socket_.writeDatagram(request_, address_, port_);
    // Sent again after 250, 500, 1000 ms... as a lost datagram is the normal case on UDP.
    resend_.start(resend_.interval());
    resend_.setInterval(resend_.interval() * 2);
}

void StunProbe::read()
{
    while (socket_.hasPendingDatagrams()) {
        // pendingDatagramSize() can be -1, which must not become a buffer size.
        QByteArray datagram(int(qMax<qint64>(socket_.pendingDatagramSize(), 0)), '\0');
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 size = socket_.readDatagram(datagram.data(), datagram.size(), &from, &fromPort);
        // Tolerant conversion lets an IPv4-mapped IPv6 sender equal its IPv4 address. Other
        // datagrams are skipped and the wait goes on.
        if (size >= 0 && fromPort == port_ && from.isEqual(address_, QHostAddress::TolerantConversion)
            && answers(datagram.left(int(size)), request_)) {
            finish(true);
            return;
        }
    }
}

void StunProbe::finish(bool answered)
{
    // The first outcome wins; a later timeout or answer changes nothing.
    if (done_)
        return;
    done_ = true;
    resend_.stop();
    deadline_.stop();
    socket_.close();
    emit finished(answered);
}

void probeStunOverUdp(const QStringList& endpoints, std::function<void(QHash<QString, bool>)> done, int timeoutMs)
{
    struct State {
        QHash<QString, bool> answers;
        int remaining = 0;
        std::function<void(QHash<QString, bool>)> done;
    };
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    for (const QString& endpoint : endpoints) {
        const auto parsed = parseEndpoint(endpoint);
        if (!parsed) {
            state->answers.insert(endpoint, false);
            continue;
        }
        // Counting during the loop works because no probe finishes inside start(); otherwise the
        // count could reach zero before the last endpoint was started.
        ++state->remaining;
        auto* probe = new StunProbe(parsed->first, parsed->second, QCoreApplication::instance());
        QObject::connect(probe, &StunProbe::finished, probe, [state, endpoint, probe](bool answered) {
            state->answers.insert(endpoint, answered);
            // The probe is still emitting its signal here, so it may only be deleted later.
            probe->deleteLater();
            if (--state->remaining == 0)
                state->done(state->answers);
        });
        probe->start(timeoutMs);
    }
    // Always told later, never from inside this call.
    if (state->remaining == 0)
        QTimer::singleShot(0, QCoreApplication::instance(), [state] { state->done(state->answers); });
}

}  // namespace vorka
