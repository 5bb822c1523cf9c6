/*
 * Builds expiring TURN logins by signing the user name with the shared secret, and makes random
 * tags to tell their holders apart.
 */
#include "core/turn_credential.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace vorka {

TurnCredential turnCredentialFor(const QByteArray& sharedSecret, const QString& tag, qint64 expiresAtSecs)
{
    TurnCredential turn;
    turn.expiresAtSecs = expiresAtSecs;
    turn.username = QString::number(expiresAtSecs);
    if (!tag.isEmpty())
        turn.username += QLatin1Char(':') + tag;
    // The MAC covers the finished user name, tag included, so any later change to it would
    // invalidate the password.
    const QByteArray mac
        = QMessageAuthenticationCode::hash(turn.username.toUtf8(), sharedSecret, QCryptographicHash::Sha1);
    turn.credential = QString::fromLatin1(mac.toBase64());
    return turn;
}

QString uniqueTurnTag(const QString& prefix)
{
    const quint32 random = QRandomGenerator::system()->generate();
    // Zero-padded to eight digits: 0x1f becomes 0000001f.
    return prefix + QLatin1Char('-') + QStringLiteral("%1").arg(random, 8, 16, QLatin1Char('0'));
}

}  // namespace vorka
