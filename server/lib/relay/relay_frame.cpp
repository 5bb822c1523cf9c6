#include "relay/relay_frame.h"

#include "core/relay_protocol.h"
#include "json/strict_json.h"

#include <QJsonDocument>

namespace vorka::server {

RelayFrame parseRelayFrame(const QByteArray& utf8)
{
    RelayFrame frame;
    if (!strictJsonProblem(utf8).isEmpty()) {
        frame.error = QLatin1String(relay_error::invalidJson);
        return frame;
    }
    // The text is JSON; the reader takes only objects and arrays at the top level.
    const QJsonDocument document = QJsonDocument::fromJson(utf8);
    if (!document.isObject()) {
        frame.error = QLatin1String(relay_error::notAnObject);
        return frame;
    }
    frame.message = document.object();
    const QJsonValue type = frame.message.value(protocol::field::type);
    if (!type.isString()) {
        frame.error = QLatin1String(relay_error::missingType);
        return frame;
    }
    frame.type = type.toString();
    return frame;
}

}  // namespace vorka::server
