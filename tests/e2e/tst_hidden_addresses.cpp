// A phone that hides its addresses behind ".local" names, on a network where the PC's
// firewall drops the phone's own ICE checks: only the host's checks to the phone's real
// address can open the way, so the call connects exactly when the host resolves the names.
// The PC (this test, the relay) and the phone (the simulator with its mDNS responder) sit in
// two network namespaces of their own, joined by a veth pair and nothing else.
#include "e2e/phone_link_support.h"
#include "host/host_shell_state.h"
#include "link/gst/gst_engine.h"
#include "support/network_lab.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vorka;
using namespace vorka::test;

namespace {

const QString kCannotConnect = QStringLiteral(
    "Telefona baglanilamadi. Telefon ile bilgisayar ayni Wi-Fi aginda mi? Bilgisayarin guvenlik duvari baglantiya "
    "izin veriyor mu?");

QString relayUrlInLab()
{
    return QStringLiteral("ws://%1:%2/ws").arg(QLatin1String(NetworkLab::kPcAddress)).arg(NetworkLab::kRelayPort);
}

class LabPhone {
public:
    LabPhone(const QString& code, const QStringList& extra)
    {
        const NetworkLab::Command command = NetworkLab::current()->inPhone(builtProgram("vorka-phone-sim"),
            QStringList {"--server", relayUrlInLab(), "--code", code, "--size", "320x240", "--hide-addresses"} + extra);
        process_ = std::make_unique<ChildProcess>(command.program, command.arguments);
    }
    bool start() { return process_->start(); }
    void stop() { process_->stop(); }
    QString log()
    {
        log_ += process_->output();
        return log_;
    }

private:
    std::unique_ptr<ChildProcess> process_;
    QString log_;
};

}  // namespace

class TestHiddenAddresses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void unresolvableNamesEndTheCallWithAHintThenAnsweredNamesGoLive();

private:
    QTemporaryDir dir_;
    std::unique_ptr<ChildProcess> relay_;
};

void TestHiddenAddresses::initTestCase()
{
    if (!NetworkLab::current())
        QSKIP(qPrintable(NetworkLab::whyMissing()));
    // The ICE servers point into the lab too: nothing answers there, nothing leaves it.
    qputenv("VORKA_SERVER_HOST", NetworkLab::kPcAddress);
    qputenv("VORKA_STUN_HOST", "127.0.0.1");
    qunsetenv("VORKA_TURN_CREDENTIAL");
    QVERIFY(dir_.isValid());
    relay_ = std::make_unique<ChildProcess>(builtProgram("vorka-server"),
        QStringList {"--host", NetworkLab::kPcAddress, "--port", QString::number(NetworkLab::kRelayPort),
            "--feedback-file", dir_.filePath("feedback.jsonl")});
    QVERIFY(relay_->start());
    QString output;
    QVERIFY2(relay_->waitForOutput("vorka-server listening on", output), qPrintable(output));
}

void TestHiddenAddresses::unresolvableNamesEndTheCallWithAHintThenAnsweredNamesGoLive()
{
    Session session(relayUrlInLab());
    QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression("^\\d{6}$").match(session.state.code()).hasMatch(), 10000);

    // Names nobody answers for: the host cannot reach the phone, the phone cannot reach the host.
    LabPhone silent(session.state.code(), {"--no-mdns-answer", "--duration", "60"});
    QVERIFY(silent.start());
    QTRY_COMPARE_WITH_TIMEOUT(session.state.status(), kPaired, 15000);
    QElapsedTimer paired;
    paired.start();
    QTRY_COMPARE_WITH_TIMEOUT(session.state.status(), kCannotConnect, 45000);
    qInfo("the call was given up %lld ms after the phone paired", paired.elapsed());
    QVERIFY2(!session.statuses.contains(kLive), qPrintable(session.statuses.join(" | ")));
    QVERIFY(!silent.log().contains("mdns-answered"));
    silent.stop();
    QTRY_COMPARE_WITH_TIMEOUT(session.state.status(), kPhoneLeft, 15000);

    // A phone that answers for its names: the host finds it and the call goes live.
    LabPhone answering(session.state.code(), {"--duration", "60"});
    QVERIFY(answering.start());
    QTRY_COMPARE_WITH_TIMEOUT(session.state.status(), kLive, 30000);
    QVERIFY2(answering.log().contains("mdns-answered "), qPrintable(answering.log()));
    QTRY_VERIFY_WITH_TIMEOUT(session.state.renderer()->frameCount() >= 10, 15000);
    QCOMPARE(session.state.renderer()->frameSize(), QSize(320, 240));
}

int main(int argc, char** argv)
{
    return NetworkLab::runInside(NetworkLab::Layout::pcAndPhone, [&] {
        QCoreApplication app(argc, argv);
        TestHiddenAddresses test;
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_hidden_addresses.moc"
