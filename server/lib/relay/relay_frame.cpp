#include "relay/relay_frame.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace vorka::server {

RelayFrame parseRelayFrame(const QString& text, qsizetype maxUtf8Bytes)
{
    RelayFrame frame;
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > maxUtf8Bytes) {
        frame.error = QLatin1String(relay_error::messageTooLarge);
        return frame;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        frame.error = QLatin1String(relay_error::invalidJson);
        return frame;
    }
    if (!document.isObject()) {
        frame.error = QLatin1String(relay_error::notAnObject);
        return frame;
    }
    frame.message = document.object();
    const QJsonValue type = frame.message.value(QLatin1String("type"));
    if (!type.isString()) {
        frame.error = QLatin1String(relay_error::missingType);
        return frame;
    }
    frame.type = type.toString();
    return frame;
}

}  // namespace vorka::server
