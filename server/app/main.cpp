// vorka-server: the signalling relay (/ws), feedback collector (/feedback) and phone page
// (/phone) on one port, plain or (--tls) over TLS, and with --lan the same over TLS for phones
// on the local network.

#include "core/logging.h"
#include "ice_server_options.h"
#include "lan_address.h"
#include "stop_signals.h"
#include "tls/tls_identity.h"
#include "vorka_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Returns the exit status as well as printing, so main can end with a single return statement.
int fail(const QString& message)
{
    QTextStream(stderr) << "vorka-server: " << message << Qt::endl;
    return 1;
}

// The two words are handled first; other text must be a literal IP address. Host names are not
// looked up, so example.org gives nothing.
std::optional<QHostAddress> parseAddress(const QString& text)
{
    if (text == QLatin1String("localhost"))
        return QHostAddress(QHostAddress::LocalHost);
    if (text == QLatin1String("any"))  // IPv6 and IPv4 on one socket, where the system allows it
        return QHostAddress(QHostAddress::Any);
    QHostAddress address;
    if (!address.setAddress(text))
        return std::nullopt;
    return address;
}

// The range is checked before narrowing to 16 bits: 70000 would otherwise wrap to 4464. 0 is
// accepted and lets the system choose a port.
std::optional<quint16> parsePort(const QString& text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port > 65535)
        return std::nullopt;
    return quint16(port);
}

// An IPv6 address gets brackets so that a colon and port can follow it. The "any" address is
// tested first because it reports a protocol of its own, not IPv6, and would miss its brackets
// below.
QString shownAddress(const QHostAddress& address)
{
    if (address == QHostAddress(QHostAddress::Any))
        return QStringLiteral("[::]");
    return address.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(address.toString())
                                                               : address.toString();
}

// What the TLS listener for phones needs, from the command line.
struct PhoneListener {
    // The address the socket binds to. It may be a wildcard, which a phone cannot open, hence the
    // separate shownHost.
    QHostAddress address;
    QHostAddress shownHost;  // the address a phone opens (the LAN address when listening on all)
    quint16 port = 8443;
    vorka::server::TlsIdentity identity;
};

// Settles the address, the port and then the certificate, in that order, because a self-signed
// certificate has to name the address chosen first. On failure it returns nothing and leaves the
// reason in *error. dataDir is used only when no certificate files are given.
std::optional<PhoneListener> phoneListener(const QCommandLineParser& parser, const QString& dataDir, QString* error)
{
    PhoneListener listener;
    const QString hostText = parser.value(QStringLiteral("tls-host"));
    // Looked up even when --tls-host is given, since a wildcard there still needs a real address
    // to show to phones.
    const QHostAddress lan = vorka::server::lanAddress();
    if (hostText.isEmpty()) {
        if (lan.isNull()) {
            *error = QStringLiteral("no local network address found for --lan; give one with --tls-host");
            return std::nullopt;
        }
        listener.address = lan;
    } else if (const auto address = parseAddress(hostText)) {
        listener.address = *address;
    } else {
        *error = QStringLiteral("invalid address %1 (give an IP address)").arg(hostText);
        return std::nullopt;
    }
    const bool everyInterface = listener.address == QHostAddress(QHostAddress::AnyIPv4)
        || listener.address == QHostAddress(QHostAddress::AnyIPv6)
        || listener.address == QHostAddress(QHostAddress::Any);
    listener.shownHost = everyInterface && !lan.isNull() ? lan : listener.address;

    const auto port = parsePort(parser.value(QStringLiteral("tls-port")));
    if (!port) {
        *error = QStringLiteral("invalid TLS port %1 (use 0 to 65535)").arg(parser.value(QStringLiteral("tls-port")));
        return std::nullopt;
    }
    listener.port = *port;

    const QString certificateFile = parser.value(QStringLiteral("tls-cert"));
    const QString keyFile = parser.value(QStringLiteral("tls-key"));
    // True when exactly one of the two is given; both or neither is fine.
    if (certificateFile.isEmpty() != keyFile.isEmpty()) {
        *error = QStringLiteral("--tls-cert and --tls-key go together");
        return std::nullopt;
    }
    std::optional<vorka::server::TlsIdentity> identity;
    if (!certificateFile.isEmpty()) {
        identity = vorka::server::loadTlsIdentity(certificateFile, keyFile, error);
    } else {
        QStringList names {QStringLiteral("127.0.0.1")};
        if (!listener.shownHost.isLoopback())
            names.prepend(listener.shownHost.toString());
        identity
            = vorka::server::loadOrMakeSelfSignedIdentity(QDir(dataDir).filePath(QStringLiteral("tls")), names, error);
    }
    if (!identity)
        return std::nullopt;
    listener.identity = *identity;
    return listener;
}

}  // namespace

// Checks the whole command line and loads the certificates before it creates the server, so a bad
// option ends the program before any port is opened. Then it starts the listeners, hooks up the
// stop requests, prints where it listens and runs the event loop. A failed step returns 1 through
// fail().
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Both names must be set before the data folder is asked for below, because Qt builds that
    // path from them.
    QCoreApplication::setApplicationName(QStringLiteral("vorka-server"));
    QCoreApplication::setOrganizationName(QStringLiteral("VORKA"));
    vorka::installLogging(QStringLiteral("vorka-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("VORKA signalling relay and feedback collector"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (default 8080)."),
        QStringLiteral("N"), QStringLiteral("8080"));
    const QCommandLineOption hostOption(QStringLiteral("host"),
        QStringLiteral("Address to listen on (default 127.0.0.1; \"any\" for every address)."), QStringLiteral("ADDR"),
        QStringLiteral("127.0.0.1"));
    const QCommandLineOption tlsOption(QStringLiteral("tls"),
        QStringLiteral("Serve the port over TLS (HTTPS and WSS) with --tls-cert and --tls-key."));
    const QCommandLineOption trustedProxyOption(QStringLiteral("trusted-proxy"),
        QStringLiteral("Address or network (ADDR/BITS) of a reverse proxy whose X-Forwarded-For names the "
                       "client; may be repeated."),
        QStringLiteral("ADDR"));
    const QCommandLineOption feedbackOption(QStringLiteral("feedback-file"),
        QStringLiteral("File that receives one JSON line per feedback."), QStringLiteral("PATH"));
    const QCommandLineOption devAutoJoinOption(QStringLiteral("dev-auto-join"),
        QStringLiteral("Development only, never on a public server: a phone joining with the code \"auto\" "
                       "gets the newest session still waiting for a phone."));
    const QCommandLineOption lanOption(QStringLiteral("lan"),
        QStringLiteral("Also serve phones on the local network: HTTPS and WSS on the LAN address."));
    const QCommandLineOption tlsHostOption(QStringLiteral("tls-host"),
        QStringLiteral("Address of the TLS listener (default: this machine's LAN address)."), QStringLiteral("ADDR"));
    const QCommandLineOption tlsPortOption(QStringLiteral("tls-port"),
        QStringLiteral("Port of the TLS listener (default 8443)."), QStringLiteral("N"), QStringLiteral("8443"));
    const QCommandLineOption tlsCertOption(QStringLiteral("tls-cert"),
        QStringLiteral("PEM certificate (chain) for --tls and --lan; without it --lan makes a self-signed one."),
        QStringLiteral("PATH"));
    const QCommandLineOption tlsKeyOption(
        QStringLiteral("tls-key"), QStringLiteral("PEM private key of --tls-cert."), QStringLiteral("PATH"));
    // For tests only: the event-stream transport under a real browser.
    QCommandLineOption testRefuseWebSocketOption(QStringLiteral("test-refuse-websocket"),
        QStringLiteral("Test only: cut off WebSocket upgrades on the TLS listener, so phones must use the "
                       "event-stream transport."));
    // Left out of --help, but parsed like the other options.
    testRefuseWebSocketOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({portOption, hostOption, tlsOption, trustedProxyOption, feedbackOption, devAutoJoinOption,
        lanOption, tlsHostOption, tlsPortOption, tlsCertOption, tlsKeyOption, testRefuseWebSocketOption});
    const IceServerOptions iceServerOptions;
    iceServerOptions.addTo(parser);
    // Ends the process itself on --help or an unknown option, so the code below sees only known
    // options.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    const auto port = parsePort(parser.value(portOption));
    if (!port)
        return fail(QStringLiteral("invalid port %1 (use 0 to 65535)").arg(parser.value(portOption)));

    const QString hostText = parser.value(hostOption);
    const auto address = parseAddress(hostText);
    if (!address)
        return fail(QStringLiteral("invalid address %1 (give an IP address)").arg(hostText));

    const bool lan = parser.isSet(lanOption);
    // isSet() is false for a value that comes from a default. Comparing values would not do:
    // --tls-port always has one, 8443.
    for (const auto* option : {&tlsHostOption, &tlsPortOption}) {
        if (parser.isSet(*option) && !lan)
            return fail(QStringLiteral("--%1 needs --lan").arg(option->names().first()));
    }
    const bool tls = parser.isSet(tlsOption);
    // These two files can serve both listeners, so either --tls or --lan is enough to allow them.
    for (const auto* option : {&tlsCertOption, &tlsKeyOption}) {
        if (parser.isSet(*option) && !lan && !tls)
            return fail(QStringLiteral("--%1 needs --tls or --lan").arg(option->names().first()));
    }
    std::optional<vorka::server::TlsIdentity> mainIdentity;
    if (tls) {
        // The main port has no self-signed fallback, unlike the listener for --lan, so both files
        // are required here.
        if (!parser.isSet(tlsCertOption) || !parser.isSet(tlsKeyOption))
            return fail(QStringLiteral("--tls needs --tls-cert and --tls-key"));
        QString error;
        mainIdentity = vorka::server::loadTlsIdentity(parser.value(tlsCertOption), parser.value(tlsKeyOption), &error);
        if (!mainIdentity)
            return fail(error);
    }
    vorka::server::TrustedProxies trustedProxies;
    // One bad entry stops the start, rather than being dropped from the list.
    for (const QString& proxy : parser.values(trustedProxyOption)) {
        if (!trustedProxies.add(proxy))
            return fail(QStringLiteral("invalid --trusted-proxy %1 (give an address or ADDR/BITS)").arg(proxy));
    }

    // May be empty when the platform offers no such folder. That is an error only where the folder
    // is needed: for the default feedback file, and for a self-signed certificate.
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QString feedbackFile = parser.value(feedbackOption);
    if (feedbackFile.isEmpty()) {
        if (dataDir.isEmpty())
            return fail(QStringLiteral("no data folder; give --feedback-file"));
        feedbackFile = QDir(dataDir).filePath(QStringLiteral("feedback.jsonl"));
    }

    // Stays empty without --lan; later steps test it to decide whether there is a second listener.
    std::optional<PhoneListener> phones;
    if (lan) {
        if (dataDir.isEmpty() && !parser.isSet(tlsCertOption))
            return fail(QStringLiteral("no data folder for the certificate; give --tls-cert and --tls-key"));
        QString error;
        phones = phoneListener(parser, dataDir, &error);
        if (!phones)
            return fail(error);
    }

    // Runs even when no STUN or TURN option is given; the lists are then empty and the lifetime is
    // its default.
    QString iceServerError;
    auto phoneIceServers = iceServerOptions.read(parser, &iceServerError);
    if (!phoneIceServers)
        return fail(iceServerError);

    vorka::server::ServerOptions options;
    options.feedbackFile = feedbackFile;
    // Moved, so phoneIceServers must not be read after this. trustedProxies is copied instead,
    // because the start messages below still use it.
    options.phoneIceServers = std::move(*phoneIceServers);
    options.devAutoJoin = parser.isSet(devAutoJoinOption);
    options.testRefuseWebSocket = parser.isSet(testRefuseWebSocketOption);
    options.trustedProxies = trustedProxies;
    vorka::server::VorkaServer server(std::move(options));
    // Stays empty without --tls, and start() is then given no TLS configuration.
    std::optional<QSslConfiguration> mainTls;
    if (mainIdentity)
        mainTls = mainIdentity->serverConfiguration();
    if (!server.start(*address, *port, mainTls))
        return fail(QStringLiteral("cannot listen on %1:%2: %3").arg(hostText).arg(*port).arg(server.errorString()));
    // startTls() is reached only when --lan filled phones, and only after the main port is open.
    // If it fails, the program ends, even though the main port was already listening.
    if (phones && !server.startTls(phones->address, phones->port, phones->identity.serverConfiguration()))
        return fail(QStringLiteral("cannot listen on %1:%2 (TLS): %3")
                        .arg(shownAddress(phones->address))
                        .arg(phones->port)
                        .arg(server.errorString()));

    // Set up before the "listening" line is printed, so a script that waits for that line can
    // already ask for a clean stop.
    vorka::server::quitOnStopRequests(app);
    // Standard output carries only the listening address, the phone page and its certificate
    // fingerprint; the other notices go to standard error, so a script can read the first without
    // filtering.
    QTextStream out(stdout);
    // The port comes from the server, not from the option: with --port 0 only the server knows
    // which one it got.
    out << "vorka-server listening on " << shownAddress(*address) << ':' << server.serverPort() << Qt::endl;
    if (mainIdentity)
        QTextStream(stderr) << "vorka-server: the port speaks TLS with " << mainIdentity->certificateFile
                            << " (SHA-256 " << mainIdentity->fingerprint() << ")" << Qt::endl;
    if (!trustedProxies.isEmpty())
        QTextStream(stderr) << "vorka-server: X-Forwarded-For is believed from "
                            << parser.values(trustedProxyOption).join(", ") << Qt::endl;
    if (phones) {
        out << "vorka-server phone page https://" << shownAddress(phones->shownHost) << ':' << server.tlsPort()
            << "/phone" << Qt::endl;
        out << "vorka-server certificate SHA-256 " << phones->identity.fingerprint() << Qt::endl;
        QTextStream(stderr) << "vorka-server: " << (phones->identity.created ? "made the certificate " : "certificate ")
                            << phones->identity.certificateFile << Qt::endl;
    }
    QTextStream(stderr) << "vorka-server: feedback goes to " << feedbackFile << Qt::endl;
    if (parser.isSet(devAutoJoinOption))
        QTextStream(stderr) << "vorka-server: development mode: the pairing code \"auto\" joins the newest waiting "
                               "session; do not use this on a public server"
                            << Qt::endl;
    if (parser.isSet(testRefuseWebSocketOption))
        QTextStream(stderr) << "vorka-server: test mode: WebSocket upgrades on the TLS listener are refused"
                            << Qt::endl;
    // Blocks until something quits the event loop, such as a stop request. The server is destroyed
    // after the last message and before app, since locals go in reverse order.
    const int code = app.exec();
    QTextStream(stderr) << "vorka-server: stopped" << Qt::endl;
    return code;
}
