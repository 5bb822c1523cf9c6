// vorka-server: the local signalling relay (/ws) and feedback collector (/feedback) on one port.

#include "core/logging.h"
#include "stop_signals.h"
#include "vorka_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "vorka-server: " << message << Qt::endl;
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorka-server"));
    QCoreApplication::setOrganizationName(QStringLiteral("VORKA"));
    vorka::installLogging(QStringLiteral("vorka-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("VORKA signalling relay and feedback collector"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (default 8080)."),
        QStringLiteral("N"), QStringLiteral("8080"));
    const QCommandLineOption hostOption(QStringLiteral("host"),
        QStringLiteral("Address to listen on (default 127.0.0.1)."), QStringLiteral("ADDR"),
        QStringLiteral("127.0.0.1"));
    const QCommandLineOption feedbackOption(QStringLiteral("feedback-file"),
        QStringLiteral("File that receives one JSON line per feedback."), QStringLiteral("PATH"));
    const QCommandLineOption devAutoJoinOption(QStringLiteral("dev-auto-join"),
        QStringLiteral("Development only, never on a public server: a phone joining with the code \"auto\" "
                       "gets the newest session still waiting for a phone."));
    parser.addOptions({portOption, hostOption, feedbackOption, devAutoJoinOption});
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return fail(QStringLiteral("invalid port %1 (use 0 to 65535)").arg(parser.value(portOption)));

    const QString hostText = parser.value(hostOption);
    QHostAddress address;
    if (hostText == QLatin1String("localhost"))
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(hostText))
        return fail(QStringLiteral("invalid address %1 (give an IP address)").arg(hostText));

    QString feedbackFile = parser.value(feedbackOption);
    if (feedbackFile.isEmpty()) {
        const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (dataDir.isEmpty())
            return fail(QStringLiteral("no data folder; give --feedback-file"));
        feedbackFile = QDir(dataDir).filePath(QStringLiteral("feedback.jsonl"));
    }

    vorka::server::ServerOptions options;
    options.feedbackFile = feedbackFile;
    options.devAutoJoin = parser.isSet(devAutoJoinOption);
    vorka::server::VorkaServer server(std::move(options));
    if (!server.start(address, quint16(port)))
        return fail(QStringLiteral("cannot listen on %1:%2: %3").arg(hostText).arg(port).arg(server.errorString()));

    vorka::server::quitOnStopRequests(app);
    const QString shownHost = address.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(address.toString())
        : address.toString();
    QTextStream(stdout) << "vorka-server listening on " << shownHost << ':' << server.serverPort() << Qt::endl;
    QTextStream(stderr) << "vorka-server: feedback goes to " << feedbackFile << Qt::endl;
    if (parser.isSet(devAutoJoinOption))
        QTextStream(stderr) << "vorka-server: development mode: the pairing code \"auto\" joins the newest waiting "
                               "session; do not use this on a public server"
                            << Qt::endl;
    const int code = app.exec();
    QTextStream(stderr) << "vorka-server: stopped" << Qt::endl;
    return code;
}
