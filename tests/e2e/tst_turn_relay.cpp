// Calls through coturn: turnserver on this machine as the packaged configuration runs it, vorka-server
// handing phones time-limited TURN credentials, headless Chromium as a phone that may only use
// relayed candidates, and the host's session controller with the webrtcbin answerer.
#include "e2e/phone_link_support.h"
#include "host/host_shell_state.h"
#include "link/gst/gst_engine.h"
#include "server/server_test_helpers.h"
#include "support/free_port.h"
#include "support/headless_chromium.h"
#include "support/turn_allocation.h"
#include "support/turn_server.h"

#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace vorka;
using namespace vorka::test;

namespace {

const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));

// A credential of the form the settings hold: 48 hexadecimal digits.
QByteArray randomSecret()
{
    QByteArray bytes(24, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 6);
    return bytes.toHex();
}

// The TURN entry of the "iceServers" in a phone's "joined".
QJsonObject turnEntry(const QJsonObject& joined)
{
    for (const QJsonValue& server : joined.value(QStringLiteral("iceServers")).toArray())
        if (server[QStringLiteral("urls")][0].toString().startsWith(QLatin1String("turn:")))
            return server.toObject();
    return {};
}

}  // namespace

class TestTurnRelay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void phoneCredentialsAreItsOwnAndExpire();
    void browserRelayedThroughTurnGoesLive_data();
    void browserRelayedThroughTurnGoesLive();

private:
    QStringList turnUrls() const;
    std::unique_ptr<TestTurnServer> startTurn(bool udp);
    std::unique_ptr<ChildProcess> startServer();

    QTemporaryDir dir_;
    QByteArray secret_ = randomSecret();
    int turnPort_ = 0;
    int port_ = 0;
    int tlsPort_ = 0;
    std::unique_ptr<PhonePageServer> phonePages_;
};

void TestTurnRelay::initTestCase()
{
    if (TestTurnServer::program().isEmpty())
        QSKIP("coturn is not installed (scripts/setup installs it)");
    QVERIFY(dir_.isValid());
    turnPort_ = freeTcpPort();
    port_ = freeTcpPort();
    tlsPort_ = freeTcpPort();
    phonePages_ = std::make_unique<PhonePageServer>(dir_, port_, tlsPort_);
    // The host's settings: every server on loopback, the TURN server's secret as its credential.
    qputenv("VORKA_SERVER_HOST", TestTurnServer::callAddress().toString().toUtf8());
    qputenv("VORKA_STUN_HOST", "127.0.0.1");
    qputenv("VORKA_TURN_PORT", QByteArray::number(turnPort_));
    qputenv("VORKA_TURN_USER", "vorka");
    qputenv("VORKA_TURN_CREDENTIAL", secret_);
    QFile secret(dir_.filePath("turn-secret"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write(secret_ + '\n');
}

QStringList TestTurnRelay::turnUrls() const
{
    const QString host = TestTurnServer::callAddress().toString();
    return {QStringLiteral("turn:%1:%2?transport=udp").arg(host).arg(turnPort_),
        QStringLiteral("turn:%1:%2?transport=tcp").arg(host).arg(turnPort_)};
}

std::unique_ptr<TestTurnServer> TestTurnRelay::startTurn(bool udp)
{
    auto turn = std::make_unique<TestTurnServer>(
        TestTurnServer::Options {turnPort_, secret_, udp}, dir_.filePath(udp ? "turn-udp" : "turn-tcp"));
    if (!turn->start()) {
        qWarning().noquote() << turn->log();
        return nullptr;
    }
    return turn;
}

void TestTurnRelay::phoneCredentialsAreItsOwnAndExpire()
{
    auto turn = startTurn(true);
    QVERIFY(turn);
    const qint64 realNow = QDateTime::currentSecsSinceEpoch();
    qint64 serverNow = realNow;
    server::ServerOptions options;
    options.phoneIceServers
        = {{QStringLiteral("stun:127.0.0.1:%1").arg(turnPort_)}, turnUrls(), secret_, 600, [&] { return serverNow; }};
    InProcessServer server(std::move(options));
    QVERIFY(server.started());

    // Each phone's "joined", and everything the relay sent to anyone meanwhile.
    QStringList sent;
    const auto joinedPhone = [&]() -> QJsonObject {
        WsTestClient host(server.url("/ws"));
        WsTestClient phone(server.url("/ws"));
        if (!host.waitConnected() || !phone.waitConnected())
            return {};
        host.sendType(QStringLiteral("host_create"));
        const QString hosted = host.nextText();
        phone.send(joinMessage(QJsonDocument::fromJson(hosted.toUtf8()).object().value("code").toString()));
        const QString joined = phone.nextText();
        sent << hosted << joined << host.nextText();
        return QJsonDocument::fromJson(joined.toUtf8()).object();
    };

    const QJsonObject first = joinedPhone();
    const QJsonObject second = joinedPhone();
    QCOMPARE(first.value("iceServers").toArray().first().toObject(),
        (QJsonObject {{"urls", QJsonArray {QStringLiteral("stun:127.0.0.1:%1").arg(turnPort_)}}}));
    const QJsonObject mine = turnEntry(first);
    QCOMPARE(mine.value("urls").toArray(), QJsonArray::fromStringList(turnUrls()));
    const QString username = mine.value("username").toString();
    const QRegularExpression form(QStringLiteral("^(\\d+):phone-[0-9a-f]{8}$"));
    QVERIFY2(form.match(username).hasMatch(), qPrintable(username));
    QCOMPARE(form.match(username).captured(1).toLongLong(), realNow + 600);
    QVERIFY(turnEntry(second).value("username") != username);  // each phone its own
    QCOMPARE(requestTurnAllocation(
                 QHostAddress::LocalHost, quint16(turnPort_), username, mine.value("credential").toString()),
        0);
    QVERIFY(turn->count(QStringLiteral("new, realm=<vorka.test>, username=<%1>").arg(username)) == 1);

    // Handed out more than its lifetime ago: the TURN server refuses it.
    serverNow = realNow - 601;
    const QJsonObject stale = turnEntry(joinedPhone());
    QCOMPARE(requestTurnAllocation(QHostAddress::LocalHost, quint16(turnPort_), stale.value("username").toString(),
                 stale.value("credential").toString()),
        401);
    // Nor does a credential made up without the secret open it.
    QCOMPARE(requestTurnAllocation(QHostAddress::LocalHost, quint16(turnPort_), username, QString::fromLatin1(secret_)),
        401);
    for (const QString& text : sent)
        QVERIFY2(!text.contains(QString::fromLatin1(secret_)), "the shared secret left the server");
}

std::unique_ptr<ChildProcess> TestTurnRelay::startServer()
{
    QStringList arguments {"--stun-url",
        QStringLiteral("stun:%1:%2").arg(TestTurnServer::callAddress().toString()).arg(turnPort_), "--turn-secret-file",
        dir_.filePath("turn-secret")};
    for (const QString& url : turnUrls())
        arguments << "--turn-url" << url;
    return phonePages_->start(arguments);
}

void TestTurnRelay::browserRelayedThroughTurnGoesLive_data()
{
    QTest::addColumn<bool>("udp");
    QTest::newRow("TURN over UDP") << true;
    QTest::newRow("TCP only, as behind a firewall that drops UDP") << false;
}

void TestTurnRelay::browserRelayedThroughTurnGoesLive()
{
    QFETCH(bool, udp);
    if (HeadlessChromium::program().isEmpty())
        QSKIP("chromium is not installed (scripts/setup installs it)");
    auto turn = startTurn(udp);
    QVERIFY(turn);
    // What coturn did with the call's allocations, when something went wrong.
    const auto explain = qScopeGuard([&] {
        if (!QTest::currentTestFailed())
            return;
        for (const QString& line : turn->log().split('\n'))
            if (line.contains("vorka-") || line.contains("phone-") || line.contains("denied"))
                qWarning().noquote() << line;
    });
    auto server = startServer();
    QVERIFY(server);
    HostShellState state(Language::tr, {relayUrl(port_), gst::makeGstAnswererFactory(Settings::fromEnvironment())});
    state.start();
    QTRY_VERIFY_WITH_TIMEOUT(sixDigits.match(state.code()).hasMatch(), 10000);
    auto page = phonePages_->openPage("relay=1&code=" + state.code());
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(state.status(), kLive, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(page->evaluate("window.vorkaPhone.text()").toString(), QStringLiteral("Canli"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(state.renderer()->frameCount() >= 10, 10000);

    // The phone's media goes through the TURN server, over UDP wherever UDP gets through.
    const QJsonValue path = page->evaluate("window.vorkaPhone.selectedPath()");
    QCOMPARE(path["localType"].toString(), QStringLiteral("relay"));
    QCOMPARE(path["relayProtocol"].toString(), udp ? QStringLiteral("udp") : QStringLiteral("tcp"));
    // The host has its own allocation too (over TCP where UDP does not reach the server).
    QVERIFY(turn->count(QStringLiteral("new, realm=<vorka\\.test>, username=<\\d+:vorka-[0-9a-f]{8}>")) >= 1);

    // The call ends. Over TCP the host's ICE agent gives its allocations back as it goes, with a
    // refresh of lifetime 0; over UDP it does not. It can hold more than one (a relay for each
    // of its addresses), and webrtcbin offers no way to close the agent first, so one may still
    // be left to expire: at least the one in use is given back, each counted once however often
    // the refresh was sent again.
    page->evaluate("document.getElementById('stop').click(); true");
    QTRY_COMPARE_WITH_TIMEOUT(state.status(), kPhoneLeft, 15000);
    if (!udp) {
        QTRY_VERIFY_WITH_TIMEOUT(turn->sessions(QStringLiteral(
                                     "refreshed, realm=<vorka\\.test>, username=<\\d+:vorka-[0-9a-f]{8}>, lifetime=0"))
                >= 1,
            10000);
    }
    // The host's long-term credential went nowhere: not to the relay, not into the TURN log.
    QVERIFY(!turn->log().contains(QString::fromLatin1(secret_)));
}

QTEST_GUILESS_MAIN(TestTurnRelay)
#include "tst_turn_relay.moc"
