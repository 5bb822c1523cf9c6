#include "relay/relay_frame.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace vorka::server {

namespace {

// The reader takes only arrays and objects at the top; a lone number or string is still JSON.
bool isJsonScalar(const QByteArray& text)
{
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + text + ']');
    return wrapped.isArray() && wrapped.array().size() == 1;
}

}  // namespace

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
        const bool scalar = isJsonScalar(utf8);
        frame.error = QLatin1String(scalar ? relay_error::notAnObject : relay_error::invalidJson);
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
