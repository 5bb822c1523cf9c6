#include "core/phone_page_url.h"

#include <QUrlQuery>

namespace vorka {

QUrl phonePageUrl(const QString& setting)
{
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    if (!url.isValid() || !web || url.host().isEmpty())
        return {};
    return url;
}

QString phonePairingUrl(const QUrl& page, const QString& code)
{
    QUrl url(page);
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("code"), code);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace vorka
