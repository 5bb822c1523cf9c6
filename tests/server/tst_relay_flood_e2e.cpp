#include "server_test_helpers.h"
#include "support/child_process.h"
#include "support/free_port.h"
#include "support/test_paths.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

#include <vector>

using namespace vorka::test;

namespace {

// Clients that hold connections without ever pairing: idle ones stop after the handshake,
// hoarders also send the first part of a message that never ends.
class Flood {
public:
    void start(quint16 port, int firstAddress, int addresses, int perAddress)
    {
        // The first 64 KiB of a 1 MiB text frame: the rest never comes.
        const QByteArray hoard = RawWsClient::frameBytes(0x1, QByteArray(1024 * 1024, 'h')).left(64 * 1024);
        for (int a = 0; a < addresses; ++a) {
            const QHostAddress from(QStringLiteral("127.0.0.%1").arg(firstAddress + a));
            for (int i = 0; i < perAddress; ++i) {
                auto socket = std::make_unique<QTcpSocket>();
                if (!socket->bind(from))
                    continue;
                const QByteArray partial = i % 2 == 1 ? hoard : QByteArray();
                QTcpSocket* raw = socket.get();
                QObject::connect(raw, &QTcpSocket::connected, raw, [raw, partial] {
                    raw->write("GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
                    raw->write(partial);
                });
                socket->connectToHost(QHostAddress::LocalHost, port);
                sockets_.push_back(std::move(socket));
            }
        }
    }
    qsizetype size() const { return qsizetype(sockets_.size()); }

private:
    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
};

// CPU time (user and system) the process has used so far, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold spaces): state is the first, utime the 12th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Shows what the server printed when the test fails.
class OutputOnFailure {
public:
    explicit OutputOnFailure(const ChildProcess* server)
        : server_(server)
    {
    }
    ~OutputOnFailure()
    {
        if (server_ && QTest::currentTestFailed())
            qWarning().noquote() << "vorka-server printed:\n" << server_->output();
    }
    OutputOnFailure(const OutputOnFailure&) = delete;
    OutputOnFailure& operator=(const OutputOnFailure&) = delete;

private:
    const ChildProcess* server_;
};

}  // namespace

// The real vorka-server with few descriptors, under a bounded flood of idle and hoarding
// connections from several loopback addresses: a host and a phone must still pair, and the
// server must not burn the CPU while it is full.
class TestRelayFlood : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    static void expectPairServed(quint16 port, const char* when)
    {
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port));
        WsTestClient host(url);
        QVERIFY2(host.waitConnected(10000), when);
        host.sendType(QStringLiteral("host_create"));
        const QJsonObject hosted = host.next(10000);
        QCOMPARE(hosted.value(QStringLiteral("type")).toString(), QStringLiteral("hosted"));
        WsTestClient phone(url);
        QVERIFY2(phone.waitConnected(10000), when);
        phone.send(joinMessage(hosted.value(QStringLiteral("code")).toString()));
        QCOMPARE(phone.next(10000).value(QStringLiteral("type")).toString(), QStringLiteral("joined"));
        QCOMPARE(host.next(10000).value(QStringLiteral("type")).toString(), QStringLiteral("peer_joined"));
    }

    // The server's CPU use over two seconds of a held flood, as a share of one core.
    static double cpuShareWhileHeld(qint64 pid)
    {
        const double before = cpuSeconds(pid);
        QTest::qWait(2000);
        return (cpuSeconds(pid) - before) / 2.0;
    }

    // vorka-server under prlimit with the given descriptor limit, once it listens.
    std::unique_ptr<ChildProcess> startServer(const QString& prlimit, int descriptors, int port)
    {
        auto server = std::make_unique<ChildProcess>(prlimit,
            QStringList {QStringLiteral("--nofile=%1:%1").arg(descriptors),
                builtProgram(QStringLiteral("vorka-server")), QStringLiteral("--port"), QString::number(port),
                QStringLiteral("--feedback-file"), dir_.filePath(QStringLiteral("f.jsonl"))});
        if (!server->start())
            return nullptr;
        QString output;
        if (!server->waitForOutput(QStringLiteral("listening"), output))
            return nullptr;
        return server;
    }

private slots:
    void initTestCase()
    {
        prlimit_ = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
        if (prlimit_.isEmpty())
            QSKIP("prlimit (util-linux) is not installed");
    }

    void fullServerStillPairsAndStaysCalm()
    {
        // 64 descriptors leave room for 16 connections; 320 arrive, all idle or hoarding.
        const int port = freeTcpPort();
        const auto server = startServer(prlimit_, 64, port);
        QVERIFY(server);
        const OutputOnFailure report(server.get());
        Flood flood;
        flood.start(quint16(port), 2, 8, 40);
        QTest::qWait(1500);
        const double share = cpuShareWhileHeld(server->pid());
        QVERIFY2(share < 0.25, qPrintable(QString::number(share)));
        expectPairServed(quint16(port), "while the server is full");
        QVERIFY(server->isRunning());
    }

    void limitLoweredWhileRunning()
    {
        // 90 connections are open when the limit falls to 64 descriptors: more than the event
        // loop may poll under it. The server must shed them down to what fits and keep pairing.
#ifdef VORKA_SANITIZED
        // Until it has shed them, pipe() fails; the sanitizers probe memory through a pipe
        // before they trust a vtable, and then report every virtual call as a fault.
        QSKIP("the sanitizers' own checks need free descriptors");
#endif
        const int port = freeTcpPort();
        const auto server = startServer(prlimit_, 1024, port);
        QVERIFY(server);
        const OutputOnFailure report(server.get());
        Flood flood;
        flood.start(quint16(port), 2, 3, 30);
        QTest::qWait(1500);
        ChildProcess lower(prlimit_,
            QStringList {QStringLiteral("--pid"), QString::number(server->pid()), QStringLiteral("--nofile=64:64")});
        QVERIFY(lower.start());
        QVERIFY(QTest::qWaitFor([&] { return !lower.isRunning(); }, 5000));
        // A new client wakes the event loop, which is when an overfull poll would fail.
        expectPairServed(quint16(port), "after the limit fell");
        const double share = cpuShareWhileHeld(server->pid());
        QVERIFY2(share < 0.25, qPrintable(QString::number(share)));
        QVERIFY(server->isRunning());
    }

private:
    QString prlimit_;
};

QTEST_GUILESS_MAIN(TestRelayFlood)
#include "tst_relay_flood_e2e.moc"
