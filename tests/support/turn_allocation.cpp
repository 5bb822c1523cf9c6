/*
 * Plays a TURN client by hand over one UDP socket: builds STUN messages byte by byte, sends them
 * and reads the answers. A first, unsigned request fetches the realm and nonce; a second repeats
 * it with the user name and an integrity hash. Both go through exchange(), which matches an answer
 * to its request by the 12-byte transaction.
 */
#include "support/turn_allocation.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QTest>
#include <QUdpSocket>
#include <QtEndian>

#include <optional>

namespace vorka::test {

namespace {

constexpr quint16 kAllocateRequest = 0x0003;
constexpr quint16 kAllocateSuccess = 0x0103;
constexpr quint16 kAllocateError = 0x0113;
constexpr quint32 kMagicCookie = 0x2112A442;
constexpr quint16 kUsername = 0x0006;
constexpr quint16 kMessageIntegrity = 0x0008;
constexpr quint16 kErrorCode = 0x0009;
constexpr quint16 kRealm = 0x0014;
constexpr quint16 kNonce = 0x0015;
constexpr quint16 kRequestedTransport = 0x0019;

// Writes type and length in network byte order, then the value, padded with zeros to a multiple of
// four. The length leaves the padding out: a 5-byte name is written with length 5 and three zeros,
// 12 bytes with the head.
void appendAttribute(QByteArray& message, quint16 type, const QByteArray& value)
{
    uchar head[4];
    qToBigEndian(type, head);
    qToBigEndian(quint16(value.size()), head + 2);
    message.append(reinterpret_cast<const char*>(head), 4);
    message.append(value);
    message.append(QByteArray((4 - value.size() % 4) % 4, '\0'));
}

void setLength(QByteArray& message, int length)
{
    qToBigEndian(quint16(length), reinterpret_cast<uchar*>(message.data()) + 2);
}

// The 20-byte header holds type (2), length (2), magic cookie (4) and transaction (12). Its length
// field does not count the header: with the one transport attribute it is 8, and a caller that
// appends more has to set it again.
QByteArray allocateRequest(const QByteArray& transaction)
{
    QByteArray message(20, '\0');
    qToBigEndian(kAllocateRequest, reinterpret_cast<uchar*>(message.data()));
    qToBigEndian(kMagicCookie, reinterpret_cast<uchar*>(message.data()) + 4);
    message.replace(8, 12, transaction);
    appendAttribute(message, kRequestedTransport, QByteArray("\x11\0\0\0", 4));  // UDP
    setLength(message, int(message.size()) - 20);
    return message;
}

struct Response {
    quint16 type = 0;
    int errorCode = 0;
    QByteArray realm;
    QByteArray nonce;
};

// Gives nothing for a datagram shorter than a header or with another transaction, so a late answer
// to an earlier request is passed over.
std::optional<Response> parse(const QByteArray& datagram, const QByteArray& transaction)
{
    if (datagram.size() < 20 || datagram.mid(8, 12) != transaction)
        return std::nullopt;
    Response response;
    response.type = qFromBigEndian<quint16>(datagram.constData());
    int at = 20;
    while (at + 4 <= datagram.size()) {
        const quint16 type = qFromBigEndian<quint16>(datagram.constData() + at);
        const int length = qFromBigEndian<quint16>(datagram.constData() + at + 2);
        const QByteArray value = datagram.mid(at + 4, length);
        // The code comes as a hundreds digit and a remainder: the bytes 4 and 1 give 401.
        if (type == kErrorCode && value.size() >= 4)
            response.errorCode = (value.at(2) & 0x7) * 100 + value.at(3);
        else if (type == kRealm)
            response.realm = value;
        else if (type == kNonce)
            response.nonce = value;
        // Steps over head, value and padding: a length of 5 moves on by 4 + 5 + 3 = 12.
        at += 4 + length + (4 - length % 4) % 4;
    }
    return response;
}

std::optional<Response> exchange(QUdpSocket& socket, const QHostAddress& server, quint16 port,
    const QByteArray& request, const QByteArray& transaction, int timeoutMs)
{
    // Sent once and not repeated: a lost datagram ends as a timeout.
    socket.writeDatagram(request, server, port);
    std::optional<Response> response;
    QTest::qWaitFor(
        [&] {
            // Datagrams that do not parse are read and dropped; the first match ends the wait.
            while (socket.hasPendingDatagrams() && !response) {
                QByteArray datagram(int(socket.pendingDatagramSize()), '\0');
                socket.readDatagram(datagram.data(), datagram.size());
                response = parse(datagram, transaction);
            }
            return response.has_value();
        },
        timeoutMs);
    return response;
}

QByteArray newTransaction()
{
    QByteArray transaction(12, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(transaction.data()), 3);
    return transaction;
}

}  // namespace

int requestTurnAllocation(
    const QHostAddress& server, quint16 port, const QString& username, const QString& password, int timeoutMs)
{
    QUdpSocket socket;
    if (!socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        return -1;
    QByteArray transaction = newTransaction();
    const auto challenge = exchange(socket, server, port, allocateRequest(transaction), transaction, timeoutMs);
    // Without a realm and nonce to sign with, the exchange ends here: with the error code of the
    // answer, or -1 when none came.
    if (!challenge || challenge->type != kAllocateError || challenge->errorCode != 401 || challenge->nonce.isEmpty())
        return challenge ? challenge->errorCode : -1;

    // A new transaction, so that a repeated answer to the first request is not taken for the
    // answer to this one.
    transaction = newTransaction();
    QByteArray request = allocateRequest(transaction);
    appendAttribute(request, kUsername, username.toUtf8());
    appendAttribute(request, kRealm, challenge->realm);
    appendAttribute(request, kNonce, challenge->nonce);
    // The integrity covers the message with its length already counting the integrity itself.
    setLength(request, int(request.size()) - 20 + 24);
    // The long-term key is the MD5 of user:realm:password, with the realm byte for byte as the
    // server sent it.
    const QByteArray key = QCryptographicHash::hash(
        username.toUtf8() + ':' + challenge->realm + ':' + password.toUtf8(), QCryptographicHash::Md5);
    // The hash is computed before the attribute is appended. The attribute's 4-byte head and
    // 20-byte SHA-1 digest are the 24 bytes counted above, so the header's length is right once it
    // is in place.
    appendAttribute(
        request, kMessageIntegrity, QMessageAuthenticationCode::hash(request, key, QCryptographicHash::Sha1));
    const auto answer = exchange(socket, server, port, request, transaction, timeoutMs);
    if (!answer)
        return -1;
    return answer->type == kAllocateSuccess ? 0 : answer->errorCode;
}

}  // namespace vorka::test
