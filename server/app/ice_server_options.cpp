/*
 * Registers the STUN and TURN options on the caller's parser, then turns their parsed values into
 * one options struct. Reading stops at the first problem, so the caller gets either a filled
 * struct or a message.
 */
#include "ice_server_options.h"

#include <QFile>

void IceServerOptions::addTo(QCommandLineParser& parser) const
{
    parser.addOptions({stunUrl_, turnUrl_, turnSecretFile_, turnTtl_});
}

std::optional<vorka::server::PhoneIceServerOptions> IceServerOptions::read(
    const QCommandLineParser& parser, QString* error) const
{
    vorka::server::PhoneIceServerOptions options;
    options.stunUrls = parser.values(stunUrl_);
    options.turnUrls = parser.values(turnUrl_);
    bool ok = false;
    // The option has a default, so this fails only when the user gives text that is not a whole
    // number, such as 1h.
    options.turnLifetimeSecs = parser.value(turnTtl_).toLongLong(&ok);
    if (!ok) {
        *error = QStringLiteral("invalid --turn-ttl %1 (give seconds)").arg(parser.value(turnTtl_));
        return std::nullopt;
    }
    if (parser.isSet(turnSecretFile_)) {
        // A file, not an argument: the command line of a process is visible to every user.
        QFile file(parser.value(turnSecretFile_));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read the TURN secret file %1: %2").arg(file.fileName(), file.errorString());
            return std::nullopt;
        }
        // Only the first line counts; trimming drops its line ending, which would otherwise become
        // part of the secret.
        options.turnSecret = file.readLine().trimmed();
        if (options.turnSecret.isEmpty()) {
            *error = QStringLiteral("the TURN secret file %1 is empty").arg(file.fileName());
            return std::nullopt;
        }
    }
    if (const QString problem = vorka::server::PhoneIceServers::problemWith(options); !problem.isEmpty()) {
        *error = problem;
        return std::nullopt;
    }
    return options;
}
