// The relay dies while a phone is live and comes back five seconds later on the same port:
// the picture goes on (the media never passed through the relay), the host gets its code
// back, the phone rejoins it without a new offer, and the next phone pairs with that code.
#include "e2e/phone_link_support.h"
#include "host/host_shell_state.h"
#include "link/gst/gst_engine.h"
#include "support/free_port.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace vorka;
using namespace vorka::test;

namespace {

// Frames come every 67 ms at 15 fps; a gap this long means the picture stopped, on a machine
// busy enough to hold up a few frames.
constexpr qint64 kLongestGapMs = 1500;

}  // namespace

class TestRelayOutage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void thePictureOutlivesARelayRestart();

private:
    QTemporaryDir dir_;
};

void TestRelayOutage::initTestCase()
{
    qputenv("VORKA_SERVER_HOST", "127.0.0.1");
    qputenv("VORKA_STUN_HOST", "127.0.0.1");
    qunsetenv("VORKA_TURN_CREDENTIAL");
    QVERIFY(dir_.isValid());
}

void TestRelayOutage::thePictureOutlivesARelayRestart()
{
    const int port = freeTcpPort();
    auto relay = startRelay(port, dir_);
    QVERIFY(relay);
    // The reconnection delays are the app's own (2 s after a loss, 3 s after a failed attempt).
    HostShellState state(Language::tr, {relayUrl(port), gst::makeGstAnswererFactory(Settings::fromEnvironment())});
    state.start();
    QTRY_COMPARE_WITH_TIMEOUT(state.status(), kReady, 10000);
    const QString code = state.code();
    QVERIFY(QRegularExpression("^\\d{6}$").match(code).hasMatch());

    const QStringList media {"--size", "320x240", "--fps", "15"};
    auto phone = std::make_unique<Phone>(relayUrl(port), code, media + QStringList {"--rejoin"});
    QVERIFY(phone->start());
    QTRY_VERIFY2_WITH_TIMEOUT(state.status() == kLive, qPrintable(phone->log()), 20000);
    VideoRenderer* renderer = state.renderer();
    QTRY_VERIFY_WITH_TIMEOUT(renderer->frameCount() >= 10, 10000);

    QStringList statuses {state.status()};
    QObject::connect(&state, &HostShellState::statusChanged, &state, [&] {
        if (statuses.last() != state.status())
            statuses << state.status();
    });
    FrameGapMeter gaps(*renderer);
    ::kill(pid_t(relay->pid()), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(phone->count("relay-lost") == 1, 10000);
    QTest::qWait(5000);
    relay = startRelay(port, dir_);
    QVERIFY(relay);
    // The phone can only rejoin once the host has its code back.
    QTRY_VERIFY2_WITH_TIMEOUT(phone->count("rejoined") == 1, qPrintable(phone->log()), 30000);
    QTest::qWait(1000);
    const qint64 longestGap = gaps.longestGapMs();
    qInfo("%d frames during the outage, the longest gap %lld ms", gaps.frames(), longestGap);
    QVERIFY2(longestGap <= kLongestGapMs, qPrintable(QStringLiteral("a gap of %1 ms").arg(longestGap)));
    QCOMPARE(state.code(), code);
    QCOMPARE(state.status(), kLive);
    QVERIFY2(statuses == QStringList {kLive}, qPrintable(statuses.join(" | ")));
    QCOMPARE(phone->count("offer-sent"), 1);
    QCOMPARE(phone->count("joined"), 1);

    // The phone goes; the next one pairs with the same code and its offer replaces the call.
    ::kill(pid_t(phone->pid()), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(state.status(), kPhoneLeft, 20000);
    QVERIFY(!renderer->hasFrame());
    phone = std::make_unique<Phone>(relayUrl(port), code, media);
    QVERIFY(phone->start());
    QTRY_VERIFY2_WITH_TIMEOUT(state.status() == kLive, qPrintable(phone->log()), 20000);
    const quint64 before = renderer->frameCount();
    QTRY_VERIFY_WITH_TIMEOUT(renderer->frameCount() >= before + 10, 10000);
}

QTEST_GUILESS_MAIN(TestRelayOutage)
#include "tst_relay_outage.moc"
