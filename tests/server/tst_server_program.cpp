/*
 * Starts the built server as a child process and judges it from outside: by its output, its exit
 * code, the files it writes and its answers over WebSocket and HTTP. Tests that talk to it pick a
 * free port, pass it on the command line and wait for a printed line before they connect. Others
 * give it arguments it must refuse, or stop it with a signal. One temporary folder takes the files
 * of all the tests, each under its own name.
 */
#include "server_test_helpers.h"
#include "support/child_process.h"
#include "support/free_port.h"
#include "support/test_paths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

using namespace vorka::test;

// The built vorka-server program itself: command line, start-up line, both endpoints, exits.
class TestServerProgram : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object and is deleted with it, so files written by one test remain
    // there while the later ones run.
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
        // Nothing here creates the "out" folder, so the program has to make it for the file to be
        // found below.
        const QString feedbackFile = dir_.filePath(QStringLiteral("out/feedback.jsonl"));
        ChildProcess server(builtProgram(QStringLiteral("vorka-server")),
            {QStringLiteral("--port"), QString::number(port), QStringLiteral("--feedback-file"), feedbackFile});
        QVERIFY(server.start());
        QString output;
        const QString ready = QStringLiteral("vorka-server listening on 127.0.0.1:%1\n").arg(port);
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         // Output is collected across polls because the line may arrive in pieces.
                         // Expecting the newline as well keeps a port that merely begins with the
                         // same digits from matching.
                         output += server.output();
                         return output.contains(ready);
                     },
                     10000),
            qPrintable(output));

        WsTestClient host(url(port, QStringLiteral("ws"), QStringLiteral("/ws")));
        WsTestClient phone(url(port, QStringLiteral("ws"), QStringLiteral("/ws")));
        QVERIFY(host.waitConnected());
        host.sendType(QStringLiteral("host_create"));
        // Takes the host's first message, so the next one read from the host is "peer_joined". The
        // room has to exist before the phone can join with its code.
        const QString code = host.next().value(QStringLiteral("code")).toString();
        QCOMPARE(code.size(), 6);
        QVERIFY(phone.waitConnected());
        phone.send(joinMessage(code));
        QCOMPARE(phone.next().value(QStringLiteral("type")).toString(), QStringLiteral("joined"));
        QCOMPARE(host.next().value(QStringLiteral("type")).toString(), QStringLiteral("peer_joined"));

        const QByteArray feedback = R"({"app":"desktop","platform":"windows","rating":4,"category":"general",)"
                                    R"("comment":"works","contact":"","createdAt":"2024-05-01T12:30:00.000Z"})";
        // The file is read right after this answer, so the entry must already be on disk when 201
        // is sent.
        QCOMPARE(
            httpRequest("POST", url(port, QStringLiteral("http"), QStringLiteral("/feedback")), feedback).status, 201);
        QFile stored(feedbackFile);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // The stored line is the request body byte for byte plus one newline; reformatting the
        // JSON or reordering its keys would fail here.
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
                         // Waits for the warning rather than the usual start-up line, which also
                         // proves that the option does not take effect silently.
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
        // The word "auto" stands in for the six-character code, which this test does not even read
        // from the host's reply.
        phone.send(joinMessage(QStringLiteral("auto")));
        QCOMPARE(phone.next().value(QStringLiteral("type")).toString(), QStringLiteral("joined"));
        QCOMPARE(host.next().value(QStringLiteral("type")).toString(), QStringLiteral("peer_joined"));
    }

    void exitsWithAMessageWhenItCannotStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // An empty list marks the row whose port is known only at run time; the test function
        // fills it in.
        QTest::newRow("port taken") << QStringList {} << "cannot listen on 127.0.0.1:";
        // Ports end at 65535, so 70000 must be refused, not cut down to 16 bits, which would give
        // 4464.
        QTest::newRow("bad port") << QStringList {"--port", "70000"} << "invalid port 70000";
        QTest::newRow("bad address") << QStringList {"--host", "not an address"} << "invalid address";
        // Port 0 lets the system choose a free port, here and in the rows below, so the refusal
        // cannot come from a port that happens to be in use.
        QTest::newRow("TLS port without --lan")
            << QStringList {"--port", "0", "--tls-port", "9443"} << "--tls-port needs --lan";
        QTest::newRow("bad TLS address") << QStringList {"--port", "0", "--lan", "--tls-host", "phone"}
                                         << "invalid address phone";
        // cert.pem is not created by the test. The expected message is about the missing partner
        // option, so the pairing has to be checked before the file is opened.
        QTest::newRow("certificate without key") << QStringList {"--port", "0", "--lan", "--tls-host", "127.0.0.1",
            "--tls-cert", "cert.pem"} << "--tls-cert and --tls-key go together";
        QTest::newRow("missing certificate") << QStringList {"--port", "0", "--lan", "--tls-host", "127.0.0.1",
            "--tls-port", "0", "--tls-cert", "/nonexistent/cert.pem", "--tls-key", "/nonexistent/key.pem"}
                                             << "cannot read /nonexistent/cert.pem";
        QTest::newRow("TLS on the port without a certificate")
            << QStringList {"--port", "0", "--tls"} << "--tls needs --tls-cert and --tls-key";
        QTest::newRow("certificate without --tls or --lan") << QStringList {"--port", "0", "--tls-cert", "cert.pem",
            "--tls-key", "key.pem"} << "--tls-cert needs --tls or --lan";
        QTest::newRow("TLS on the port, missing certificate") << QStringList {"--port", "0", "--tls", "--tls-cert",
            "/nonexistent/cert.pem", "--tls-key", "/nonexistent/key.pem"}
                                                              << "cannot read /nonexistent/cert.pem";
        QTest::newRow("proxy by name") << QStringList {"--port", "0", "--trusted-proxy", "proxy.example"}
                                       << "invalid --trusted-proxy proxy.example";
    }
    void exitsWithAMessageWhenItCannotStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Holds its port until the function returns, so the port is still taken while the program
        // tries to listen on it. It listens in every row, though only the empty one uses it.
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
        if (arguments.isEmpty())
            arguments = {QStringLiteral("--port"), QString::number(occupant.serverPort())};
        // Added to every row, so that a run that gets further than expected still writes into the
        // temporary folder.
        arguments << QStringLiteral("--feedback-file") << dir_.filePath(QStringLiteral("refused.jsonl"));

        QProcess program;
        program.start(builtProgram(QStringLiteral("vorka-server")), arguments);
        // A program that wrongly accepts its arguments would keep serving, and this wait would
        // then run out and fail the test.
        QVERIFY(program.waitForFinished(10000));
        // A crash also ends the process, so a normal exit is checked apart from the non-zero code.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(program.exitCode() != 0);
        const QString error = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!program.readAllStandardOutput().contains("listening"));
    }

    void lanListenerPrintsThePageAndKeepsItsCertificate()
    {
        // The certificate goes to the data folder, here a temporary one.
        const QString dataHome = dir_.filePath(QStringLiteral("data-home"));
        const QString keyFile = dataHome + QStringLiteral("/VORKA/vorka-server/tls/phone-link-key.pem");
        QString fingerprints[2];
        // Two separate runs share one data folder: the first finds it empty and must create the
        // certificate, the second must reuse it. Ports are picked anew each time, so only the
        // stored files link the runs.
        for (QString& fingerprint : fingerprints) {
            const int port = freeTcpPort();
            const int tlsPort = freeTcpPort();
            ChildProcess server(builtProgram(QStringLiteral("vorka-server")),
                {QStringLiteral("--port"), QString::number(port), QStringLiteral("--feedback-file"),
                    dir_.filePath(QStringLiteral("lan.jsonl")), QStringLiteral("--lan"), QStringLiteral("--tls-host"),
                    QStringLiteral("127.0.0.1"), QStringLiteral("--tls-port"), QString::number(tlsPort)},
                {QStringLiteral("XDG_DATA_HOME=") + dataHome});
            QVERIFY(server.start());
            QString output;
            // A SHA-256 value is 32 bytes, printed as 64 hex digits with 31 colons between them:
            // 95 characters. The trailing newline makes sure that the line is complete before it
            // is captured.
            const QRegularExpression printed(QStringLiteral("vorka-server phone page https://127.0.0.1:%1/phone\n"
                                                            "vorka-server certificate SHA-256 ([0-9A-F:]{95})\n")
                                                 .arg(tlsPort));
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             output += server.output();
                             return printed.match(output).hasMatch();
                         },
                         10000),
                qPrintable(output));
            fingerprint = printed.match(output).captured(1);
            // Read and write for its owner, nothing for anyone else.
            QCOMPARE(QFile::permissions(keyFile) & ~QFileDevice::Permissions(0x0f00),
                QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // Equal fingerprints mean that a phone which accepted the certificate once meets the same
        // one after a restart.
        QCOMPARE(fingerprints[1], fingerprints[0]);
    }

    void stopsCleanlyOnSigterm()
    {
        QProcess program;
        program.start(builtProgram(QStringLiteral("vorka-server")),
            {QStringLiteral("--port"), QString::number(freeTcpPort()), QStringLiteral("--feedback-file"),
                dir_.filePath(QStringLiteral("term.jsonl"))});
        // The signal must wait for the first output. Sent earlier, it could reach the process
        // before it handles SIGTERM, and the default action would simply kill it.
        QVERIFY(program.waitForReadyRead(10000));
        QVERIFY(program.readAllStandardOutput().startsWith("vorka-server listening on"));
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        // QProcess reports death by an unhandled signal as a crash, so a normal exit with code 0
        // shows that the program caught the signal and returned by itself.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestServerProgram)
#include "tst_server_program.moc"
