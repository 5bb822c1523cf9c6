/*
 * Checks the JSON body made from a feedback form: member order, trimming, escaping and the time in
 * UTC. It also covers the platform name and the rule for the shortest accepted comment. The body
 * is compared as raw bytes first and parsed afterwards, since parsing would hide the order.
 */
#include "core/feedback_body.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

using namespace vorka;

class TestFeedbackBody : public QObject {
    Q_OBJECT
private slots:
    void membersInFixedOrderTrimmedAndTyped()
    {
        const FeedbackForm form {QStringLiteral("desktop"), 3, QStringLiteral("bug"),
            QStringLiteral("  Gecikme \"az\", görüntü net\n"), QStringLiteral("\tme@example.org ")};
        // The time zone is three hours ahead of UTC, so 15:30:00.123 must be sent as
        // 12:30:00.123Z, with its milliseconds kept.
        const QDateTime moment(QDate(2024, 5, 1), QTime(15, 30, 0, 123), QTimeZone(3 * 3600));
        const QByteArray body = feedbackBody(form, moment);
        const QByteArray expected = QByteArray("{\"app\":\"desktop\",\"platform\":\"") + feedbackPlatform().toUtf8()
            + "\",\"rating\":3,\"category\":\"bug\"," + "\"comment\":\"Gecikme \\\"az\\\", görüntü net\","
            + "\"contact\":\"me@example.org\",\"createdAt\":\"2024-05-01T12:30:00.123Z\"}";
        QCOMPARE(body, expected);
        const QJsonObject parsed = QJsonDocument::fromJson(body).object();
        // The rating has to be a JSON number; a quoted "3" would fail here.
        QVERIFY(parsed.value("rating").isDouble());
        QCOMPARE(parsed.value("contact").toString(), QStringLiteral("me@example.org"));
    }

    void emptyContactIsStillSent()
    {
        const QByteArray body = feedbackBody(
            {QStringLiteral("desktop"), 5, QStringLiteral("general"), QStringLiteral("abc"), QStringLiteral("   ")},
            QDateTime::currentDateTimeUtc());
        // The comma belongs to the search text: it shows that the member is present, empty and
        // followed by another.
        const QByteArray emptyContact = "\"contact\":\"\",";
        QVERIFY(body.contains(emptyContact));
    }

    void platformIsThisBuildsOwn()
    {
#ifdef Q_OS_WIN
        QCOMPARE(feedbackPlatform(), QStringLiteral("windows"));
#else
        QCOMPARE(feedbackPlatform(), QStringLiteral("linux"));
#endif
    }

    void commentLength_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("enough");
        // Blanks do not count: "  ab  " has six characters but two after trimming, one short of
        // the limit.
        QTest::newRow("two letters with spaces") << "  ab  " << false;
        QTest::newRow("three letters") << "abc" << true;
        QTest::newRow("only white space") << " \n\t " << false;
        // Length is counted in UTF-16 units, so the letter and the emoji make 1 + 2 = 3.
        QTest::newRow("one emoji is two code units") << QStringLiteral("a\U0001F600") << true;
    }
    void commentLength()
    {
        QFETCH(QString, comment);
        QFETCH(bool, enough);
        QCOMPARE(isFeedbackCommentLongEnough(comment), enough);
    }
};

QTEST_GUILESS_MAIN(TestFeedbackBody)
#include "tst_feedback_body.moc"
