/*
 * Writes a turnserver configuration into the test's folder, runs the program on it and searches
 * its log. start() takes over the packaged lines that suit a test, adds its own, and then waits
 * for a log line and for the TCP port. What the process prints is gathered in log_; count() and
 * sessions() read it through log(), so they cover what was written up to the moment of the call.
 */
#include "support/turn_server.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace vorka::test {

TestTurnServer::TestTurnServer(Options options, QString folder)
    : options_(std::move(options))
    , folder_(std::move(folder))
{
}

QString TestTurnServer::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("turnserver"));
}

bool TestTurnServer::start()
{
    QDir().mkpath(folder_);
    const QDir dir(folder_);
    // The packaged configuration without what belongs to a real server (its ports, secret,
    // realm, syslog and user) and without the refusal of loopback peers.
    QFile packaged(QStringLiteral(VORKA_SOURCE_DIR "/packaging/linux/coturn/turnserver.conf"));
    if (!packaged.open(QIODevice::ReadOnly))
        return false;
    // Anchored to the start of the trimmed line, so settings that are commented out stay as they
    // are. Of the refused peers, a value that begins with 127. or is exactly ::1 goes, while one
    // that begins with 10. stays.
    static const QRegularExpression replaced(
        QStringLiteral("^(listening-port|tls-listening-port|static-auth-secret|realm|syslog|proc-user|proc-group)\\b"
                       "|^denied-peer-ip=(127\\.|::1$)"));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(packaged.readAll()).split(QLatin1Char('\n')))
        if (!replaced.match(line.trimmed()).hasMatch())
            lines << line;
    const QString callIp = callAddress().toString();
    lines << QStringLiteral("listening-ip=127.0.0.1") << QStringLiteral("relay-ip=%1").arg(callIp)
          << QStringLiteral("listening-port=%1").arg(options_.port)
          << QStringLiteral("static-auth-secret=%1").arg(QString::fromLatin1(options_.secret))
          << QStringLiteral("realm=vorka.test") << QStringLiteral("allow-loopback-peers") << QStringLiteral("no-tls")
          << QStringLiteral("userdb=%1").arg(dir.filePath(QStringLiteral("turndb")))
          << QStringLiteral("pidfile=%1").arg(dir.filePath(QStringLiteral("turnserver.pid")))
          << QStringLiteral("log-file=stdout") << QStringLiteral("verbose");
    // The host's candidates are this machine's own addresses, which may well lie in a range
    // the packaged configuration refuses (a private network, a documentation range in a
    // container): they are let through one by one, the ranges stay refused.
    for (QHostAddress address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.isLinkLocal())
            continue;
        // An IPv6 address with a scope id prints as address%interface; without it the plain
        // address is written.
        address.setScopeId({});
        lines << QStringLiteral("allowed-peer-ip=%1").arg(address.toString());
    }
    // When callAddress() falls back to loopback, that address is already in the list and is not
    // added twice.
    if (!QHostAddress(callIp).isLoopback())
        lines << QStringLiteral("listening-ip=%1").arg(callIp);
    if (!options_.udp)
        lines << QStringLiteral("no-udp");
    QFile config(dir.filePath(QStringLiteral("turnserver.conf")));
    // The file will hold the shared secret, so access is narrowed to the owner before anything is
    // written.
    if (!config.open(QIODevice::WriteOnly) || !config.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return false;
    config.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    config.close();

    // A repeated start() begins with an empty log, so lines of an earlier run are not counted for
    // this one.
    log_.clear();
    process_ = std::make_unique<ChildProcess>(program(), QStringList {QStringLiteral("-c"), config.fileName()});
    if (!process_->start())
        return false;
    // Written once every listener has been set up.
    return process_->waitForOutput(QStringLiteral("Total General servers"), log_) && waitForTcpPort(options_.port);
}

QHostAddress TestTurnServer::callAddress()
{
    // The first match in Qt's order wins. Link-local addresses are passed over here just as they
    // are in the list of allowed peers.
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() && !address.isLinkLocal())
            return address;
    return QHostAddress(QHostAddress::LocalHost);
}

QString TestTurnServer::log()
{
    // Adds to what was gathered before. Until start() has created a process the log is empty.
    if (process_)
        log_ += process_->output();
    return log_;
}

// Counts lines, not occurrences: a line in which the pattern appears twice adds one.
int TestTurnServer::count(const QString& pattern)
{
    const QRegularExpression expression(pattern);
    int matches = 0;
    for (const QString& line : log().split(QLatin1Char('\n')))
        if (expression.match(line).hasMatch())
            ++matches;
    return matches;
}

int TestTurnServer::sessions(const QString& pattern)
{
    const QRegularExpression expression(pattern);
    // The set keeps an id once: matching lines of sessions 7, 7 and 8 give 2. A matching line that
    // names no session is left out.
    const QRegularExpression session(QStringLiteral("session (\\d+): "));
    QSet<QString> found;
    for (const QString& line : log().split(QLatin1Char('\n'))) {
        if (!expression.match(line).hasMatch())
            continue;
        if (const QRegularExpressionMatch id = session.match(line); id.hasMatch())
            found.insert(id.captured(1));
    }
    return int(found.size());
}

}  // namespace vorka::test
