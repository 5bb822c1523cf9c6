#include "server_test_helpers.h"
#include "support/child_process.h"
#include "support/free_port.h"
#include "support/test_paths.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

using namespace vorka::test;

// The built vorka-server program itself: command line, start-up line, both endpoints, exits.
class TestServerProgram : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    static QUrl url(int port, const QString& scheme, const QString& path)
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port).arg(path));
    }

private slots:
    void servesRelayAndFeedbackOnOnePort()
    {
        const int port = freeTcpPort();
        QVERIFY(port > 0);
        const QString feedbackFile = dir_.filePath(QStringLiteral("out/feedback.jsonl"));
        ChildProcess server(builtProgram(QStringLiteral("vorka-server")),
            {QStringLiteral("--port"), QString::number(port), QStringLiteral("--feedback-file"), feedbackFile});
        QVERIFY(server.start());
        QString output;
        const QString ready = QStringLiteral("vorka-server listening on 127.0.0.1:%1\n").arg(port);
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         output += server.output();
                         return output.contains(ready);
                     },
                     10000),
            qPrintable(output));

        WsTestClient host(url(port, QStringLiteral("ws"), QStringLiteral("/ws")));
        WsTestClient phone(url(port, QStringLiteral("ws"), QStringLiteral("/ws")));
        QVERIFY(host.waitConnected());
        host.sendType(QStringLiteral("host_create"));
        const QString code = host.next().value(QStringLiteral("code")).toString();
        QCOMPARE(code.size(), 6);
        QVERIFY(phone.waitConnected());
        phone.send(joinMessage(code));
        QCOMPARE(phone.next().value(QStringLiteral("type")).toString(), QStringLiteral("joined"));
        QCOMPARE(host.next().value(QStringLiteral("type")).toString(), QStringLiteral("peer_joined"));

        const QByteArray feedback = R"({"app":"desktop","platform":"windows","rating":4,"category":"general",)"
                                    R"("comment":"works","contact":"","createdAt":"2024-05-01T12:30:00.000Z"})";
        QCOMPARE(
            httpRequest("POST", url(port, QStringLiteral("http"), QStringLiteral("/feedback")), feedback).status, 201);
        QFile stored(feedbackFile);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), feedback + '\n');
    }

    void devAutoJoinPairsAPhoneWithoutTheCode()
    {
        const int port = freeTcpPort();
        QVERIFY(port > 0);
        ChildProcess server(builtProgram(QStringLiteral("vorka-server")),
            {QStringLiteral("--port"), QString::number(port), QStringLiteral("--feedback-file"),
                dir_.filePath(QStringLiteral("auto.jsonl")), QStringLiteral("--dev-auto-join")});
        QVERIFY(server.start());
        QString output;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         output += server.output();
                         return output.contains(QStringLiteral("do not use this on a public server"));
                     },
                     10000),
            qPrintable(output));

        WsTestClient host(url(port, QStringLiteral("ws"), QStringLiteral("/ws")));
        WsTestClient phone(url(port, QStringLiteral("ws"), QStringLiteral("/ws")));
        QVERIFY(host.waitConnected());
        host.sendType(QStringLiteral("host_create"));
        QCOMPARE(host.next().value(QStringLiteral("type")).toString(), QStringLiteral("hosted"));
        QVERIFY(phone.waitConnected());
        phone.send(joinMessage(QStringLiteral("auto")));
        QCOMPARE(phone.next().value(QStringLiteral("type")).toString(), QStringLiteral("joined"));
        QCOMPARE(host.next().value(QStringLiteral("type")).toString(), QStringLiteral("peer_joined"));
    }

    void exitsWithAMessageWhenItCannotStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("port taken") << QStringList {} << "cannot listen on 127.0.0.1:";
        QTest::newRow("bad port") << QStringList {"--port", "70000"} << "invalid port 70000";
        QTest::newRow("bad address") << QStringList {"--host", "not an address"} << "invalid address";
    }
    void exitsWithAMessageWhenItCannotStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
        if (arguments.isEmpty())
            arguments = {QStringLiteral("--port"), QString::number(occupant.serverPort())};
        arguments << QStringLiteral("--feedback-file") << dir_.filePath(QStringLiteral("refused.jsonl"));

        QProcess program;
        program.start(builtProgram(QStringLiteral("vorka-server")), arguments);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(program.exitCode() != 0);
        const QString error = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!program.readAllStandardOutput().contains("listening"));
    }

    void stopsCleanlyOnSigterm()
    {
        QProcess program;
        program.start(builtProgram(QStringLiteral("vorka-server")),
            {QStringLiteral("--port"), QString::number(freeTcpPort()), QStringLiteral("--feedback-file"),
                dir_.filePath(QStringLiteral("term.jsonl"))});
        QVERIFY(program.waitForReadyRead(10000));
        QVERIFY(program.readAllStandardOutput().startsWith("vorka-server listening on"));
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestServerProgram)
#include "tst_server_program.moc"
