#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vorka::test {

// Network namespaces of this test's own, joined to nothing outside: whatever runs in them
// cannot reach beyond them. Either a "PC" alone with its loopback (for a browser that must
// call nobody), or a "PC" and a "phone" joined by one veth pair, the PC with a firewall that
// drops every new connection from the phone except to the relay's TCP ports and the mDNS
// port, as a desktop firewall drops a phone's ICE checks (replies to what the PC sent first
// pass). Needs root (CAP_NET_ADMIN), iproute2 and, for the pair, nftables.
class NetworkLab {
public:
    static constexpr const char* kPcAddress = "198.18.0.1";
    static constexpr const char* kPhoneAddress = "198.18.0.2";
    static constexpr int kRelayPort = 8080;     // the namespace has ports of its own
    static constexpr int kRelayTlsPort = 8443;  // the phone page over HTTPS

    enum class Layout { loopbackOnly, pcAndPhone };

    // Builds the lab; nullptr with the reason in whyNot when this machine cannot.
    static std::unique_ptr<NetworkLab> create(Layout layout, QString& whyNot);

    // For a test program's main(): builds the lab and enters its PC namespace before anything
    // else (no other thread may exist yet), then runs `tests`, which make the application and
    // run the test object. Meanwhile current() is the lab, or null with whyMissing() saying why.
    static int runInside(Layout layout, const std::function<int()>& tests);
    static NetworkLab* current();
    static QString whyMissing();
    // Removes both namespaces (and with them the veth pair and the firewall).
    ~NetworkLab();
    NetworkLab(const NetworkLab&) = delete;
    NetworkLab& operator=(const NetworkLab&) = delete;

    // Moves the calling thread into the PC namespace. Threads start in the namespace of the
    // thread that creates them, so this is called first thing in main(), before any other
    // thread exists; child processes started afterwards are in it too.
    bool enterPc(QString& whyNot);

    // How to run `program` inside the phone namespace: `ip netns exec`, which executes it in
    // place, so the pid is the program's.
    struct Command {
        QString program;
        QStringList arguments;
    };
    Command inPhone(const QString& program, const QStringList& arguments) const;

private:
    NetworkLab() = default;

    QString ip_;
    QString pc_;
    QString phone_;
    bool created_ = false;
};

}  // namespace vorka::test
