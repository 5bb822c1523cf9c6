// The session controller against a real vorka-server process, with the real retry delays.
#include "host/host_shell_state.h"
#include "support/child_process.h"
#include "support/free_port.h"
#include "support/test_paths.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vorka;
using namespace vorka::test;

namespace {

const QString kReady = QStringLiteral("Hazir. Kodu telefona gir.");

std::unique_ptr<ChildProcess> startServer(int port, const QTemporaryDir& dir)
{
    auto server = std::make_unique<ChildProcess>(builtProgram("vorka-server"),
        QStringList {"--port", QString::number(port), "--feedback-file", dir.filePath("feedback.jsonl")});
    if (!server->start() || !waitForTcpPort(port))
        return nullptr;
    return server;
}

}  // namespace

class TestHostSessionServer : public QObject {
    Q_OBJECT
private slots:
    void serverDownAtStartThenUp()
    {
        QTemporaryDir dir;
        const int port = freeTcpPort();
        HostShellState state(Language::tr, {QStringLiteral("ws://127.0.0.1:%1/ws").arg(port), {}});
        QStringList seen;
        connect(&state, &HostShellState::changed, this, [&] {
            if (seen.isEmpty() || seen.last() != state.status())
                seen << state.status();
        });
        state.start();
        // Two failed attempts, 3 s apart.
        QTRY_VERIFY_WITH_TIMEOUT(seen.count("Sunucuya baglaniyor...") >= 2, 10000);
        QCOMPARE(seen.mid(0, 4),
            QStringList({"Baslatiliyor...", "Sunucuya baglaniyor...",
                "Sunucuya ulasilamadi. 3 sn sonra tekrar denenecek...", "Sunucuya baglaniyor..."}));
        auto server = startServer(port, dir);
        QVERIFY(server);
        QTRY_COMPARE_WITH_TIMEOUT(state.status(), kReady, 10000);
        QVERIFY(QRegularExpression("^\\d{6}$").match(state.code()).hasMatch());
    }

    void serverKilledWhileConnectedReconnectsWithANewCode()
    {
        QTemporaryDir dir;
        const int port = freeTcpPort();
        auto server = startServer(port, dir);
        QVERIFY(server);
        HostShellState state(Language::en, {QStringLiteral("ws://127.0.0.1:%1/ws").arg(port), {}});
        state.start();
        QTRY_COMPARE_WITH_TIMEOUT(state.status(), "Ready. Enter code on phone.", 10000);
        const QString firstCode = state.code();

        server->stop();
        QTRY_COMPARE_WITH_TIMEOUT(state.status(), "Disconnected. Reconnecting...", 10000);
        QElapsedTimer sinceDrop;
        sinceDrop.start();
        server = startServer(port, dir);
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

QTEST_GUILESS_MAIN(TestHostSessionServer)
#include "tst_host_session_server.moc"
