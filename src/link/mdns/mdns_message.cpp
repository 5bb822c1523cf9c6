#include "link/mdns/mdns_message.h"

#include <QtEndian>

#include <array>

namespace vorka::mdns {

namespace {

constexpr qsizetype kHeaderBytes = 12;
constexpr qsizetype kMaxNameBytes = 255;  // on the wire, length bytes and the final zero included
constexpr qsizetype kMaxLabelBytes = 63;
constexpr qsizetype kMaxTextNameChars = 253;
constexpr quint16 kResponseFlag = 0x8000;
constexpr quint16 kAuthoritativeFlag = 0x0400;
constexpr quint16 kOpcodeMask = 0x7800;
constexpr quint16 kRcodeMask = 0x000f;
constexpr quint16 kTopBit = 0x8000;  // QU in a question, cache-flush in a record
constexpr quint8 kPointerTag = 0xc0;

bool isLabelChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
}

void appendU16(QByteArray& out, quint16 value)
{
    out.append(char(value >> 8));
    out.append(char(value & 0xff));
}

void appendU32(QByteArray& out, quint32 value)
{
    appendU16(out, quint16(value >> 16));
    appendU16(out, quint16(value & 0xffff));
}

void appendHeader(QByteArray& out, quint16 id, quint16 flags, quint16 questions, quint16 answers)
{
    appendU16(out, id);
    appendU16(out, flags);
    appendU16(out, questions);
    appendU16(out, answers);
    appendU16(out, 0);  // authority records
    appendU16(out, 0);  // additional records
}

// The name in labels; the caller has checked it with isLocalName.
void appendName(QByteArray& out, const QString& name)
{
    for (const QString& label : name.split(u'.')) {
        out.append(char(label.size()));
        out.append(label.toLatin1());
    }
    out.append('\0');
}

// Reads big-endian fields and names from a message, never past its end.
class Reader {
public:
    explicit Reader(QByteArrayView packet)
        : data_(packet)
    {
    }

    bool atEnd() const { return pos_ == data_.size(); }

    std::optional<quint16> u16()
    {
        if (data_.size() - pos_ < 2)
            return std::nullopt;
        const quint16 value = qFromBigEndian<quint16>(data_.data() + pos_);
        pos_ += 2;
        return value;
    }

    std::optional<quint32> u32()
    {
        if (data_.size() - pos_ < 4)
            return std::nullopt;
        const quint32 value = qFromBigEndian<quint32>(data_.data() + pos_);
        pos_ += 4;
        return value;
    }

    std::optional<QByteArrayView> bytes(qsizetype count)
    {
        if (count < 0 || data_.size() - pos_ < count)
            return std::nullopt;
        const QByteArrayView view = data_.sliced(pos_, count);
        pos_ += count;
        return view;
    }

    // A name, following compression pointers (RFC 1035 4.1.4). A pointer must point before
    // the stretch of labels that holds it, so every jump goes further back and a chain of them
    // always ends; the name may not grow past 255 bytes however it was assembled.
    std::optional<QString> name()
    {
        QByteArray text;
        qsizetype wireBytes = 0;
        qsizetype at = pos_;
        qsizetype stretchStart = pos_;
        qsizetype resumeAt = -1;  // where reading goes on after the first pointer
        while (true) {
            if (at >= data_.size())
                return std::nullopt;
            const auto length = quint8(data_[at]);
            if ((length & kPointerTag) == kPointerTag) {
                if (at + 1 >= data_.size())
                    return std::nullopt;
                const qsizetype target = ((length & ~kPointerTag) << 8) | quint8(data_[at + 1]);
                if (target >= stretchStart)
                    return std::nullopt;
                if (resumeAt < 0)
                    resumeAt = at + 2;
                at = stretchStart = target;
                continue;
            }
            if (length & kPointerTag)  // 0x40 and 0x80: label types DNS never defined for use
                return std::nullopt;
            wireBytes += 1 + length;
            if (wireBytes > kMaxNameBytes)
                return std::nullopt;
            if (length == 0) {
                pos_ = resumeAt >= 0 ? resumeAt : at + 1;
                return QString::fromLatin1(text);
            }
            if (length > kMaxLabelBytes || at + 1 + length > data_.size())
                return std::nullopt;
            if (!text.isEmpty())
                text.append('.');
            text.append(data_.sliced(at + 1, length));
            at += 1 + length;
        }
    }

private:
    QByteArrayView data_;
    qsizetype pos_ = 0;
};

bool readRecord(Reader& reader, Message& message)
{
    const std::optional<QString> name = reader.name();
    const auto type = reader.u16();
    const auto recordClass = reader.u16();
    const auto ttl = reader.u32();
    const auto length = reader.u16();
    if (!name || !type || !recordClass || !ttl || !length)
        return false;
    const auto data = reader.bytes(*length);
    if (!data)
        return false;
    if ((*recordClass & ~kTopBit) != kClassIn)
        return true;
    if (*type == kTypeA) {
        if (data->size() != 4)
            return false;
        message.addresses.append({*name, QHostAddress(qFromBigEndian<quint32>(data->data())), *ttl});
    } else if (*type == kTypeAaaa) {
        if (data->size() != 16)
            return false;
        message.addresses.append({*name, QHostAddress(reinterpret_cast<const quint8*>(data->data())), *ttl});
    }
    return true;
}

}  // namespace

QHostAddress groupV4()
{
    return QHostAddress(QStringLiteral("224.0.0.251"));
}

QHostAddress groupV6()
{
    return QHostAddress(QStringLiteral("ff02::fb"));
}

bool isLocalName(QStringView name)
{
    if (name.size() > kMaxTextNameChars || !name.endsWith(u".local", Qt::CaseInsensitive))
        return false;
    const QStringView host = name.chopped(6);
    if (host.isEmpty())
        return false;
    for (QStringView label : host.split(u'.')) {
        if (label.isEmpty() || label.size() > kMaxLabelBytes)
            return false;
        for (QChar c : label)
            if (!isLabelChar(c))
                return false;
    }
    return true;
}

QByteArray encodeQuery(const QString& name, quint16 id)
{
    if (!isLocalName(name))
        return {};
    QByteArray out;
    appendHeader(out, id, 0, 2, 0);
    appendName(out, name);
    appendU16(out, kTypeA);
    appendU16(out, kClassIn);
    // The same name again, as a pointer to the first one right after the header.
    appendU16(out, quint16(kPointerTag << 8) | quint16(kHeaderBytes));
    appendU16(out, kTypeAaaa);
    appendU16(out, kClassIn);
    return out;
}

QByteArray encodeAnswer(const QString& name, const QHostAddress& address, quint32 ttlSeconds, quint16 id)
{
    const bool v4 = address.protocol() == QAbstractSocket::IPv4Protocol;
    if (!isLocalName(name) || (!v4 && address.protocol() != QAbstractSocket::IPv6Protocol))
        return {};
    QByteArray out;
    appendHeader(out, id, kResponseFlag | kAuthoritativeFlag, 0, 1);
    appendName(out, name);
    appendU16(out, v4 ? kTypeA : kTypeAaaa);
    appendU16(out, kTopBit | kClassIn);  // the cache-flush bit: this is the whole record set
    appendU32(out, ttlSeconds);
    if (v4) {
        appendU16(out, 4);
        appendU32(out, address.toIPv4Address());
    } else {
        appendU16(out, 16);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        out.append(reinterpret_cast<const char*>(bytes.c), 16);
    }
    return out;
}

std::optional<Message> parseMessage(QByteArrayView packet)
{
    if (packet.size() > kMaxMessageBytes)
        return std::nullopt;
    Reader reader(packet);
    const auto id = reader.u16();
    const auto flags = reader.u16();
    const auto questionCount = reader.u16();
    const auto answerCount = reader.u16();
    const auto authorityCount = reader.u16();
    const auto additionalCount = reader.u16();
    if (!additionalCount)
        return std::nullopt;
    // Messages with another opcode or an error code are ignored (RFC 6762 18.3, 18.11).
    if ((*flags & kOpcodeMask) != 0 || (*flags & kRcodeMask) != 0)
        return std::nullopt;
    Message message;
    message.id = *id;
    message.response = (*flags & kResponseFlag) != 0;
    // Counts come from the sender: nothing is reserved for them, each entry is read or fails.
    for (int i = 0; i < *questionCount; ++i) {
        const std::optional<QString> name = reader.name();
        const auto type = reader.u16();
        const auto questionClass = reader.u16();
        if (!name || !type || !questionClass)
            return std::nullopt;
        if ((*questionClass & ~kTopBit) == kClassIn)
            message.questions.append({*name, *type, (*questionClass & kTopBit) != 0});
    }
    const int records = int(*answerCount) + int(*authorityCount) + int(*additionalCount);
    for (int i = 0; i < records; ++i)
        if (!readRecord(reader, message))
            return std::nullopt;
    if (!reader.atEnd())
        return std::nullopt;
    return message;
}

std::optional<QHostAddress> addressFor(const Message& message, const QString& name)
{
    if (!message.response)
        return std::nullopt;
    std::optional<QHostAddress> found;
    for (const AddressRecord& record : message.addresses) {
        if (record.ttlSeconds == 0 || record.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Browsers also name their "any" address (0.0.0.0, ::); nothing can be reached there.
        const QHostAddress& address = record.address;
        if (address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6 || address.isMulticast())
            continue;
        // IPv4 first: an IPv6 address from a record has no interface to say where it is.
        if (record.address.protocol() == QAbstractSocket::IPv4Protocol)
            return record.address;
        if (!found)
            found = record.address;
    }
    return found;
}

}  // namespace vorka::mdns
