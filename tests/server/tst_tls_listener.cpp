// The TLS listener for phone browsers: same sessions as the plain port, clean failures for
// clients that do not speak TLS or refuse the certificate, and the server's own certificate.
#include "server_test_helpers.h"
#include "tls/self_signed_certificate.h"
#include "tls/tls_identity.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QSslSocket>

using namespace vorka;
using namespace vorka::test;

namespace {

// The given certificate replaces the whole CA list, so a client with this configuration accepts
// the server's own certificate and no longer trusts the system's authorities. It changes a copy,
// so the process-wide default stays as it was.
QSslConfiguration trusting(const QSslCertificate& certificate)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({certificate});
    return configuration;
}

}  // namespace

// initTestCase() starts one server with a plain and a TLS port, and the tests that connect share
// it, so a test that provokes a failure also checks that serving goes on. The members are
// destroyed in reverse order: the server goes first, then the identity, then the folder the
// certificate files were made in.
class TestTlsListener : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::optional<server::TlsIdentity> identity_;
    std::unique_ptr<InProcessServer> server_;

    QUrl tlsUrl(const QString& scheme, const QString& path) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(server_->server().tlsPort()).arg(path));
    }

    QSslConfiguration trusted() const { return trusting(identity_->certificate); }

    // Polls for up to five seconds with the event loop running, because the server notices a
    // closed connection only some time after the client does. The count is asked of the shared
    // server, so it is not limited to the calling test's own connection.
    bool serverIsBackToIdle()
    {
        return QTest::qWaitFor([this] { return server_->server().openConnections() == 0; }, 5000);
    }

private slots:
    // Runs before the tests, and a failure here keeps them all from running.
    void initTestCase()
    {
        QVERIFY(QSslSocket::supportsSsl());
        QString error;
        identity_ = server::loadOrMakeSelfSignedIdentity(dir_.filePath("tls"), {"127.0.0.1"}, &error);
        QVERIFY2(identity_, qPrintable(error));
        server_ = std::make_unique<InProcessServer>();
        QVERIFY(server_->started());
        // Port 0 lets the system choose a free port, which tlsPort() reports afterwards.
        QVERIFY2(server_->server().startTls(QHostAddress::LocalHost, 0, identity_->serverConfiguration()),
            qPrintable(server_->server().errorString()));
        QVERIFY(server_->server().tlsPort() != 0);
    }

    void phoneOverTlsJoinsDesktopHostOnPlainPort()
    {
        WsTestClient host(server_->url(QStringLiteral("/ws")));
        QVERIFY(host.waitConnected());
        host.sendType(QStringLiteral("host_create"));
        // The first message after host_create carries the code the phone needs, so it must be read
        // before the phone can join.
        const QString code = host.next().value(QStringLiteral("code")).toString();
        QCOMPARE(code.size(), 6);

        WsTestClient phone(tlsUrl(QStringLiteral("wss"), QStringLiteral("/ws")), trusted());
        QVERIFY(phone.waitConnected());
        phone.send(joinMessage(code));
        QCOMPARE(phone.next().value(QStringLiteral("type")).toString(), QStringLiteral("joined"));
        // The host's messages are read in order: peer_joined has to be taken off before the offer
        // can be compared below.
        QCOMPARE(host.next().value(QStringLiteral("type")).toString(), QStringLiteral("peer_joined"));
        // In a raw string the \r\n stays as backslash escapes inside the JSON. Comparing the whole
        // text rather than parsed fields shows that the relay passes the message on unchanged.
        const QString offer = R"({"type":"offer","sdp":"v=0\r\n","sdpType":"offer"})";
        phone.sendText(offer);
        QCOMPARE(host.nextText(), offer);
    }

    void servesThePageOverTls_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("contains");
        QTest::newRow("page") << "/phone" << 200 << QByteArray("text/html; charset=utf-8")
                              << QByteArray("phone_app.mjs");
        // The query must not take part in finding the page.
        QTest::newRow("page with slash") << "/phone/?code=123456" << 200 << QByteArray("text/html; charset=utf-8")
                                         << QByteArray("code-form");
        QTest::newRow("module") << "/phone/phone_link.mjs" << 200 << QByteArray("text/javascript; charset=utf-8")
                                << QByteArray("export class PhoneLink");
        QTest::newRow("style") << "/phone/phone.css" << 200 << QByteArray("text/css; charset=utf-8")
                               << QByteArray("--accent");
        QTest::newRow("transport module")
            << "/phone/phone_transport.mjs" << 200 << QByteArray("text/javascript; charset=utf-8")
            << QByteArray("export class RelayTransport");
        QTest::newRow("manifest") << "/phone/manifest.webmanifest" << 200 << QByteArray("application/manifest+json")
                                  << QByteArray(R"("display": "standalone")");
        // The hex escape ends at the P, which is no hex digit, so these are the byte 0x89 and the
        // letters PNG that open every PNG file.
        QTest::newRow("icon") << "/phone/apple_touch_icon.png" << 200 << QByteArray("image/png")
                              << QByteArray("\x89PNG");
        // An empty content type skips the header check, and an empty text is contained in any
        // body, so the 404 rows check the status alone.
        QTest::newRow("unknown file") << "/phone/nothing.mjs" << 404 << QByteArray() << QByteArray();
        // Once %2F is decoded to a slash, the path reads /phone/../phone_page.cpp and would leave
        // the folder.
        QTest::newRow("outside the folder") << "/phone/..%2Fphone_page.cpp" << 404 << QByteArray() << QByteArray();
    }

    void servesThePageOverTls()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, contains);
        QNetworkAccessManager manager;
        QNetworkRequest request(tlsUrl(QStringLiteral("https"), path));
        request.setSslConfiguration(trusted());
        QNetworkReply* reply = manager.get(request);
        // Creating the spy after get() loses nothing, since the reply finishes only once the event
        // loop runs, which happens in wait().
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        // When the connection or handshake fails there is no status attribute and toInt() gives 0,
        // which matches neither 200 nor 404.
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        if (!contentType.isEmpty())
            QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), contentType);
        QVERIFY(reply->readAll().contains(contains));
        if (status == 200)
            QVERIFY(reply->rawHeader("Content-Security-Policy").contains("default-src 'self'"));
        reply->deleteLater();
    }

    // What "Add to Home Screen" reads: the manifest the page names, and every icon it lists,
    // served at the size it declares.
    void thePageIsAnInstallableApp()
    {
        QNetworkAccessManager manager;
        // Fetches one path over TLS and returns its body, or an empty array on a time-out or an
        // error, so that the caller's content checks fail.
        const auto get = [&](const QString& path) {
            QNetworkRequest request(tlsUrl(QStringLiteral("https"), path));
            request.setSslConfiguration(trusted());
            QNetworkReply* reply = manager.get(request);
            QSignalSpy finished(reply, &QNetworkReply::finished);
            const bool done = finished.wait(10000);
            // The reply is deleted only on a later turn of the event loop, so reading it on the
            // next line is still valid.
            reply->deleteLater();
            return done && reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        };
        const QByteArray page = get(QStringLiteral("/phone"));
        QVERIFY(page.contains(R"(<link rel="manifest" href="/phone/manifest.webmanifest">)"));
        QVERIFY(page.contains(R"(<link rel="apple-touch-icon" href="/phone/apple_touch_icon.png">)"));
        QVERIFY(page.contains(R"(<meta name="apple-mobile-web-app-capable" content="yes">)"));

        const QJsonObject manifest
            = QJsonDocument::fromJson(get(QStringLiteral("/phone/manifest.webmanifest"))).object();
        QCOMPARE(manifest.value("display").toString(), QStringLiteral("standalone"));
        QCOMPARE(manifest.value("start_url").toString(), QStringLiteral("/phone"));
        QCOMPARE(manifest.value("theme_color").toString(), QStringLiteral("#0f1117"));
        QSet<QString> purposes;
        QSet<int> sizes;
        for (const QJsonValue icon : manifest.value("icons").toArray()) {
            const QImage image = QImage::fromData(get(icon["src"].toString()), "PNG");
            // Takes the width from the declared size: "192x192" gives 192, and the decoded image
            // must then be 192 by 192.
            const int size = icon["sizes"].toString().section(QLatin1Char('x'), 0, 0).toInt();
            QCOMPARE(image.size(), QSize(size, size));
            purposes.insert(icon["purpose"].toString());
            sizes.insert(size);
            // A launcher may cut a maskable icon to its own shape, so its background must reach
            // the edge. The top left pixel stands for that: it must be fully opaque if the image
            // has an alpha channel.
            if (icon["purpose"].toString() == QLatin1String("maskable"))
                QVERIFY(!image.hasAlphaChannel() || image.pixelColor(0, 0).alpha() == 255);
        }
        // An empty icon list would pass the loop without a single check; it fails here.
        QVERIFY(sizes.contains(192) && sizes.contains(512));
        QVERIFY(purposes.contains(QStringLiteral("maskable")));
    }

    // Asks on the plain port; 405 is the HTTP status for a method the resource does not allow.
    void pageTakesGetOnly()
    {
        const HttpResult result = httpRequest("POST", server_->url(QStringLiteral("/phone"), QStringLiteral("http")));
        QCOMPARE(result.status, 405);
    }

    void plainHttpOnTheTlsPortIsDroppedAndServingGoesOn()
    {
        QTcpSocket plain;
        plain.connectToHost(QHostAddress::LocalHost, server_->server().tlsPort());
        QVERIFY(plain.waitForConnected(5000));
        // The server expects a TLS handshake here, and these plain bytes cannot be read as one.
        plain.write("GET /phone HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(QTest::qWaitFor([&] { return plain.state() == QAbstractSocket::UnconnectedState; }, 5000));
        // A TLS server may send an alert before it closes, so some bytes are allowed; only an HTTP
        // answer is ruled out.
        QVERIFY(!plain.readAll().startsWith("HTTP/"));
        QVERIFY(serverIsBackToIdle());

        // A proper client must still get through on the same port after the failed one.
        WsTestClient phone(tlsUrl(QStringLiteral("wss"), QStringLiteral("/ws")), trusted());
        QVERIFY(phone.waitConnected());
    }

    void refusedHandshakeEndsCleanly_data()
    {
        QTest::addColumn<bool>("trustCertificate");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("untrusted certificate") << false << "127.0.0.1";
        QTest::newRow("wrong name") << true << "camera.example";
    }

    void refusedHandshakeEndsCleanly()
    {
        QFETCH(bool, trustCertificate);
        QFETCH(QString, expectedName);
        QSslSocket client;
        // Without this the client keeps the default authorities, which do not include the
        // self-signed certificate.
        if (trustCertificate)
            client.setSslConfiguration(trusted());
        QList<QSslError> errors;
        // The handler only records the errors. As nothing tells the socket to ignore them, it
        // gives up the handshake and disconnects.
        connect(&client, &QSslSocket::sslErrors, this, [&](const QList<QSslError>& found) { errors = found; });
        // The last argument is the name checked against the certificate, while the connection
        // still goes to 127.0.0.1. With "camera.example" a trusted certificate is therefore
        // refused for its name alone.
        client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server_->server().tlsPort(), expectedName);
        QVERIFY(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 5000));
        QVERIFY(!client.isEncrypted());
        QVERIFY(!errors.isEmpty());
        const auto expectedError = trustCertificate ? QSslError::HostNameMismatch : QSslError::SelfSignedCertificate;
        // One handshake can report several errors, so the expected one may stand anywhere in the
        // list.
        QVERIFY(
            std::any_of(errors.begin(), errors.end(), [&](const QSslError& e) { return e.error() == expectedError; }));
        QVERIFY(serverIsBackToIdle());

        const HttpResult still = httpRequest("GET", server_->url(QStringLiteral("/phone"), QStringLiteral("http")));
        QCOMPARE(still.status, 200);
    }

    void selfSignedCertificateIsMadeOnceAndReused()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("tls");
        QString error;
        const auto first = server::loadOrMakeSelfSignedIdentity(folder, {"192.168.1.20", "127.0.0.1"}, &error);
        QVERIFY2(first, qPrintable(error));
        QVERIFY(first->created);
        // The same folder and the same names must give back the stored identity, with created
        // false and an equal certificate.
        const auto second = server::loadOrMakeSelfSignedIdentity(folder, {"192.168.1.20", "127.0.0.1"}, &error);
        QVERIFY2(second, qPrintable(error));
        QVERIFY(!second->created);
        QCOMPARE(second->certificate, first->certificate);
        QCOMPARE(second->fingerprint(), first->fingerprint());
        // 31 pairs with a colon and one without make 32 bytes, the length of a SHA-256 digest.
        QVERIFY(QRegularExpression("^([0-9A-F]{2}:){31}[0-9A-F]{2}$").match(first->fingerprint()).hasMatch());

        // Qt reports the current user's rights in separate bits beside the owner's; the comparison
        // masks them out so that only owner, group and others count.
        const QString keyFile = QDir(folder).filePath("phone-link-key.pem");
        // Read and write for its owner, nothing for anyone else.
        QCOMPARE(QFile::permissions(keyFile) & ~QFileDevice::Permissions(0x0f00),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The alternative names come as a map from kind of entry to value; only the values are
        // kept, whatever kind an address was stored under.
        const QStringList names = [&] {
            QStringList all;
            const auto alternatives = first->certificate.subjectAlternativeNames();
            for (auto it = alternatives.begin(); it != alternatives.end(); ++it)
                all << it.value();
            return all;
        }();
        QVERIFY(names.contains("192.168.1.20"));
        QVERIFY(names.contains("127.0.0.1"));
        QVERIFY(first->certificate.expiryDate() > QDateTime::currentDateTimeUtc().addDays(300));

        // A damaged certificate file is replaced by a new certificate rather than failing the start.
        QFile damaged(first->certificateFile);
        // Truncate removes the old content first, so nothing of the valid certificate is left
        // behind the new text.
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a certificate");
        damaged.close();
        const auto third = server::loadOrMakeSelfSignedIdentity(folder, {"127.0.0.1"}, &error);
        QVERIFY2(third, qPrintable(error));
        QVERIFY(third->created);
        QVERIFY(third->certificate != first->certificate);
    }

    // Works out the pin a second way, as the base64 of the SHA-256 of the DER public key, and
    // compares it with the one taken from the certificate file. 32 bytes are eleven groups of
    // three, the last one padded, and each group gives four characters: 44.
    void publicKeyPinMatchesTheCertificate()
    {
        QFile file(identity_->certificateFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pin = server::publicKeyPinSha256(file.readAll());
        QCOMPARE(pin.size(), 44);  // base64 of 32 bytes
        QCOMPARE(pin,
            QCryptographicHash::hash(identity_->certificate.publicKey().toDer(), QCryptographicHash::Sha256)
                .toBase64());
        // Input that holds no certificate gives an empty pin, not the hash of something
        // unreadable.
        QVERIFY(server::publicKeyPinSha256("junk").isEmpty());
    }
};

// Runs with a core application only, so no display is needed; QImage decodes the icons without
// one.
QTEST_GUILESS_MAIN(TestTlsListener)
#include "tst_tls_listener.moc"
