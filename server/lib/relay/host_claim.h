#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vorka::server {

// A host's proof that it held a pairing code: the secret the relay issued with that code in
// "hosted". The secret is a bearer secret: it is never logged, the relay keeps only its
// digest, and digests are compared in constant time.
struct HostClaim {
    QString code;
    QString secret;
};

// The claim in a "host_create" ("code" and "secret"), or nothing when the message has none
// or a malformed one (a code that is not six digits, a secret that is not one the relay
// could have issued). A malformed claim is no claim: the host gets a new code.
std::optional<HostClaim> readHostClaim(const QJsonObject& hostCreate);

// A new secret: 32 bytes from the system's secure generator, base64url without padding.
QString newHostSecret();

// What the relay keeps of a secret (SHA-256).
QByteArray hostSecretDigest(const QString& secret);

// Compares two digests without an early exit, so the time taken says nothing of how much matched.
bool sameDigest(const QByteArray& a, const QByteArray& b);

}  // namespace vorka::server
