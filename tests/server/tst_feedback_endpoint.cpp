/*
 * Posts feedback documents to a live server and checks both the answer and the lines in the
 * feedback file, so a refusal that still stored something is caught too. Cases usually start from
 * validFeedback() and change one thing, which ties the outcome to that change. Ordinary requests
 * go through post() or httpRequest(); those needing exact control of chunks, headers or timing go
 * through rawExchange() as bytes. Qt Test runs init() and cleanup() around each data row as well
 * as each plain test, so expected line counts start from an empty file.
 */
#include "server_test_helpers.h"
#include "support/file_lines.h"

#include <QFile>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTest>

using namespace vorka;
using namespace vorka::test;

namespace {

// The accepted baseline for the other cases. The comment has letters outside ASCII, so encoding is
// exercised as well. QJsonObject keeps its members sorted by name, so the order written here is
// not the order sent.
QJsonObject validFeedback()
{
    return QJsonObject {
        {"app", "desktop"},
        {"platform", "windows"},
        {"rating", 3},
        {"category", "connection"},
        {"comment", QStringLiteral("Gecikme az, görüntü net")},
        {"contact", ""},
        {"createdAt", "2024-05-01T12:30:00.123Z"},
    };
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Sends raw bytes and returns what comes back until the server closes or a full answer arrived.
QByteArray rawExchange(quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray answer;
    (void)QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            // A JSON body directly after the head also ends the wait, as the server may keep the
            // connection open. The end of that body is not checked, so callers should rely on the
            // start of the answer.
            return socket.state() == QAbstractSocket::UnconnectedState || answer.contains("\r\n\r\n{");
        },
        5000);
    // Reads once more for bytes that came in after the last check.
    return answer + socket.readAll();
}

}  // namespace

class TestFeedbackEndpoint : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<InProcessServer> server_;

    HttpResult post(const QByteArray& body, const QByteArray& contentType = "application/json; charset=utf-8")
    {
        // An HTTP error status still fills in HttpResult, so refusals can be compared by status
        // like successes.
        return httpRequest("POST", server_->url("/feedback", "http"), body, contentType);
    }

private slots:
    void init()
    {
        // A new server brings a new port and a new temporary folder, so rows cannot see each
        // other's lines.
        server_ = std::make_unique<InProcessServer>();
        QVERIFY(server_->started());
    }
    // Destroying the server here also removes its folder before the next init().
    void cleanup() { server_.reset(); }

    void storesEachValidPostAsOneCompactLine()
    {
        // Sent pretty-printed and in another member order; stored compact in the fixed order.
        const QByteArray first = QJsonDocument(validFeedback()).toJson(QJsonDocument::Indented);
        QJsonObject second = validFeedback();
        second["rating"] = 5;
        second["category"] = "bug";
        // Three characters remain after trimming, which is enough, while "  ab  " with two is
        // refused in the table below. The final comparison shows that the spaces are stored, not
        // trimmed away.
        second["comment"] = "  ok!  ";
        second["contact"] = "me@example.org";
        // Six fraction digits are accepted here because the last three are not all zero; compare
        // the "zero microseconds" row below.
        second["createdAt"] = "2024-12-31T23:59:59.000001Z";

        const HttpResult a = post(first);
        QCOMPARE(a.status, 201);
        QCOMPARE(QJsonDocument::fromJson(a.body).object().value("ok").toBool(), true);
        QCOMPARE(post(compact(second)).status, 201);

        const QList<QByteArray> lines = fileLines(server_->feedbackFile());
        QCOMPARE(lines.size(), 2);
        // Compares the exact bytes, which pins the member order and the absence of spaces. The
        // order differs from the sorted one that was sent, so the server must write the line
        // itself rather than copy the body.
        QCOMPARE(QString::fromUtf8(lines[0]),
            QStringLiteral(
                R"({"app":"desktop","platform":"windows","rating":3,"category":"connection",)"
                R"("comment":"Gecikme az, görüntü net","contact":"","createdAt":"2024-05-01T12:30:00.123Z"})"));
        // Compares parsed objects, so here the values count and the order does not.
        QCOMPARE(QJsonDocument::fromJson(lines[1]).object(), second);
    }

    void rejectsBadDocuments_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reasonPart");
        // Every member is required, even contact, which may be empty but not absent.
        const QStringList keys {"app", "platform", "rating", "category", "comment", "contact", "createdAt"};
        for (const QString& key : keys) {
            QJsonObject object = validFeedback();
            object.remove(key);
            QTest::addRow("missing %s", qPrintable(key))
                << compact(object) << QStringLiteral("missing member \"%1\"").arg(key);
        }
        // Each value has a JSON type its member does not allow, even where the text looks right,
        // such as the rating "5" given as a string.
        const QList<QPair<QString, QJsonValue>> mistyped {
            {"app", 1},
            {"platform", QJsonValue::Null},
            {"rating", "5"},
            {"category", 2},
            {"comment", QJsonArray {"long enough"}},
            {"contact", QJsonObject {}},
            {"createdAt", 1714566600},
        };
        for (const auto& [key, value] : mistyped) {
            QJsonObject object = validFeedback();
            object[key] = value;
            QTest::addRow("mistyped %s", qPrintable(key))
                << compact(object) << QStringLiteral("member \"%1\"").arg(key);
        }
        // The types are right here but the values are not. Rating 5 is stored in the first test
        // and 6 is refused here. Times need a Z and a fraction, and ".123000Z" must be written as
        // ".123Z". The last date fails because February 2024 has 29 days.
        const QList<std::tuple<const char*, QString, QJsonValue>> badValues {
            {"rating 0", "rating", 0},
            {"rating 6", "rating", 6},
            {"rating 2.5", "rating", 2.5},
            {"unknown platform", "platform", "macos"},
            {"platform in capitals", "platform", "Windows"},
            {"unknown category", "category", "praise"},
            {"comment too short after trimming", "comment", "  ab  "},
            {"createdAt without Z", "createdAt", "2024-05-01T12:30:00.123"},
            {"createdAt without milliseconds", "createdAt", "2024-05-01T12:30:00Z"},
            {"createdAt with zero microseconds", "createdAt", "2024-05-01T12:30:00.123000Z"},
            {"createdAt impossible date", "createdAt", "2024-02-30T12:30:00.123Z"},
        };
        for (const auto& [name, key, value] : badValues) {
            QJsonObject object = validFeedback();
            object[key] = value;
            QTest::newRow(name) << compact(object) << QStringLiteral("member \"%1\"").arg(key);
        }
        // Unknown members are refused by name instead of being dropped silently.
        QJsonObject extra = validFeedback();
        extra["secret"] = "x";
        QTest::newRow("unexpected member") << compact(extra) << "unexpected member \"secret\"";
        // Valid JSON of the wrong kind gets a different reason from text that does not parse, such
        // as the "not json" row.
        QTest::newRow("array") << QByteArray("[]") << "JSON object";
        QTest::newRow("number") << QByteArray("42") << "JSON object";
        QTest::newRow("not json") << QByteArray("rating=5") << "not JSON";
        QTest::newRow("empty body") << QByteArray() << "not JSON";
        // The bytes 0xFF and 0xFE never occur in UTF-8, so this must be reported as an encoding
        // error and not as a JSON one.
        QTest::newRow("invalid UTF-8") << QByteArray("{\"app\":\"\xff\xfe\"}") << "UTF-8";
        // Readers disagree on these; stored as they are, the file would say different things to each.
        QByteArray hexEscape = compact(validFeedback());
        hexEscape.replace("\"desktop\"", "\"\\x41desktop\"");
        QTest::newRow("non-standard escape") << hexEscape << "not JSON";
        QByteArray twice = compact(validFeedback());
        // Done as a text replacement because a QJsonObject cannot hold one name twice. The pattern
        // matches only because compact output is sorted, which puts app first; a new member
        // sorting before app would leave the body unchanged and valid.
        twice.replace("{\"app\":\"desktop\",", "{\"app\":\"desktop\",\"app\":\"other\",");
        QTest::newRow("member given twice") << twice << "member given twice";
        QByteArray escapedTwice = compact(validFeedback());
        escapedTwice.replace("{\"app\":\"desktop\",", "{\"app\":\"desktop\",\"\\u0061pp\":\"other\",");
        QTest::newRow("member given twice, once escaped") << escapedTwice << "member given twice";
    }
    void rejectsBadDocuments()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reasonPart);
        const HttpResult result = post(body);
        QCOMPARE(result.status, 400);
        const QString reason = QJsonDocument::fromJson(result.body).object().value("error").toString();
        // Only part of the reason is compared, so its wording can grow. The full reason is printed
        // on failure.
        QVERIFY2(reason.contains(reasonPart), qPrintable(reason));
        // A refused document must leave nothing behind, not even a partial line.
        QVERIFY(fileLines(server_->feedbackFile()).isEmpty());
    }

    void acceptsBothDesktopPlatforms_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::newRow("windows") << "windows";
        QTest::newRow("linux") << "linux";
    }
    void acceptsBothDesktopPlatforms()
    {
        QFETCH(QString, platform);
        QJsonObject object = validFeedback();
        object["platform"] = platform;
        QCOMPARE(post(compact(object)).status, 201);
        const QList<QByteArray> lines = fileLines(server_->feedbackFile());
        QCOMPARE(lines.size(), 1);
        // The platform is read back from the file, so a fixed or default value would be noticed.
        QCOMPARE(QJsonDocument::fromJson(lines[0]).object().value("platform").toString(), platform);
    }

    void answersOtherMethodsPathsAndMediaTypesHonestly_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("status");
        // A known path with the wrong method gives 405, and an unknown path gives 404 even with a
        // valid body.
        QTest::newRow("GET") << QByteArray("GET") << "/feedback" << QByteArray() << 405;
        QTest::newRow("PUT") << QByteArray("PUT") << "/feedback" << QByteArray("application/json") << 405;
        QTest::newRow("other path") << QByteArray("POST") << "/feedbacks" << QByteArray("application/json") << 404;
        QTest::newRow("text/plain") << QByteArray("POST") << "/feedback" << QByteArray("text/plain") << 415;
        QTest::newRow("no content type") << QByteArray("POST") << "/feedback" << QByteArray() << 415;
        // The charset matters as well as the media type: the same JSON type without a charset is
        // accepted in the next row.
        QTest::newRow("latin1") << QByteArray("POST") << "/feedback" << QByteArray("application/json; charset=latin1")
                                << 415;
        QTest::newRow("plain json") << QByteArray("POST") << "/feedback" << QByteArray("application/json") << 201;
        // The query string does not affect the path match, and the media type and charset are
        // compared without regard to case or quotes.
        QTest::newRow("with query") << QByteArray("POST") << "/feedback?x=1"
                                    << QByteArray("Application/JSON; Charset=\"UTF-8\"") << 201;
    }
    void answersOtherMethodsPathsAndMediaTypesHonestly()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, contentType);
        QFETCH(int, status);
        // GET goes out without a body; the other rows carry a valid document, so a refusal can
        // only come from the method, path or content type.
        const QByteArray body = method == "GET" ? QByteArray() : compact(validFeedback());
        const HttpResult result = httpRequest(method, server_->url(path, "http"), body, contentType);
        QCOMPARE(result.status, status);
        // Only a 201 may leave a line; every other status must leave none.
        QCOMPARE(fileLines(server_->feedbackFile()).size(), status == 201 ? 1 : 0);
    }

    void refusesBodiesOverTheLimitWithAnAnswer()
    {
        QJsonObject huge = validFeedback();
        // The comment alone has 71680 bytes, more than the 65536 of a 64 KiB limit, whatever the
        // other members add.
        huge["comment"] = QString(70 * 1024, QLatin1Char('a'));
        const HttpResult result = post(compact(huge));
        // The client must receive a real 413, not just a dropped connection.
        QCOMPARE(result.status, 413);
        QVERIFY(fileLines(server_->feedbackFile()).isEmpty());
    }

    void acceptsChunkedBodiesAndRefusesGarbage()
    {
        const QByteArray body = compact(validFeedback());
        // The body is cut after 20 bytes into two chunks. Chunk sizes are hexadecimal, so the
        // first is announced as 14, and the chunk of size 0 ends the body.
        const QByteArray chunked = "POST /feedback HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                   "Transfer-Encoding: chunked\r\n\r\n"
            + QByteArray::number(20, 16) + "\r\n" + body.left(20) + "\r\n" + QByteArray::number(body.size() - 20, 16)
            + "\r\n" + body.mid(20) + "\r\n0\r\n\r\n";
        // Each request is paired with the start of its expected status line. The last one gives
        // both a length and chunked encoding, which leaves the end of the body ambiguous, so it
        // must be refused.
        const QList<QPair<QByteArray, QByteArray>> exchanges {
            {chunked, "HTTP/1.1 201 "},
            {"BREW /feedback HTCPCP/1.0\r\n\r\n", "HTTP/1.1 400 "},
            {"POST /feedback HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\nhello",
                "HTTP/1.1 400 "},
        };
        for (const auto& [request, expected] : exchanges) {
            const QByteArray answer = rawExchange(server_->port(), request);
            QVERIFY2(answer.startsWith(expected), answer.constData());
        }
        // Only the chunked request was accepted, so exactly one line exists after all three.
        QCOMPARE(fileLines(server_->feedbackFile()).size(), 1);
    }

    void chunkedLimitCountsTheBodyNotItsFraming()
    {
        // 20 KiB of body in one-byte chunks is about 120 KiB on the wire, under a 64 KiB limit.
        QJsonObject long20k = validFeedback();
        long20k["comment"] = QString(20 * 1024, QLatin1Char('c'));
        const QByteArray body = compact(long20k);
        QByteArray request = "POST /feedback HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n";
        // Each body byte costs six on the wire: the size digit, CRLF, the byte and CRLF. For the
        // 20480 bytes of the comment that makes 122880, so a limit counting raw bytes would refuse
        // this request.
        for (char c : body)
            request += "1\r\n" + QByteArray(1, c) + "\r\n";
        request += "0\r\n\r\n";
        const QByteArray answer = rawExchange(server_->port(), request);
        QVERIFY2(answer.startsWith("HTTP/1.1 201 "), answer.constData());

        // The body itself is still limited, however it is cut.
        QJsonObject huge = validFeedback();
        huge["comment"] = QString(70 * 1024, QLatin1Char('h'));
        const QByteArray hugeBody = compact(huge);
        QByteArray hugeRequest = "POST /feedback HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                 "Transfer-Encoding: chunked\r\n\r\n";
        // Pieces of 1000 bytes are announced as 3e8. The last piece is shorter, and its size is
        // taken from the piece itself, so the framing stays correct.
        for (qsizetype at = 0; at < hugeBody.size(); at += 1000) {
            const QByteArray piece = hugeBody.mid(at, 1000);
            hugeRequest += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        hugeRequest += "0\r\n\r\n";
        const QByteArray refused = rawExchange(server_->port(), hugeRequest);
        QVERIFY2(refused.startsWith("HTTP/1.1 413 "), refused.constData());
        // The one line comes from the first request; the refused one added nothing.
        QCOMPARE(fileLines(server_->feedbackFile()).size(), 1);
    }

    void conflictingContentLengthsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("lengths");
        QTest::addColumn<QByteArray>("status");
        // The true size of the body sent below, so the repeated header is correct in one row and
        // contradicted by 5 in the other.
        const QByteArray size = QByteArray::number(compact(validFeedback()).size());
        QTest::newRow("two values") << "Content-Length: " + size + "\r\nContent-Length: 5\r\n"
                                    << QByteArray("HTTP/1.1 400 ");
        // Repeating the same value leaves no doubt about the length, so it counts as a single
        // header.
        QTest::newRow("same value twice") << "Content-Length: " + size + "\r\nContent-Length: " + size + "\r\n"
                                          << QByteArray("HTTP/1.1 201 ");
    }
    void conflictingContentLengthsAreRefused()
    {
        QFETCH(QByteArray, lengths);
        QFETCH(QByteArray, status);
        // The lengths value already ends in CRLF, so the one added here is the blank line that
        // closes the head.
        const QByteArray answer = rawExchange(server_->port(),
            "POST /feedback HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" + lengths + "\r\n"
                + compact(validFeedback()));
        QVERIFY2(answer.startsWith(status), answer.constData());
        QCOMPARE(fileLines(server_->feedbackFile()).size(), status.contains("201") ? 1 : 0);
    }

    void answersSlowAndOversizedRequestsWithoutWaiting()
    {
        server::ServerOptions options;
        // Far below the 5 seconds rawExchange() waits, so the server's own timeout is what ends
        // the slow request.
        options.httpLimits.requestTimeoutMs = 300;
        // A second server beside the one from init(), because the shorter timeout has to be set
        // before the server is built.
        InProcessServer server(std::move(options));
        QVERIFY(server.started());
        // Announces 50 bytes but sends six, then stays silent. The server has to answer 408 rather
        // than wait for the rest.
        const QByteArray slow
            = rawExchange(server.port(), "POST /feedback HTTP/1.1\r\nContent-Length: 50\r\n\r\n{\"app\"");
        QVERIFY2(slow.startsWith("HTTP/1.1 408 "), slow.constData());
        // The head is complete but its padding header alone exceeds 20000 bytes, so the refusal is
        // about size, not time.
        const QByteArray hugeHead
            = rawExchange(server.port(), "GET /feedback HTTP/1.1\r\nX-Pad: " + QByteArray(20000, 'a') + "\r\n\r\n");
        QVERIFY2(hugeHead.startsWith("HTTP/1.1 431 "), hugeHead.constData());
    }
};

// Runs the tests with a QCoreApplication: the sockets get their event loop and no display is
// needed. The moc file is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestFeedbackEndpoint)
#include "tst_feedback_endpoint.moc"
