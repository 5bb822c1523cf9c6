/*
 * Turns an untrusted feedback body into one normalised JSON line, or into a message saying what is
 * wrong with it. validate() works from the outside in: encoding, JSON syntax, the set and types of
 * the members, then the value of each restricted member. Later steps read values without checking
 * types again, so the order matters. The members table drives both the type check and the output,
 * while the content type check stands apart and shares no state with it.
 */
#include "feedback/feedback_validator.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>

namespace vorka::server {

namespace {

// The reader takes only arrays and objects at the top; a lone number or string is still JSON.
bool isJsonScalar(const QByteArray& text)
{
    // Brackets make a lone value parseable, and the count rules out text that only parses because
    // of them: 5 becomes [5] with one element, but 1,2 gives two and an empty body gives none.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + text + ']');
    return wrapped.isArray() && wrapped.array().size() == 1;
}

enum class Kind { string, number };

struct Member {
    const char* key;
    Kind kind;
};

// The order here is the order in the stored line, because QJsonObject itself sorts its keys. A
// member added here becomes required at once, and any other key is refused.
constexpr std::array<Member, 7> members {{
    {"app", Kind::string},
    {"platform", Kind::string},
    {"rating", Kind::number},
    {"category", Kind::string},
    {"comment", Kind::string},
    {"contact", Kind::string},
    {"createdAt", Kind::string},
}};

// The desktop host's real platform: it is built for Windows and Linux.
const QStringList platforms {QStringLiteral("windows"), QStringLiteral("linux")};

const QStringList categories {QStringLiteral("general"), QStringLiteral("connection"), QStringLiteral("recording"),
    QStringLiteral("overlay"), QStringLiteral("bug")};

// UTC with milliseconds and, only when not zero, microseconds.
bool isCreatedAt(const QString& text)
{
    // Group 1 ends after the milliseconds and group 2 holds the optional microseconds:
    // 2024-05-01T12:30:00.123456Z gives a group 1 ending in .123 and a group 2 of 456.
    static const QRegularExpression form(QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3})(\d{3})?Z$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    // Zero microseconds must be left out, so .123000Z is refused and .123Z is the one spelling of
    // that instant.
    if (match.capturedLength(2) == 3 && match.captured(2) == QLatin1String("000"))
        return false;
    // The pattern only counts digits and would let month 13 through; parsing the date refuses it.
    // Microseconds stay out of the parse because QDateTime resolves no finer than milliseconds.
    return QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).isValid();
}

QByteArray jsonOf(const QJsonValue& value)
{
    // QJsonDocument writes only arrays and objects, so the value is wrapped in an array and the
    // two brackets are cut off again. Compact output adds no spaces or line break that would upset
    // the cut.
    const QByteArray array = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

FeedbackValidator::Result failure(const QString& error)
{
    return FeedbackValidator::Result {error, {}};
}

}  // namespace

FeedbackValidator::Result FeedbackValidator::validate(const QByteArray& body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder returns a lazy result, and the conversion runs only when it is assigned to a
    // QString. Without this variable hasError() would be asked before anything was decoded.
    const QString decoded = decoder(body);
    if (decoder.hasError())
        return failure(QStringLiteral("body is not valid UTF-8"));
    Q_UNUSED(decoded);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // A lone scalar is valid JSON that the parser refuses, so it gets the message about the object
    // instead of a misleading syntax error.
    if (parseError.error != QJsonParseError::NoError && isJsonScalar(body))
        return failure(QStringLiteral("body must be a JSON object"));
    if (parseError.error != QJsonParseError::NoError)
        return failure(QStringLiteral("body is not JSON: %1").arg(parseError.errorString()));
    if (!document.isObject())
        return failure(QStringLiteral("body must be a JSON object"));
    const QJsonObject object = document.object();

    // First pass: each listed member must be present with its type. An empty string passes here,
    // so contact may be empty but not absent.
    for (const Member& member : members) {
        const QString key = QLatin1String(member.key);
        if (!object.contains(key))
            return failure(QStringLiteral("missing member \"%1\"").arg(key));
        const QJsonValue value = object.value(key);
        if (member.kind == Kind::string && !value.isString())
            return failure(QStringLiteral("member \"%1\" must be a string").arg(key));
        if (member.kind == Kind::number && !value.isDouble())
            return failure(QStringLiteral("member \"%1\" must be a number").arg(key));
    }
    // Second pass, the other way round: together the two loops require exactly the listed members.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const bool known = std::any_of(members.begin(), members.end(),
            [&](const Member& member) { return it.key() == QLatin1String(member.key); });
        if (!known)
            return failure(QStringLiteral("unexpected member \"%1\"").arg(it.key()));
    }

    const double rating = object.value(QLatin1String("rating")).toDouble();
    // Comparing with the floor refuses fractions such as 4.5, while 4.0 passes and is later stored
    // as 4.
    if (rating != std::floor(rating) || rating < 1 || rating > 5)
        return failure(QStringLiteral("member \"rating\" must be an integer from 1 to 5"));
    if (!platforms.contains(object.value(QLatin1String("platform")).toString()))
        return failure(
            QStringLiteral("member \"platform\" must be one of %1").arg(platforms.join(QLatin1String(", "))));
    if (!categories.contains(object.value(QLatin1String("category")).toString()))
        return failure(
            QStringLiteral("member \"category\" must be one of %1").arg(categories.join(QLatin1String(", "))));
    // Trimming serves only the count; the comment is stored with its outer spaces.
    if (object.value(QLatin1String("comment")).toString().trimmed().size() < 3)
        return failure(QStringLiteral("member \"comment\" must hold at least 3 characters"));
    if (!isCreatedAt(object.value(QLatin1String("createdAt")).toString()))
        return failure(QStringLiteral("member \"createdAt\" must be a UTC time like 2024-05-01T12:30:00.000Z"));

    // Rebuilt rather than copied, so each stored line is compact and keeps the members' order.
    QByteArray line = "{";
    for (const Member& member : members) {
        if (line.size() > 1)
            line += ',';
        line += jsonOf(QLatin1String(member.key)) + ':';
        if (member.kind == Kind::number)
            line += QByteArray::number(qint64(rating));
        else
            line += jsonOf(object.value(QLatin1String(member.key)));
    }
    // JSON writes a line break inside a string as an escape, so the result stays on one line, as
    // the one-document-per-line file needs.
    line += '}';
    return Result {{}, line};
}

bool FeedbackValidator::isJsonContentType(const QByteArray& contentType)
{
    // split() returns at least one part even for an empty header, so first() has something to
    // read, and an empty type is then refused by the comparison.
    const QList<QByteArray> parts = contentType.split(';');
    if (parts.first().trimmed().toLower() != "application/json")
        return false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed().toLower();
        // Tolerates a stray semicolon, as in "application/json;".
        if (parameter.isEmpty())
            continue;
        if (!parameter.startsWith("charset="))
            return false;
        QByteArray charset = parameter.mid(8);
        // The size check keeps a single quote character from counting as both the opening and the
        // closing one. A value of "UTF-8" in quotes is already lower case here and loses its
        // quotes, so it is accepted.
        if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
        if (charset != "utf-8")
            return false;
    }
    return true;
}

}  // namespace vorka::server
