#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>

// Multicast DNS messages (RFC 6762 over the DNS wire format of RFC 1035), only as far as
// resolving a phone's ".local" ICE candidate needs: a query for the A and AAAA records of
// one name, and the address records of an answer. No sockets here.
namespace vorka::mdns {

constexpr quint16 kPort = 5353;
// RFC 6762 caps a multicast DNS message at 9000 bytes; anything longer is not read.
constexpr qsizetype kMaxMessageBytes = 9000;
constexpr quint16 kTypeA = 1;
constexpr quint16 kTypeAaaa = 28;
constexpr quint16 kClassIn = 1;

QHostAddress groupV4();  // 224.0.0.251
QHostAddress groupV6();  // ff02::fb

// True for a host name in the ".local" domain that can be asked for: labels of 1 to 63
// letters, digits or hyphens, at most 253 characters in all (what browsers send, such as
// "1f4712db-ea17-4bcf-a596-105139dfd8bf.local"). Case does not matter.
bool isLocalName(QStringView name);

// A one-shot query for the A and AAAA records of `name` (the second question points back at
// the first name). Empty when the name is not a valid ".local" name.
QByteArray encodeQuery(const QString& name, quint16 id = 0);

// An authoritative answer with one address record for `name` (A for IPv4, AAAA for IPv6), as
// a responder sends it. Empty when the name or the address is not usable.
QByteArray encodeAnswer(const QString& name, const QHostAddress& address, quint32 ttlSeconds = 120, quint16 id = 0);

struct Question {
    QString name;
    quint16 type = 0;
    bool unicastResponse = false;  // the "QU" bit
};

struct AddressRecord {
    QString name;
    QHostAddress address;
    quint32 ttlSeconds = 0;
};

struct Message {
    quint16 id = 0;
    bool response = false;
    QList<Question> questions;
    // The A and AAAA records of the class IN found in the answer and additional sections;
    // other records are read past and left out.
    QList<AddressRecord> addresses;
};

// Reads a message strictly: nullopt for anything truncated or malformed (a count that runs
// past the end, a label over 63 bytes, a name over 255 bytes, a compression pointer that
// does not point backwards, a reserved label type, an address of the wrong length, bytes
// left over) and for messages over kMaxMessageBytes.
std::optional<Message> parseMessage(QByteArrayView packet);

// The usable address for `name` in a response: a positive TTL, the name compared without
// regard to case, not an unspecified or multicast address; IPv4 before IPv6. Nullopt when
// the message is no response or has none.
std::optional<QHostAddress> addressFor(const Message& message, const QString& name);

}  // namespace vorka::mdns
