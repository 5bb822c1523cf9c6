#include "core/redaction.h"

#include <QRegularExpression>

namespace vorka {

namespace {

// rtmp(s)://authority, then the application name, then the rest of the path and query.
const QRegularExpression& rtmpPath()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((rtmps?://[^\s/'"<>?]+)(/[^\s/'"<>?]+)?(/[^\s'"<>]*|\?[^\s'"<>]*)?)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// scheme://user[:password]@ of any URL.
const QRegularExpression& userInfo()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(\b([a-z][a-z0-9+.-]*://)[^\s/@'"<>]+@)"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// name=value, name: value and "name": "value" for the names that hold secrets.
const QRegularExpression& secretField()
{
    static const QRegularExpression pattern(
        QStringLiteral(
            R"(\b((?:stream[_-]?)?key|credential|password|passwd|secret|token)("?\s*[=:]\s*"?)([^\s"'&,;}]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString maskRtmpPaths(const QString& text)
{
    QString result;
    qsizetype copied = 0;
    auto matches = rtmpPath().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += text.mid(copied, match.capturedStart() - copied);
        const QString application = match.captured(2);
        const QString rest = match.captured(3);
        result += match.captured(1);
        if (!rest.isEmpty())
            result += application + QLatin1Char('/') + QLatin1String(kSecretMask);
        else if (!application.isEmpty())
            result += QLatin1Char('/') + QLatin1String(kSecretMask);  // rtmp://host/KEY: the one segment may be it
        copied = match.capturedEnd();
    }
    return result + text.mid(copied);
}

}  // namespace

QString redactSecrets(const QString& text)
{
    QString result = maskRtmpPaths(text);
    result.replace(userInfo(), QStringLiteral("\\1%1@").arg(QLatin1String(kSecretMask)));
    result.replace(secretField(), QStringLiteral("\\1\\2%1").arg(QLatin1String(kSecretMask)));
    return result;
}

}  // namespace vorka
