#pragma once

#include <QByteArray>
#include <QString>

namespace vorka::server {

// Checks one feedback document: a JSON object with exactly the members app, platform,
// rating, category, comment, contact and createdAt, each of its fixed type and form.
class FeedbackValidator {
public:
    struct Result {
        QString error;    // empty when the body is valid
        QByteArray line;  // the document as one compact JSON line, members in their fixed order

        bool isValid() const { return error.isEmpty(); }
    };

    static Result validate(const QByteArray& body);
    // Whether a Content-Type header value names JSON in UTF-8.
    static bool isJsonContentType(const QByteArray& contentType);
};

}  // namespace vorka::server
