/*
 * Compares a derived TURN user name and credential with values worked out by another tool, so a
 * change of hash, encoding or name layout shows up, and checks the form of generated tags.
 */
#include "core/turn_credential.h"

#include <QRegularExpression>
#include <QTest>

using namespace vorka;

class TestTurnCredential : public QObject {
    Q_OBJECT
private slots:
    void derivedAsTheTurnServerDerivesIt()
    {
        // Worked out with: printf '%s' '1700000000:phone-00c0ffee' | openssl dgst -sha1 -hmac north-secret -binary |
        // base64
        const TurnCredential turn = turnCredentialFor("north-secret", "phone-00c0ffee", 1700000000);
        QCOMPARE(turn.username, QStringLiteral("1700000000:phone-00c0ffee"));
        QCOMPARE(turn.credential, QStringLiteral("vm+0PbJDjjoHkD/utl0AMjIfLbc="));
        QCOMPARE(turn.expiresAtSecs, 1700000000);
        // Without a tag the colon goes too, leaving the bare expiry time.
        QCOMPARE(turnCredentialFor("north-secret", {}, 1700000000).username, QStringLiteral("1700000000"));
        // Tag and time are the same, so only the secret can make the difference.
        QVERIFY(turnCredentialFor("other-secret", "phone-00c0ffee", 1700000000).credential != turn.credential);
    }

    void tagsTellHoldersApart()
    {
        const QString first = uniqueTurnTag("vorka");
        QVERIFY2(QRegularExpression("^vorka-[0-9a-f]{8}$").match(first).hasMatch(), qPrintable(first));
        QVERIFY(uniqueTurnTag("vorka") != first);
    }
};

QTEST_GUILESS_MAIN(TestTurnCredential)
#include "tst_turn_credential.moc"
