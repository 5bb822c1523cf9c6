#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace vorka {

// What the feedback form sends, before trimming.
struct FeedbackForm {
    QString app;
    int rating = 5;
    QString category = QStringLiteral("general");
    QString comment;
    QString contact;
};

// One topic of the form: its wire value and its label (a text of the "vorka::FeedbackTopics"
// context, shown through the translator).
struct FeedbackTopic {
    const char* wire;
    const char* label;
};
const QList<FeedbackTopic>& feedbackTopics();

// The trimmed comment is long enough to send (at least 3 UTF-16 code units).
bool isFeedbackCommentLongEnough(const QString& comment);

// The platform this build runs on, as the feedback server knows it ("windows", "linux").
QString feedbackPlatform();

// The moment as the server expects it: UTC, milliseconds, microseconds only when not zero.
QString feedbackTimestamp(const QDateTime& moment);

// The request body: one compact UTF-8 JSON object whose members are always written in the
// order app, platform, rating, category, comment, contact, createdAt, with the comment and
// the contact trimmed and "rating" a number.
QByteArray feedbackBody(const FeedbackForm& form, const QDateTime& moment);

}  // namespace vorka
