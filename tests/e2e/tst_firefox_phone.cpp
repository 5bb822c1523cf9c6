// Firefox as the phone: headless Firefox ESR with its fake camera opens the phone page from
// vorka-server's TLS listener, pairs with the code from the address and sends its camera;
// the host's session controller shows the frames. Firefox hides its addresses behind ".local"
// names even with the camera allowed, so the host finds it with its own mDNS query.
// The browser runs in a "phone" network namespace, the relay and the host in a "PC" one
// (see NetworkLab): Firefox gathers no loopback candidates, and it must reach nothing beyond
// this machine.
#include "e2e/phone_link_support.h"
#include "host/host_shell_state.h"
#include "link/gst/gst_engine.h"
#include "support/headless_firefox.h"
#include "support/network_lab.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vorka;
using namespace vorka::test;

namespace {

}  // namespace

class TestFirefoxPhone : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firefoxPairsAndTheHostShowsItsCamera();

private:
    QTemporaryDir dir_;
    std::unique_ptr<ChildProcess> relay_;
    QByteArray certificate_;
};

void TestFirefoxPhone::initTestCase()
{
    if (HeadlessFirefox::program().isEmpty())
        QSKIP("firefox-esr is not installed (scripts/setup installs it)");
    if (!NetworkLab::current())
        QSKIP(qPrintable(NetworkLab::whyMissing()));
    qputenv("VORKA_SERVER_HOST", "127.0.0.1");
    qputenv("VORKA_STUN_HOST", "127.0.0.1");
    qunsetenv("VORKA_TURN_CREDENTIAL");
    QVERIFY(dir_.isValid());
    relay_ = std::make_unique<ChildProcess>(builtProgram("vorka-server"),
        QStringList {"--port", QString::number(NetworkLab::kRelayPort), "--feedback-file",
            dir_.filePath("feedback.jsonl"), "--lan", "--tls-host", NetworkLab::kPcAddress, "--tls-port",
            QString::number(NetworkLab::kRelayTlsPort)},
        QStringList {"XDG_DATA_HOME=" + dir_.filePath("data")});
    QVERIFY(relay_->start());
    QString output;
    QVERIFY2(relay_->waitForOutput("vorka-server certificate SHA-256", output), qPrintable(output));
    QFile certificate(dir_.filePath("data/VORKA/vorka-server/tls/phone-link-cert.pem"));
    QVERIFY(certificate.open(QIODevice::ReadOnly));
    certificate_ = certificate.readAll();
}

void TestFirefoxPhone::firefoxPairsAndTheHostShowsItsCamera()
{
    Session session(relayUrl(NetworkLab::kRelayPort));
    HostShellState& state = session.state;
    QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression("^\\d{6}$").match(state.code()).hasMatch(), 10000);

    const QString url = QStringLiteral("https://%1:%2/phone?code=%3")
                            .arg(QLatin1String(NetworkLab::kPcAddress))
                            .arg(NetworkLab::kRelayTlsPort)
                            .arg(state.code());
    HeadlessFirefox firefox(url, certificate_);
    const NetworkLab::Command inPhone = NetworkLab::current()->inPhone(HeadlessFirefox::program(), {});
    firefox.setLauncher(inPhone.program, inPhone.arguments);
    QVERIFY2(firefox.start(), qPrintable(firefox.output()));

    // Firefox starts slowly on a fresh profile; the page then pairs by the code in its address.
    QTRY_VERIFY_WITH_TIMEOUT(state.phonePaired(), 90000);
    QTRY_COMPARE_WITH_TIMEOUT(state.status(), kLive, 30000);
    VideoRenderer* renderer = state.renderer();
    QTRY_VERIFY_WITH_TIMEOUT(renderer->frameCount() >= 30, 30000);
    QVERIFY(renderer->frameSize().isValid());
    qInfo().noquote() << "Firefox sends" << renderer->frameSize().width() << "x" << renderer->frameSize().height()
                      << "after" << session.statuses.join(" | ");

    // The browser goes away: the host waits for the next phone.
    firefox.kill();
    QTRY_COMPARE_WITH_TIMEOUT(state.status(), kPhoneLeft, 15000);
}

int main(int argc, char** argv)
{
    return NetworkLab::runInside(NetworkLab::Layout::pcAndPhone, [&] {
        QCoreApplication app(argc, argv);
        TestFirefoxPhone test;
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_firefox_phone.moc"
