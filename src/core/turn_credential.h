#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vorka {

// A time-limited TURN user name and password derived from a secret that the TURN server
// shares (coturn's use-auth-secret): the user name is the expiry time in Unix seconds, ":" and
// a tag; the password is base64(HMAC-SHA1(secret, user name)). The server checks the password
// by deriving it again and refuses a user name whose time has passed; the secret itself never
// travels.
struct TurnCredential {
    QString username;
    QString credential;
    qint64 expiresAtSecs = 0;
};

TurnCredential turnCredentialFor(const QByteArray& sharedSecret, const QString& tag, qint64 expiresAtSecs);

// A tag that tells one holder of credentials from the others (the TURN server counts its
// allocations per tag): prefix, "-" and 8 random hexadecimal digits.
QString uniqueTurnTag(const QString& prefix);

}  // namespace vorka
