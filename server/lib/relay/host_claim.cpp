/*
 * Issues the secret that goes with a pairing code and checks the shape of one sent back.
 * newHostSecret() makes the text, hostSecretDigest() hashes that text as it stands, not the 32
 * bytes behind it, and sameDigest() compares two such hashes. readHostClaim() tests form alone and
 * does not tell whether the code and the secret belong together.
 */
#include "relay/host_claim.h"

#include "core/relay_protocol.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>

namespace vorka::server {

namespace {

constexpr int kSecretBytes = 32;

const QRegularExpression& codePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{6}$"));
    return pattern;
}

// 32 bytes in base64url without padding are 43 characters.
const QRegularExpression& secretPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    return pattern;
}

}  // namespace

std::optional<HostClaim> readHostClaim(const QJsonObject& hostCreate)
{
    const QJsonValue code = hostCreate.value(protocol::field::code);
    const QJsonValue secret = hostCreate.value(protocol::field::secret);
    // A missing field reads as undefined and fails here too, as does a code sent as a number,
    // which could not keep leading zeros.
    if (!code.isString() || !secret.isString())
        return std::nullopt;
    HostClaim claim {code.toString(), secret.toString()};
    if (!codePattern().match(claim.code).hasMatch() || !secretPattern().match(claim.secret).hasMatch())
        return std::nullopt;
    return claim;
}

QString newHostSecret()
{
    // Eight words of four bytes, because fillRange() writes quint32 values.
    std::array<quint32, kSecretBytes / sizeof(quint32)> words {};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), kSecretBytes);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray hostSecretDigest(const QString& secret)
{
    return QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256);
}

bool sameDigest(const QByteArray& a, const QByteArray& b)
{
    // Leaving early here gives away only a length, and that is 32 bytes for any SHA-256 digest.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // Collects the differing bits: bytes 0x5A and 0x5B leave 0x01, which no later byte can clear.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace vorka::server
