/*
 * Builds Linux network namespaces by running ip and nft, and moves the test process into one of
 * them. runInside() ties it together: create() builds the lab, enterPc() switches the thread over,
 * and the tests run while currentLab is set. When a step fails, the reason is stored as text and
 * there is no lab, but the tests still run and can ask whyMissing(). The destructor deletes the
 * namespaces, so a create() that gives up half way also removes what it had made.
 */
#include "support/network_lab.h"

#include <QStandardPaths>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace vorka::test {

namespace {

// Borrowed from the unique_ptr in runInside() and set only while the tests run.
NetworkLab* currentLab = nullptr;
QString currentLabMissing;

// Runs a program to its end with its arguments as given (no shell); its exit code, or -1.
int run(const QStringList& command)
{
    // Owns the text that argv points into, so it must live until the exec. Both are filled before
    // the fork, which leaves the child nothing to allocate.
    std::vector<QByteArray> bytes;
    for (const QString& part : command)
        bytes.push_back(part.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& part : bytes)
        argv.push_back(part.data());
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    // execvp returns only when it fails. _exit then leaves without running the parent's exit
    // handlers or flushing its copied buffers, and 127 is the code a shell gives for a command it
    // cannot find.
    if (child == 0) {
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A child ended by a signal has no exit code, so it counts as -1 too.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

std::unique_ptr<NetworkLab> NetworkLab::create(Layout layout, QString& whyNot)
{
    if (::geteuid() != 0) {
        whyNot = QStringLiteral("network namespaces need root");
        return nullptr;
    }
    // Searches these folders instead of PATH, which often lacks the sbin ones. nft is needed only
    // for the pair, as the loopback layout has no firewall.
    const QString ip = QStandardPaths::findExecutable(QStringLiteral("ip"), {"/usr/sbin", "/sbin", "/usr/bin"});
    const QString nft = QStandardPaths::findExecutable(QStringLiteral("nft"), {"/usr/sbin", "/sbin", "/usr/bin"});
    if (ip.isEmpty() || (nft.isEmpty() && layout == Layout::pcAndPhone)) {
        whyNot = QStringLiteral("iproute2 or nftables is not installed (scripts/setup installs them)");
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique. From here on each early return
    // destroys the lab and so cleans up.
    std::unique_ptr<NetworkLab> lab(new NetworkLab);
    lab->ip_ = ip;
    // The pid keeps test programs running at the same time apart. It also keeps the link names
    // short, as Linux allows 15 characters: "vkpc" and a seven-digit pid make 11.
    const QString id = QString::number(::getpid());
    lab->pc_ = QStringLiteral("vorka-pc-") + id;
    lab->phone_ = QStringLiteral("vorka-phone-") + id;
    const QString pcLink = QStringLiteral("vkpc") + id;
    const QString phoneLink = QStringLiteral("vkph") + id;
    if (run({ip, "netns", "add", lab->pc_}) != 0) {
        whyNot = QStringLiteral("this machine refuses new network namespaces");
        return nullptr;
    }
    if (layout == Layout::loopbackOnly) {
        if (run({ip, "-n", lab->pc_, "link", "set", "lo", "up"}) != 0) {
            whyNot = QStringLiteral("could not bring up the loopback of the namespace");
            return nullptr;
        }
        return lab;
    }
    // created_ stands for the phone namespace alone; the destructor deletes that one only if it
    // was made. The loop below checks it before the first step.
    lab->created_ = run({ip, "netns", "add", lab->phone_}) == 0;
    const QString pcCidr = QString::fromLatin1(kPcAddress) + "/24";
    const QString phoneCidr = QString::fromLatin1(kPhoneAddress) + "/24";
    // The order matters: the pair is made first, then each end is moved into its namespace, and
    // only then gets its address and is brought up, because moving a link takes it down and drops
    // its addresses.
    const QList<QStringList> steps {
        {ip, "link", "add", pcLink, "type", "veth", "peer", "name", phoneLink},
        {ip, "link", "set", pcLink, "netns", lab->pc_},
        {ip, "link", "set", phoneLink, "netns", lab->phone_},
        {ip, "-n", lab->pc_, "link", "set", "lo", "up"},
        {ip, "-n", lab->pc_, "addr", "add", pcCidr, "dev", pcLink},
        {ip, "-n", lab->pc_, "link", "set", pcLink, "up"},
        {ip, "-n", lab->phone_, "link", "set", "lo", "up"},
        {ip, "-n", lab->phone_, "addr", "add", phoneCidr, "dev", phoneLink},
        {ip, "-n", lab->phone_, "link", "set", phoneLink, "up"},
    };
    for (const QStringList& step : steps) {
        if (!lab->created_ || run(step) != 0) {
            whyNot = QStringLiteral("could not build the lab: ") + step.join(' ');
            return nullptr;
        }
    }
    QTemporaryFile rules;
    if (!rules.open()) {
        whyNot = QStringLiteral("no temporary file for the firewall rules");
        return nullptr;
    }
    // The first matching rule decides, so the accepts must stand before the final drop. The port
    // set becomes { 8080, 8443 }. Replies to connections that the PC opened pass as established.
    rules.write(QStringLiteral("table inet vorka_lab {\n"
                               "  chain input {\n"
                               "    type filter hook input priority 0; policy accept;\n"
                               "    iifname \"lo\" accept\n"
                               "    ct state established,related accept\n"
                               "    tcp dport { %1, %2 } accept\n"
                               "    udp dport 5353 accept\n"
                               "    ct state new drop\n"
                               "  }\n"
                               "}\n")
                    .arg(kRelayPort)
                    .arg(kRelayTlsPort)
                    .toUtf8());
    // nft reads the file by name from another process, so the text must have left the buffer. The
    // file is deleted when rules goes out of scope, after nft has ended.
    rules.flush();
    // Run through "netns exec" so that the table is loaded in the PC namespace and not in the
    // machine's own.
    if (run({ip, "netns", "exec", lab->pc_, nft, "-f", rules.fileName()}) != 0) {
        whyNot = QStringLiteral("nftables refused the firewall of the PC namespace");
        return nullptr;
    }
    return lab;
}

int NetworkLab::runInside(Layout layout, const std::function<int()>& tests)
{
    std::unique_ptr<NetworkLab> lab = create(layout, currentLabMissing);
    // A lab that cannot be entered is dropped, so the tests never see one whose namespace they are
    // not in.
    if (lab && !lab->enterPc(currentLabMissing))
        lab.reset();
    currentLab = lab.get();
    // The lab is destroyed on return, so the namespaces outlast the tests.
    const int result = tests();
    currentLab = nullptr;
    return result;
}

NetworkLab* NetworkLab::current()
{
    return currentLab;
}

QString NetworkLab::whyMissing()
{
    return currentLabMissing;
}

NetworkLab::~NetworkLab()
{
    if (!pc_.isEmpty())
        run({ip_, "netns", "del", pc_});
    if (created_)
        run({ip_, "netns", "del", phone_});
}

bool NetworkLab::enterPc(QString& whyNot)
{
    // "ip netns add" leaves a handle for each named namespace in this folder.
    const QByteArray path = QByteArrayLiteral("/run/netns/") + pc_.toLatin1();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // CLONE_NEWNET makes the kernel refuse a descriptor that is not a network namespace. Once
    // setns succeeds the thread stays inside even with the descriptor closed.
    if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) {
        whyNot = QStringLiteral("could not enter the PC namespace");
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

NetworkLab::Command NetworkLab::inPhone(const QString& program, const QStringList& arguments) const
{
    // Only describes the command; the caller starts it. It needs the pcAndPhone layout, since the
    // other one makes no phone namespace.
    return {ip_, QStringList {QStringLiteral("netns"), QStringLiteral("exec"), phone_, program} + arguments};
}

}  // namespace vorka::test
