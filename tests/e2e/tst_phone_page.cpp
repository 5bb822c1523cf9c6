// A real browser as the phone: vorka-server with its TLS listener on loopback, headless
// Chromium with a fake camera on the served page, and the host's session controller.
#include "e2e/phone_link_support.h"
#include "host/host_shell_state.h"
#include "link/gst/gst_engine.h"
#include "support/free_port.h"
#include "support/headless_chromium.h"
#include "tls/self_signed_certificate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vorka;
using namespace vorka::test;

namespace {

const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));

}  // namespace

class TestPhonePage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void browserCameraGoesLiveOutlivesARelayRestartAndLeaves();
    void pagePairsOverTheFallbackPausesWhenAskedAndLeaves();

private:
    std::unique_ptr<ChildProcess> startServer(const QStringList& extraArguments = {});
    std::unique_ptr<HeadlessChromium> openPage(const QString& code);
    QString pageState(HeadlessChromium& page) { return page.evaluate("window.vorkaPhone?.state()").toString(); }
    QSize pageVideoSize(HeadlessChromium& page, const char* call);
    // Starts the host, opens the page with its code and waits until video flows over the
    // expected transport ("websocket" or "eventstream").
    void goLive(HostShellState& state, std::unique_ptr<HeadlessChromium>& page, const QString& transport);

    QTemporaryDir dir_;
    int port_ = 0;
    int tlsPort_ = 0;
    std::unique_ptr<PhonePageServer> phonePages_;
};

void TestPhonePage::initTestCase()
{
    if (HeadlessChromium::program().isEmpty())
        QSKIP("chromium is not installed (scripts/setup installs it)");
    qputenv("VORKA_SERVER_HOST", "127.0.0.1");
    qputenv("VORKA_STUN_HOST", "127.0.0.1");
    qunsetenv("VORKA_TURN_CREDENTIAL");
    QVERIFY(dir_.isValid());
    port_ = freeTcpPort();
    tlsPort_ = freeTcpPort();
    QVERIFY(port_ != tlsPort_);
    phonePages_ = std::make_unique<PhonePageServer>(dir_, port_, tlsPort_);
}

std::unique_ptr<ChildProcess> TestPhonePage::startServer(const QStringList& extraArguments)
{
    return phonePages_->start(extraArguments);
}

std::unique_ptr<HeadlessChromium> TestPhonePage::openPage(const QString& code)
{
    return phonePages_->openPage("code=" + code, {"--window-size=412,860"});
}

void TestPhonePage::goLive(HostShellState& state, std::unique_ptr<HeadlessChromium>& page, const QString& transport)
{
    state.start();
    QTRY_VERIFY_WITH_TIMEOUT(sixDigits.match(state.code()).hasMatch(), 10000);
    page = openPage(state.code());
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(state.status(), kLive, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(pageState(*page), QStringLiteral("live"), 10000);
    QCOMPARE(page->evaluate("window.vorkaPhone.transport()").toString(), transport);
    QTRY_VERIFY_WITH_TIMEOUT(state.renderer()->frameCount() >= 10, 10000);
}

QSize TestPhonePage::pageVideoSize(HeadlessChromium& page, const char* call)
{
    const QJsonValue size = page.evaluate(QStringLiteral("window.vorkaPhone?.%1").arg(QLatin1String(call)));
    return QSize(size[QStringLiteral("width")].toInt(), size[QStringLiteral("height")].toInt());
}

void TestPhonePage::browserCameraGoesLiveOutlivesARelayRestartAndLeaves()
{
    auto server = startServer();
    QVERIFY(server);
    HostShellState state(Language::tr, {relayUrl(port_), gst::makeGstAnswererFactory(Settings::fromEnvironment())});
    std::unique_ptr<HeadlessChromium> page;
    goLive(state, page, QStringLiteral("websocket"));
    if (QTest::currentTestFailed())
        return;
    VideoRenderer* renderer = state.renderer();
    QCOMPARE(pageVideoSize(*page, "videoSize()"), QSize(1280, 720));  // what the camera gives
    // The encoder starts smaller and scales up as the bandwidth estimate grows: the host shows
    // frames at the size they are sent at.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QSize sent = pageVideoSize(*page, "sentSize()");
            return sent.isValid() && renderer->frameSize() == sent;
        }(),
        10000);
    if (const QByteArray folder = qgetenv("VORKA_PHONE_PAGE_SCREENSHOT"); !folder.isEmpty()) {
        QFile png(QDir(QString::fromLocal8Bit(folder)).filePath("phone-page.png"));
        QVERIFY(png.open(QIODevice::WriteOnly));
        png.write(page->screenshot());
    }

    // The relay restarts: the call goes on while it is away, the PC gets its code back and the
    // page rejoins it, never asking for a code and never offering again.
    const QString code = state.code();
    FrameGapMeter gaps(*renderer);
    server->stop();
    QTRY_VERIFY_WITH_TIMEOUT(page->evaluate("window.vorkaPhone.rejoining()").toBool(), 10000);
    QTest::qWait(5000);
    server = startServer();
    QVERIFY(server);
    QTRY_VERIFY_WITH_TIMEOUT(!page->evaluate("window.vorkaPhone.rejoining()").toBool(), 30000);
    QCOMPARE(pageState(*page), QStringLiteral("live"));
    QCOMPARE(page->evaluate("window.vorkaPhone.text()").toString(), QStringLiteral("Canli"));
    QCOMPARE(state.code(), code);
    QCOMPARE(state.status(), kLive);
    qInfo("%d frames while the relay was away, the longest gap %lld ms", gaps.frames(), gaps.longestGapMs());
    QVERIFY(gaps.longestGapMs() <= 1500);

    // The phone's browser dies: the host waits for the next phone.
    page->kill();
    QTRY_COMPARE_WITH_TIMEOUT(state.status(), kPhoneLeft, 15000);
    QVERIFY(!renderer->hasFrame());
}

void TestPhonePage::pagePairsOverTheFallbackPausesWhenAskedAndLeaves()
{
    // The phones' port cuts every WebSocket off, as WebKit does with a self-signed certificate;
    // the host is on the plain port's WebSocket as always.
    auto server = startServer({"--test-refuse-websocket"});
    QVERIFY(server);
    HostShellState state(Language::tr, {relayUrl(port_), gst::makeGstAnswererFactory(Settings::fromEnvironment())});
    std::unique_ptr<HeadlessChromium> page;
    goLive(state, page, QStringLiteral("eventstream"));
    if (QTest::currentTestFailed())
        return;
    // The code that went live is what the page offers on its next start (from the home screen).
    QCOMPARE(page->evaluate("localStorage.getItem('vorka.lastCode')").toString(), state.code());

    // While nobody sees the PC's window its "pause" (over the fallback too) stops the page's
    // encoder, and nothing more arrives; its "resume" brings the frames back.
    VideoRenderer* renderer = state.renderer();
    QVERIFY(page->evaluate("window.vorkaPhone.sending()").toBool());
    state.setWindowSeen(false);
    QTRY_VERIFY_WITH_TIMEOUT(!page->evaluate("window.vorkaPhone.sending()").toBool(), 10000);
    QTest::qWait(1500);  // frames already on their way
    const quint64 whilePaused = renderer->framesReceived();
    QTest::qWait(1500);
    QCOMPARE(renderer->framesReceived(), whilePaused);
    QCOMPARE(pageState(*page), QStringLiteral("live"));
    const quint64 shown = renderer->frameCount();
    QElapsedTimer sinceSeen;
    sinceSeen.start();
    state.setWindowSeen(true);
    QTRY_VERIFY_WITH_TIMEOUT(renderer->frameCount() > shown, 10000);
    qInfo("the picture was back %lld ms after the window was seen again", sinceSeen.elapsed());
    QVERIFY(page->evaluate("window.vorkaPhone.sending()").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(renderer->frameCount() >= shown + 10, 10000);
    QCOMPARE(state.status(), kLive);

    // Leaving is heard over the fallback too.
    page->evaluate("document.getElementById('stop').click(); true");
    QTRY_COMPARE_WITH_TIMEOUT(state.status(), kPhoneLeft, 15000);
}

QTEST_GUILESS_MAIN(TestPhonePage)
#include "tst_phone_page.moc"
