/*
 * Writes the feedback request as JSON by hand and supplies the pieces around it: the topics, the
 * comment length test and the UTC timestamp. feedbackBody passes its texts through jsonString, so
 * Qt does the escaping while this code fixes the member order. It doesn't call the length test, so
 * a caller has to ask that first.
 */
#include "core/feedback_body.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace vorka {

namespace {

// A JSON string literal: escaped as JSON requires, non-ASCII left as UTF-8.
QByteArray jsonString(const QString& text)
{
    // A JSON document in Qt has an array or object at the top, so the text goes in as the only
    // element and mid drops the brackets: ["a"] becomes "a" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

}  // namespace

const QList<FeedbackTopic>& feedbackTopics()
{
    static const QList<FeedbackTopic> topics {
        {"general", QT_TRANSLATE_NOOP("vorka::FeedbackTopics", "Genel deneyim")},
        {"connection", QT_TRANSLATE_NOOP("vorka::FeedbackTopics", "Baglanti / gecikme")},
        {"recording", QT_TRANSLATE_NOOP("vorka::FeedbackTopics", "Kayit / yayin")},
        {"overlay", QT_TRANSLATE_NOOP("vorka::FeedbackTopics", "Overlay / studio")},
        {"bug", QT_TRANSLATE_NOOP("vorka::FeedbackTopics", "Hata bildirimi")},
    };
    return topics;
}

bool isFeedbackCommentLongEnough(const QString& comment)
{
    return comment.trimmed().size() >= 3;
}

QString feedbackTimestamp(const QDateTime& moment)
{
    // QDateTime keeps milliseconds only, so the microsecond part is always zero and left out.
    return moment.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'"));
}

QByteArray feedbackBody(const FeedbackForm& form, const QDateTime& moment)
{
    QByteArray body = "{";
    auto member = [&body](const char* key, const QByteArray& value) {
        // Before the first member the body is just the brace, size 1, so no comma leads the list.
        if (body.size() > 1)
            body += ',';
        body += '"';
        body += key;
        body += "\":";
        body += value;
    };
    member("app", jsonString(form.app));
    member("platform", jsonString(feedbackPlatform()));
    member("rating", QByteArray::number(form.rating));
    member("category", jsonString(form.category));
    member("comment", jsonString(form.comment.trimmed()));
    member("contact", jsonString(form.contact.trimmed()));
    member("createdAt", jsonString(feedbackTimestamp(moment)));
    body += '}';
    return body;
}

}  // namespace vorka
