// The app and a relay on the internet: vorka-server serving its port over TLS with a
// certificate from a test CA, the session controller over wss:// and feedback over https://,
// each checking the certificate and never falling back to plain text.
#include "e2e/phone_link_support.h"
#include "host/host_shell_state.h"
#include "link/server_tls.h"
#include "support/coro_wait.h"
#include "support/free_port.h"
#include "support/interface_language.h"
#include "ui/feedback/feedback_post.h"
#include "ui/feedback/feedback_screen.h"
#include "ui/widgets/toast.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <memory>

using namespace vorka;
using namespace vorka::test;

namespace {

// Runs openssl with the arguments in dir; true when it succeeded.
bool openssl(const QTemporaryDir& dir, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // openssl reports its errors on stderr, so the channels are merged for the warning below to
    // carry the reason.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() is also false when openssl could not be started. The exit status is
    // checked before the exit code because the code means nothing after a crash.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << "openssl" << arguments.join(' ') << "failed:" << process.readAll();
        return false;
    }
    return true;
}

// A CA (name.pem, name.key) and a server certificate it signed for 127.0.0.1 (server.pem,
// server.key with the CA's name in front).
bool makeCaAndServerCertificate(const QTemporaryDir& dir, const QString& name)
{
    // For the name "test-ca" this gives test-ca-ext.cnf, test-ca.pem and test-ca.key for the CA,
    // and test-ca-server.pem and test-ca-server.key for the relay. Two CAs can therefore share one
    // directory.
    const QString ext = dir.filePath(name + QStringLiteral("-ext.cnf"));
    QFile extensions(ext);
    if (!extensions.open(QIODevice::WriteOnly)
        || extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                            "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n")
            < 0)
        return false;
    // Closing flushes the text to disk, where the openssl process reads it by name.
    extensions.close();
    const QString server = name + QStringLiteral("-server");
    // The order matters: the last command signs the request made by the second with the key made
    // by the first. The && chain stops at the first failure, which openssl() has then already
    // logged.
    return openssl(dir,
               {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                   name + ".key", "-out", name + ".pem", "-days", "2", "-subj", "/CN=" + name, "-addext",
                   "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"})
        && openssl(dir,
            {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", server + ".key",
                "-out", server + ".csr", "-subj", "/CN=127.0.0.1"})
        && openssl(dir,
            {"x509", "-req", "-in", server + ".csr", "-CA", name + ".pem", "-CAkey", name + ".key", "-CAcreateserial",
                "-out", server + ".pem", "-days", "2", "-extfile", ext});
}

// vorka-server with its port over TLS, listening when this returns (nullptr otherwise).
std::unique_ptr<ChildProcess> startTlsRelay(int port, const QTemporaryDir& dir, const QString& certificateName)
{
    // certificateName is the file name without its ending and also names the feedback store:
    // "test-ca-server" leads to test-ca-server-feedback.jsonl. The feedback tests open the store
    // under that name, so the two must change together.
    auto server = std::make_unique<ChildProcess>(builtProgram("vorka-server"),
        QStringList {"--port", QString::number(port), "--tls", "--tls-cert", dir.filePath(certificateName + ".pem"),
            "--tls-key", dir.filePath(certificateName + ".key"), "--feedback-file",
            dir.filePath(certificateName + "-feedback.jsonl")});
    // Starting the process is not enough, since a client that connects before the port is open
    // would be refused. On failure the process object is destroyed with the pointer.
    if (!server->start() || !waitForTcpPort(port))
        return nullptr;
    return server;
}

// Passes connections on to a port and keeps the first byte each one sent: 0x16 opens a TLS
// handshake, while a plain WebSocket or HTTP request starts with a letter.
class FirstByteRecorder : public QObject {
public:
    // target is the port on loopback that every accepted connection is passed on to. The class
    // declares no signals or slots of its own and connects to lambdas, so it needs no Q_OBJECT.
    explicit FirstByteRecorder(quint16 target)
        : target_(target)
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket* in = server_.nextPendingConnection())
                forward(in);
        });
    }
    // Port 0 lets the system choose a free port. port() gives the chosen one, and only after
    // listen() has succeeded.
    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server_.serverPort(); }
    QList<char> firstBytes;

private:
    void forward(QTcpSocket* in)
    {
        // The outgoing socket is a child of the incoming one, so deleting the incoming one frees
        // both.
        auto* out = new QTcpSocket(in);
        out->connectToHost(QHostAddress::LocalHost, target_);
        // The flag belongs to one connection and has to outlive this call. The lambda can change
        // it through the shared pointer although its captures are const.
        auto first = std::make_shared<bool>(true);
        connect(in, &QTcpSocket::readyRead, in, [this, in, out, first] {
            const QByteArray data = in->readAll();
            // Only the first chunk of a connection adds a byte, so firstBytes holds at most one
            // entry per connection.
            if (*first && !data.isEmpty()) {
                *first = false;
                firstBytes.append(data.front());
            }
            // Data may arrive before the outgoing connection is up. The socket buffers it until
            // then, so the start of the handshake is not lost.
            out->write(data);
        });
        connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
        // A close on either side is passed on to the other, so the client sees the relay hang up
        // as it would without the recorder between them.
        connect(out, &QTcpSocket::disconnected, in, &QTcpSocket::disconnectFromHost);
        connect(in, &QTcpSocket::disconnected, in, [in, out] {
            out->disconnectFromHost();
            in->deleteLater();
        });
    }

    QTcpServer server_;
    quint16 target_;
};

QByteArray feedbackBody()
{
    // The comment "Over TLS" is the mark that the feedback test looks for in the relay's store.
    return R"({"app":"desktop","platform":"windows","rating":5,"category":"general","comment":"Over TLS",)"
           R"("contact":"","createdAt":"2026-01-01T12:00:00.000Z"})";
}

}  // namespace

// Both relays are started once and serve all the tests, so a test must not rely on a relay that
// has seen no traffic. The relay members are declared after dir_ and so are destroyed before the
// directory holding their certificates and stores.
class TestRelayOverTls : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    int trustedPort_ = 0;
    int untrustedPort_ = 0;
    std::unique_ptr<ChildProcess> trusted_;
    std::unique_ptr<ChildProcess> untrusted_;

    // What the app trusts: the system's roots and the test CA.
    QSslConfiguration appTls() const { return serverTlsConfiguration(dir_.filePath("test-ca.pem")); }

private slots:
    void initTestCase()
    {
        // Without a TLS backend in Qt every connection here would fail for a reason that has
        // nothing to do with certificates.
        QVERIFY(QSslSocket::supportsSsl());
        // The relay's certificate comes from the test CA; the other relay's from a CA the app
        // does not know.
        QVERIFY(makeCaAndServerCertificate(dir_, "test-ca"));
        QVERIFY(makeCaAndServerCertificate(dir_, "unknown-ca"));
        trustedPort_ = freeTcpPort();
        trusted_ = startTlsRelay(trustedPort_, dir_, "test-ca-server");
        QVERIFY(trusted_);
        // This port is picked once the first relay is listening, so that relay already holds its
        // own.
        untrustedPort_ = freeTcpPort();
        untrusted_ = startTlsRelay(untrustedPort_, dir_, "unknown-ca-server");
        QVERIFY(untrusted_);
    }

    void theHostPairsOverWss()
    {
        // The empty second value leaves out the answerer factory. The call can therefore get no
        // further than paired, which is enough to show that signalling works.
        HostShellState::Options options {QStringLiteral("wss://127.0.0.1:%1/ws").arg(trustedPort_), {}};
        options.tls = appTls();
        HostShellState state(Language::tr, options);
        state.start();
        QTRY_COMPARE_WITH_TIMEOUT(state.status(), kReady, 10000);

        QWebSocket phone;
        phone.setSslConfiguration(appTls());
        // The spy is in place before the socket opens, so no message can be missed.
        QSignalSpy received(&phone, &QWebSocket::textMessageReceived);
        phone.open(QUrl(QStringLiteral("wss://127.0.0.1:%1/ws").arg(trustedPort_)));
        QTRY_COMPARE_WITH_TIMEOUT(phone.state(), QAbstractSocket::ConnectedState, 10000);
        phone.sendTextMessage(QStringLiteral(R"({"type":"join","code":"%1"})").arg(state.code()));
        QVERIFY(received.wait(5000));
        // The reply is compared as a whole. This relay was started without STUN or TURN options,
        // so its reply lists no ICE servers.
        QCOMPARE(received.first().first().toString(), QStringLiteral(R"({"type":"joined"})"));
        QTRY_COMPARE_WITH_TIMEOUT(state.status(), kPaired, 5000);
    }

    void anUntrustedCertificateIsAClearStatusAndNeverPlainText_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("status");
        QTest::newRow("Turkish") << Language::tr
                                 << "Sunucunun sertifikasi dogrulanamadi. 3 sn sonra tekrar denenecek...";
        QTest::newRow("English") << Language::en << "The server's certificate could not be verified. Retrying in 3s...";
    }
    void anUntrustedCertificateIsAClearStatusAndNeverPlainText()
    {
        QFETCH(Language, language);
        QFETCH(QString, status);
        FirstByteRecorder recorder {quint16(untrustedPort_)};
        QVERIFY(recorder.listen());
        HostShellState::Options options {QStringLiteral("wss://127.0.0.1:%1/ws").arg(recorder.port()), {}};
        options.tls = appTls();
        // The short delay brings three attempts well within the wait. The expected text still says
        // 3 seconds, as its number does not follow this option.
        options.retryDelayMs = 200;
        const test::InterfaceLanguage shown(language);
        HostShellState state(language, options);
        state.start();
        QTRY_COMPARE_WITH_TIMEOUT(state.status(), status, 10000);
        // It keeps trying, and every try opens a TLS handshake.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.firstBytes.size() >= 3, 10000);
        // The expected list is as long as the recorded one and filled with 0x16. A single plain
        // request, starting with 'G' (0x47) for instance, would make them differ.
        QCOMPARE(recorder.firstBytes, QList<char>(recorder.firstBytes.size(), char(0x16)));
        // The code comes from the relay, so a host that has refused the certificate must still
        // show the placeholder.
        QCOMPARE(state.code(), HostShellState::noCode());
    }

    void feedbackGoesOverHttpsToATrustedCertificate()
    {
        const QUrl trustedUrl(QStringLiteral("https://127.0.0.1:%1/feedback").arg(trustedPort_));
        // An empty text means that the post succeeded.
        QCOMPARE(errorOf(postFeedback(trustedUrl, feedbackBody(), 8000, 8000, appTls())), QString());
        QFile stored(dir_.filePath("test-ca-server-feedback.jsonl"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // Nothing waits here: the test relies on the relay having stored the feedback by the time
        // it answers the post.
        QVERIFY(stored.readAll().contains("Over TLS"));
    }

    void feedbackToAnUntrustedCertificateIsAClearTextAndKeepsTheInput_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("Turkish") << Language::tr << "Gonderilemedi: Sunucunun sertifikasi dogrulanamadi";
        QTest::newRow("English") << Language::en << "Could not send: The server's certificate could not be verified";
    }
    void feedbackToAnUntrustedCertificateIsAClearTextAndKeepsTheInput()
    {
        QFETCH(Language, language);
        QFETCH(QString, message);
        const QUrl untrustedUrl(QStringLiteral("https://127.0.0.1:%1/feedback").arg(untrustedPort_));
        const test::InterfaceLanguage shown(language);
        FeedbackScreen screen("desktop", {untrustedUrl, 8000, 8000, appTls()});
        screen.commentField()->setPlainText(QStringLiteral("Over TLS"));
        screen.submit();
        // No toast exists until the post has failed, so an empty text stands in for it while the
        // condition is polled.
        QTRY_COMPARE_WITH_TIMEOUT(
            Toast::current(&screen) ? Toast::current(&screen)->message() : QString(), message, 10000);
        QCOMPARE(screen.commentField()->toPlainText(), QStringLiteral("Over TLS"));
        QFile untrustedStore(dir_.filePath("unknown-ca-server-feedback.jsonl"));
        // The store may be absent or empty; either shows that no feedback got through to this
        // relay.
        QVERIFY(!untrustedStore.open(QIODevice::ReadOnly) || untrustedStore.size() == 0);
    }
};

// FeedbackScreen is a widget, so this test needs the full QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestRelayOverTls)
#include "tst_relay_over_tls.moc"
