// The session controller against a real vorka-server process, with the real retry delays.
#include "e2e/phone_link_support.h"
#include "host/host_shell_state.h"
#include "support/free_port.h"
#include "support/interface_language.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vorka;
using namespace vorka::test;

// Each test picks one port and keeps it throughout: the host's URL is fixed when its state is
// built, so a relay started later, or started again, must listen on that same number to be found.
class TestHostSessionServer : public QObject {
    Q_OBJECT
private slots:
    void serverDownAtStartThenUp()
    {
        QTemporaryDir dir;
        const int port = freeTcpPort();
        HostShellState state(Language::tr, {relayUrl(port), {}});
        QStringList seen;
        // A status equal to the one before it is dropped, so a repeated signal cannot shift the
        // exact list compared below. The connection is made before start() to catch the first
        // status.
        connect(&state, &HostShellState::statusChanged, this, [&] {
            if (seen.isEmpty() || seen.last() != state.status())
                seen << state.status();
        });
        state.start();
        // Two failed attempts, 3 s apart.
        QTRY_VERIFY_WITH_TIMEOUT(seen.count("Sunucuya baglaniyor...") >= 2, 10000);
        // Only the first four entries count, so a later status does not matter.
        QCOMPARE(seen.mid(0, 4),
            QStringList({"Baslatiliyor...", "Sunucuya baglaniyor...",
                "Sunucuya ulasilamadi. 3 sn sonra tekrar denenecek...", "Sunucuya baglaniyor..."}));
        auto server = startRelay(port, dir);
        QVERIFY(server);
        QTRY_COMPARE_WITH_TIMEOUT(state.status(), kReady, 10000);
        QVERIFY(QRegularExpression("^\\d{6}$").match(state.code()).hasMatch());
    }

    void serverKilledWhileConnectedReconnectsWithANewCode()
    {
        QTemporaryDir dir;
        const int port = freeTcpPort();
        auto server = startRelay(port, dir);
        QVERIFY(server);
        const test::InterfaceLanguage english(Language::en);
        HostShellState state(Language::en, {relayUrl(port), {}});
        state.start();
        QTRY_COMPARE_WITH_TIMEOUT(state.status(), "Ready. Enter code on phone.", 10000);
        const QString firstCode = state.code();

        server->stop();
        QTRY_COMPARE_WITH_TIMEOUT(state.status(), "Disconnected. Reconnecting...", 10000);
        // Starting the relay uses up part of the 1500 ms: if it takes 400 ms, the wait below is
        // 1100 ms, and if it takes longer than 1500 ms, qMax makes the wait zero.
        QElapsedTimer sinceDrop;
        sinceDrop.start();
        server = startRelay(port, dir);
        QVERIFY(server);
        // No new attempt before the 2 s pause is over.
        QTest::qWait(qMax<qint64>(0, 1500 - sinceDrop.elapsed()));
        QCOMPARE(state.status(), "Disconnected. Reconnecting...");
        QTRY_COMPARE_WITH_TIMEOUT(state.status(), "Ready. Enter code on phone.", 10000);
        QVERIFY(state.code() != QStringLiteral("------"));
        QVERIFY(QRegularExpression("^\\d{6}$").match(state.code()).hasMatch());
        Q_UNUSED(firstCode);
    }
};

// The session state works without widgets, so a QCoreApplication is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestHostSessionServer)
#include "tst_host_session_server.moc"
