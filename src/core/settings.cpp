#include "core/settings.h"

#include "core/phone_page_url.h"

#include <QLoggingCategory>
#include <QProcessEnvironment>

namespace vorka {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "vorka.settings", QtWarningMsg)

void overrideFrom(const QProcessEnvironment& env, const char* name, QString& value)
{
    const QString key = QString::fromLatin1(name);
    if (env.contains(key))
        value = env.value(key);
}

// A port number from 1 to 65535; anything else keeps the default.
void overridePortFrom(const QProcessEnvironment& env, const char* name, int& port)
{
    QString text;
    overrideFrom(env, name, text);
    bool ok = false;
    const int parsed = text.toInt(&ok);
    if (ok && parsed > 0 && parsed < 65536)
        port = parsed;
}

}  // namespace

Settings Settings::defaults()
{
    Settings s;
    s.serverHost = QStringLiteral("127.0.0.1");
    s.publicStunHost = QStringLiteral("stun.l.google.com");
    s.turnUser = QStringLiteral("vorka");
    s.twitchIngestHost = QStringLiteral("live.twitch.tv");
    s.dliveIngestHost = QStringLiteral("stream.dlive.tv");
    s.tiktokIngestHost = QStringLiteral("push.tiktok.com");
    s.downloadUrl = QStringLiteral("https://vorka.app/download");
    s.encoderPath = defaultEncoderProgram();
    return s;
}

Settings Settings::fromEnvironment()
{
    Settings s = defaults();
    const auto env = QProcessEnvironment::systemEnvironment();
    overrideFrom(env, "VORKA_SERVER_HOST", s.serverHost);
    overridePortFrom(env, "VORKA_SERVER_PORT", s.serverPort);
    overridePortFrom(env, "VORKA_TURN_PORT", s.turnPort);
    QString tls;
    overrideFrom(env, "VORKA_SERVER_TLS", tls);
    // A misspelt "on" must not leave the app talking in plain text: only a clear "off" is off.
    static const QStringList off {
        QString(), QStringLiteral("0"), QStringLiteral("false"), QStringLiteral("no"), QStringLiteral("off")};
    s.serverTls = !off.contains(tls.trimmed().toLower());
    overrideFrom(env, "VORKA_STUN_HOST", s.publicStunHost);
    overrideFrom(env, "VORKA_TURN_USER", s.turnUser);
    overrideFrom(env, "VORKA_TURN_CREDENTIAL", s.turnCredential);
    overrideFrom(env, "VORKA_TWITCH_INGEST_HOST", s.twitchIngestHost);
    overrideFrom(env, "VORKA_DLIVE_INGEST_HOST", s.dliveIngestHost);
    overrideFrom(env, "VORKA_TIKTOK_INGEST_HOST", s.tiktokIngestHost);
    overrideFrom(env, "VORKA_DOWNLOAD_URL", s.downloadUrl);
    overrideFrom(env, "VORKA_ENCODER", s.encoderPath);
    overrideFrom(env, "VORKA_TLS_CA_FILE", s.tlsCaFile);
    QString phonePage;
    overrideFrom(env, "VORKA_PHONE_URL", phonePage);
    s.phonePageUrl = vorka::phonePageUrl(phonePage);
    // The value itself stays out of the log: an address may carry a user name and password.
    if (s.phonePageUrl.isEmpty() && !phonePage.trimmed().isEmpty())
        qCWarning(lcSettings) << "VORKA_PHONE_URL is ignored: it is not an http:// or https:// address with a host";
    return s;
}

QString Settings::signalingUrl() const
{
    return QStringLiteral("%1://%2:%3/ws").arg(QLatin1String(serverTls ? "wss" : "ws"), serverHost).arg(serverPort);
}

QString Settings::feedbackUrl() const
{
    return QStringLiteral("%1://%2:%3/feedback")
        .arg(QLatin1String(serverTls ? "https" : "http"), serverHost)
        .arg(serverPort);
}

}  // namespace vorka
