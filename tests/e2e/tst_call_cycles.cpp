// Many phone calls in a row against one session controller, with the real relay, the
// simulated phone and the webrtcbin answerer: every finished call must give back what it
// took (descriptors, threads, listening sockets), however it ended.
#include "e2e/phone_link_support.h"
#include "host/host_shell_state.h"
#include "link/gst/gst_engine.h"
#include "support/free_port.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace vorka;
using namespace vorka::test;

namespace {

// Enough calls that a per-call leak stands far above the noise; each takes two to three
// seconds on two busy cores.
constexpr int kCalls = 30;
// What may come and go on its own (pool threads parked or retired, a socket in flight).
constexpr int kFdSlack = 8;
constexpr int kThreadSlack = 4;

// What this process holds at one moment.
struct Holdings {
    int fds = 0;
    int threads = 0;
    int listeningSockets = 0;
    qint64 rssKb = 0;

    QString text() const
    {
        return QStringLiteral("%1 fds, %2 threads, %3 listening sockets, RSS %4 MB")
            .arg(fds)
            .arg(threads)
            .arg(listeningSockets)
            .arg(double(rssKb) / 1024.0, 0, 'f', 1);
    }
};

int entries(const QString& folder)
{
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// Inodes of the sockets among this process's descriptors.
QSet<QString> socketInodes()
{
    QSet<QString> inodes;
    static const QRegularExpression socketLink(QStringLiteral("^socket:\\[(\\d+)\\]$"));
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name : fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        const auto match = socketLink.match(QFile::symLinkTarget(fds.filePath(name)).section('/', -1));
        if (match.hasMatch())
            inodes.insert(match.captured(1));
    }
    return inodes;
}

// TCP sockets of this process in the LISTEN state, over IPv4 and IPv6.
int listeningSockets()
{
    const QSet<QString> mine = socketInodes();
    int count = 0;
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();  // header
        while (!file.atEnd()) {
            const QStringList columns = QString::fromLatin1(file.readLine()).simplified().split(' ');
            if (columns.size() > 9 && columns.at(3) == QLatin1String("0A") && mine.contains(columns.at(9)))
                ++count;
        }
    }
    return count;
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

Holdings holdings()
{
    return {entries(QStringLiteral("/proc/self/fd")), entries(QStringLiteral("/proc/self/task")), listeningSockets(),
        residentKb()};
}

bool backTo(const Holdings& now, const Holdings& base)
{
    return now.fds <= base.fds + kFdSlack && now.threads <= base.threads + kThreadSlack
        && now.listeningSockets <= base.listeningSockets;
}

// How a call ends.
enum class Ending { phoneQuits, phoneSaysBye, phoneKilled, relayRestarts };

Ending endingOf(int call)
{
    if (call % 10 == 9)
        return Ending::relayRestarts;
    if (call % 5 == 3)
        return Ending::phoneKilled;
    if (call % 5 == 1)
        return Ending::phoneSaysBye;
    return Ending::phoneQuits;
}

}  // namespace

class TestCallCycles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyFinishedCallGivesBackWhatItTook();

private:
    // One call from joining to its end, however it ends; the controller is ready again after it.
    void runCall(int call);

    QTemporaryDir dir_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> relay_;
    std::unique_ptr<HostShellState> state_;
};

void TestCallCycles::initTestCase()
{
    // Every ICE server on this machine; no TURN credential, so no TURN server.
    qputenv("VORKA_SERVER_HOST", "127.0.0.1");
    qputenv("VORKA_STUN_HOST", "127.0.0.1");
    qunsetenv("VORKA_TURN_CREDENTIAL");
    QVERIFY(dir_.isValid());
}

void TestCallCycles::runCall(int call)
{
    const Ending ending = endingOf(call);
    QStringList arguments {"--size", "320x240", "--fps", "15"};
    if (ending != Ending::phoneKilled && ending != Ending::relayRestarts)
        arguments << "--quit-after-connected"
                  << "1";
    if (ending == Ending::phoneSaysBye)
        arguments << "--say-bye";
    if (ending == Ending::relayRestarts)
        arguments << "--rejoin";
    Phone phone(relayUrl(port_), state_->code(), arguments);
    QVERIFY(phone.start());
    QTRY_VERIFY2_WITH_TIMEOUT(state_->status() == kLive, qPrintable(phone.log()), 20000);

    switch (ending) {
    case Ending::phoneQuits:
    case Ending::phoneSaysBye:
        break;
    case Ending::phoneKilled:
        ::kill(pid_t(phone.pid()), SIGKILL);
        break;
    case Ending::relayRestarts:
        // The call outlives the relay; the phone rejoins its code once the host has it back,
        // and then dies.
        relay_->stop();
        QTRY_VERIFY_WITH_TIMEOUT(phone.count("relay-lost") == 1, 10000);
        relay_ = startRelay(port_, dir_);
        QVERIFY(relay_);
        QTRY_VERIFY2_WITH_TIMEOUT(phone.count("rejoined") == 1, qPrintable(phone.log()), 20000);
        QCOMPARE(state_->status(), kLive);
        ::kill(pid_t(phone.pid()), SIGKILL);
        break;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!phone.running(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(state_->status(), kPhoneLeft, 15000);
    QVERIFY(QRegularExpression("^\\d{6}$").match(state_->code()).hasMatch());
}

void TestCallCycles::everyFinishedCallGivesBackWhatItTook()
{
    port_ = freeTcpPort();
    relay_ = startRelay(port_, dir_);
    QVERIFY(relay_);
    HostShellState::Options options {relayUrl(port_), gst::makeGstAnswererFactory(Settings::fromEnvironment())};
    options.reconnectDelayMs = 200;
    options.peerRejoinGraceMs = 500;  // phones that quit without a word are gone at once
    state_ = std::make_unique<HostShellState>(Language::tr, options);
    state_->start();
    QTRY_COMPARE_WITH_TIMEOUT(state_->status(), kReady, 10000);

    QElapsedTimer clock;
    clock.start();
    runCall(0);
    if (QTest::currentTestFailed())
        return;
    // The first call brings what stays for good (pools, the DTLS certificate, caches).
    QTest::qWait(1000);
    const Holdings afterFirst = holdings();
    for (int call = 1; call < kCalls && !QTest::currentTestFailed(); ++call)
        runCall(call);
    if (QTest::currentTestFailed())
        return;

    Holdings now = holdings();
    (void)QTest::qWaitFor([&] { return backTo(now = holdings(), afterFirst); }, 15000);
    qInfo().noquote() << QStringLiteral("%1 calls in %2 s; after the first: %3; after the last: %4")
                             .arg(kCalls)
                             .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1)
                             .arg(afterFirst.text(), now.text());
    QVERIFY2(backTo(now, afterFirst),
        qPrintable(QStringLiteral("after the first call: %1; after %2 calls: %3")
                       .arg(afterFirst.text())
                       .arg(kCalls)
                       .arg(now.text())));
    state_.reset();
    relay_.reset();
}

QTEST_GUILESS_MAIN(TestCallCycles)
#include "tst_call_cycles.moc"
