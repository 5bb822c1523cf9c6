#include "core/publish_url.h"

namespace vorka {

QString buildPublishUrl(const QString& ingestUrl, const QString& streamKey)
{
    QString url = ingestUrl.trimmed();
    QString key = streamKey.trimmed();
    if (url.isEmpty())
        return {};
    if (!url.startsWith(QLatin1String("rtmp://")) && !url.startsWith(QLatin1String("rtmps://")))
        return {};
    if (key.isEmpty())
        return url;
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    if (key.startsWith(QLatin1Char('/')))
        key.remove(0, 1);
    return url + key;
}

bool isTlsPublishUrl(const QString& publishUrl)
{
    return publishUrl.startsWith(QLatin1String("rtmps://"));
}

QString maskStreamKey(const QString& text, const QString& streamKey)
{
    constexpr qsizetype kMinMaskedLength = 4;
    QString key = streamKey.trimmed();
    if (key.startsWith(QLatin1Char('/')))
        key.remove(0, 1);
    if (key.size() < kMinMaskedLength)
        return text;
    QString masked = text;
    return masked.replace(key, QStringLiteral("****"));
}

}  // namespace vorka
