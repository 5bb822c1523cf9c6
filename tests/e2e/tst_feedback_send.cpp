// The feedback form against the real vorka-server process, and against tiny test servers
// that answer 500 or never answer at all.
#include "support/child_process.h"
#include "support/file_lines.h"
#include "support/free_port.h"
#include "support/interface_language.h"
#include "support/test_paths.h"
#include "ui/feedback/feedback_screen.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/toast.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vorka;
using namespace vorka::test;

namespace {

// Accepts connections; answers each request with a fixed reply, or keeps silent.
class TinyHttpServer : public QObject {
public:
    // An empty reply makes the server accept and read but never answer, which is how the timeout
    // tests use it.
    explicit TinyHttpServer(QByteArray reply)
        : reply_(std::move(reply))
    {
        // The loop takes the waiting sockets until nextPendingConnection returns null. Each socket
        // is also the context object of its own readyRead handler, so the handler goes away with
        // the socket it captured.
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // TCP may deliver one request in several pieces, so the bytes are collected
                    // and the reply waits until the blank line is followed by an opening brace and
                    // the last byte is a closing one. Headers arriving alone, or half of the JSON
                    // body, cause no answer yet.
                    received += socket->readAll();
                    if (!reply_.isEmpty() && received.contains("\r\n\r\n{") && received.endsWith('}'))
                        socket->write(reply_);
                });
            }
        });
    }
    // Port 0 lets the system pick a free port, so url() is only usable after this has succeeded.
    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/feedback").arg(server_.serverPort())); }

    int connections = 0;
    // Holds the bytes of all connections in order of arrival and is never cleared.
    QByteArray received;

private:
    QTcpServer server_;
    QByteArray reply_;
};

// Gives an empty string while there is no toast, so the QTRY macros can poll it before the toast
// appears.
QString toastText(QWidget* widget)
{
    Toast* toast = Toast::current(widget);
    return toast ? toast->message() : QString();
}

}  // namespace

class TestFeedbackSend : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        VorkaTheme::apply(*qApp);
        port_ = freeTcpPort();
        // The port is chosen first because the server gets it as an argument and serverOptions()
        // builds the form's address from it.
        server_ = std::make_unique<ChildProcess>(builtProgram("vorka-server"),
            QStringList {"--port", QString::number(port_), "--feedback-file", dir_.filePath("feedback.jsonl")});
        QVERIFY(server_->start());
        QVERIFY(waitForTcpPort(port_));
    }
    void cleanupTestCase() { server_.reset(); }

    // Must stay the first test that sends to the real server: slots run in declaration order, the
    // feedback file is shared, and exactly one line is expected in it.
    void validFormLandsAsOneLineInOrder()
    {
        const test::InterfaceLanguage shown(Language::en);
        FeedbackScreen screen("desktop", serverOptions());
        screen.resize(1000, 800);
        screen.show();
        QTest::mouseClick(screen.star(3), Qt::LeftButton);
        screen.topicPicker()->setCurrentIndex(4);
        // setCurrentIndex does not emit activated, which QComboBox keeps for a choice made by the
        // user, so the signal is emitted by hand.
        emit screen.topicPicker()->activated(4);
        // The outer spaces must be gone in the stored line, while the non-ASCII letters must
        // arrive unchanged as UTF-8.
        screen.commentField()->setPlainText(QStringLiteral("  Görüntü net  "));
        QVERIFY(screen.grab().save("/tmp/vorka_feedback.png"));
        QTest::mouseClick(screen.sendButton(), Qt::LeftButton);
        QVERIFY(screen.sending());
        QVERIFY(!screen.sendButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(toastText(&screen), QStringLiteral("Feedback sent."), 10000);

        const QList<QByteArray> lines = fileLines(dir_.filePath("feedback.jsonl"));
        QCOMPARE(lines.size(), 1);
        const QByteArray line = lines[0];
        // Comparing raw bytes checks the order of the keys as well as their values. The prefix
        // stops at createdAt, whose value differs on each run.
        const QByteArray expectedStart = "{\"app\":\"desktop\",\"platform\":\"" + feedbackPlatform().toUtf8()
            + "\",\"rating\":3,\"category\":\"bug\",\"comment\":\"Görüntü net\",\"contact\":\"\",\"createdAt\":\"";
        QVERIFY2(line.startsWith(expectedStart), line.constData());
        // A line that does not parse gives an empty object and fails here too, so this also covers
        // the part after the compared prefix.
        QVERIFY(QJsonDocument::fromJson(line).object().value("rating").isDouble());
        // The form is ready for another one.
        QVERIFY(screen.commentField()->toPlainText().isEmpty());
        // The sent values were 3 and "bug", so 5 and "general" show that the form went back to its
        // defaults.
        QCOMPARE(screen.rating(), 5);
        QCOMPARE(screen.category(), QStringLiteral("general"));
        QCOMPARE(screen.topicPicker()->currentText(), QStringLiteral("General"));
        QVERIFY(!screen.sending() && screen.sendButton()->isEnabled());
    }

    void commentOfThreeLettersIsTheShortest_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("sent");
        // Six characters are typed but only two remain after trimming, so the minimum of three
        // applies to the trimmed text.
        QTest::newRow("two letters with spaces") << "  ab  " << false;
        QTest::newRow("three letters") << "abc" << true;
    }
    void commentOfThreeLettersIsTheShortest()
    {
        QFETCH(QString, comment);
        QFETCH(bool, sent);
        // Earlier tests have left lines in the shared file, so only the growth is compared: with
        // one line before, the accepted row expects two.
        const int before = int(fileLines(dir_.filePath("feedback.jsonl")).size());
        const test::InterfaceLanguage shown(Language::tr);
        FeedbackScreen screen("desktop", serverOptions());
        screen.commentField()->setPlainText(comment);
        screen.submit();
        if (!sent) {
            // Read without waiting: a comment that is too short must be refused inside submit()
            // itself.
            QCOMPARE(toastText(&screen), QStringLiteral("Kisa bir yorum yaz."));
            QVERIFY(!screen.sending());
            QCOMPARE(screen.commentField()->toPlainText(), comment);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(toastText(&screen), QStringLiteral("Geri bildirim gonderildi."), 10000);
        QCOMPARE(fileLines(dir_.filePath("feedback.jsonl")).size(), before + 1);
    }

    void rejectedAnswerKeepsTheInput()
    {
        // A complete reply with an empty body, so the form fails on the status code and not on a
        // time limit.
        TinyHttpServer failing("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        QVERIFY(failing.listen());
        const test::InterfaceLanguage shown(Language::tr);
        FeedbackScreen screen("desktop", {failing.url(), kFeedbackHeadLimitMs});
        QTest::mouseClick(screen.star(2), Qt::LeftButton);
        screen.commentField()->setPlainText(QStringLiteral("Ses yok"));
        screen.contactField()->setText(QStringLiteral("me@example.org"));
        screen.submit();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(&screen), QStringLiteral("Gonderilemedi: HTTP 500"), 10000);
        QVERIFY(failing.received.startsWith("POST /feedback HTTP/1.1"));
        QVERIFY(failing.received.contains("application/json; charset=utf-8"));
        QCOMPARE(screen.commentField()->toPlainText(), QStringLiteral("Ses yok"));
        QCOMPARE(screen.contactField()->text(), QStringLiteral("me@example.org"));
        QCOMPARE(screen.rating(), 2);
        QVERIFY(!screen.sending() && screen.sendButton()->isEnabled());
    }

    void silentServerFailsAfterTheLimit()
    {
        // Braces are needed: with parentheses this would declare a function instead of an object.
        TinyHttpServer silent {QByteArray()};
        QVERIFY(silent.listen());
        const test::InterfaceLanguage shown(Language::en);
        FeedbackScreen screen("desktop", {silent.url(), 1500});
        screen.commentField()->setPlainText(QStringLiteral("Anyone there?"));
        screen.submit();
        // Once the server has accepted the connection, what remains is the wait for an answer,
        // which the 1500 ms limit ends.
        QTRY_COMPARE(silent.connections, 1);
        QVERIFY(screen.sending());  // still waiting within the limit
        QTRY_VERIFY_WITH_TIMEOUT(toastText(&screen).startsWith(QStringLiteral("Could not send: ")), 5000);
        // Still one connection after the failure: the form has not tried again by itself.
        QCOMPARE(silent.connections, 1);
        QCOMPARE(screen.commentField()->toPlainText(), QStringLiteral("Anyone there?"));
        QVERIFY(!screen.sending());
    }

    void serverThatNeverTakesTheConnectionFailsAfterTheConnectLimit()
    {
        // A listener whose one-place queue is already full and that accepts nothing: the
        // system drops further connection attempts, so a connect hangs as it would towards
        // a host that has gone away.
        QTcpServer full;
        // The backlog size has to be set before listen() to take effect.
        full.setListenBacklogSize(0);
        QVERIFY(full.listen(QHostAddress::LocalHost));
        full.pauseAccepting();
        QTcpSocket queued;
        // The system completes this connection without an accept, so it fills the queue. The
        // socket must live until the end of the test to keep its place.
        queued.connectToHost(QHostAddress::LocalHost, full.serverPort());
        QVERIFY(queued.waitForConnected(3000));

        const QUrl url(QStringLiteral("http://127.0.0.1:%1/feedback").arg(full.serverPort()));
        const test::InterfaceLanguage shown(Language::en);
        // The answer limit of 60 s lies far beyond the 8 s wait below, so the expected toast can
        // only come from the connect limit of 1500 ms, which the message shows as 2 s.
        FeedbackScreen screen("desktop", {url, 60000, 1500});
        screen.commentField()->setPlainText(QStringLiteral("Is it on?"));
        screen.submit();
        QTRY_VERIFY_WITH_TIMEOUT(
            toastText(&screen) == QStringLiteral("Could not send: Could not connect in 2 s"), 8000);
        QCOMPARE(screen.commentField()->toPlainText(), QStringLiteral("Is it on?"));
        QVERIFY(!screen.sending() && screen.sendButton()->isEnabled());
    }

    void closingThePageMidSendShowsNothing()
    {
        TinyHttpServer silent {QByteArray()};
        QVERIFY(silent.listen());
        QWidget window;
        window.resize(1000, 800);
        const test::InterfaceLanguage shown(Language::en);
        // Created on the heap with the window as parent because closing the page removes it from
        // the window. The pointer must not be used after the click on the back button.
        auto* screen = new FeedbackScreen("desktop", {silent.url(), 300}, &window);
        window.show();
        screen->commentField()->setPlainText(QStringLiteral("Closing soon"));
        screen->submit();
        QTRY_COMPARE(silent.connections, 1);
        QTest::mouseClick(screen->backButton(), Qt::LeftButton);  // the back arrow closes the page
        QTRY_VERIFY(window.findChildren<FeedbackScreen*>().isEmpty());
        // The limit is 300 ms, so a failure toast from the abandoned request would have appeared
        // by now.
        QTest::qWait(700);  // past the limit
        QVERIFY(!Toast::current(&window));
    }

private:
    FeedbackScreen::Options serverOptions() const
    {
        return {QUrl(QStringLiteral("http://127.0.0.1:%1/feedback").arg(port_)), kFeedbackHeadLimitMs};
    }

    // Declared before server_, so the folder with the feedback file outlives the process object.
    QTemporaryDir dir_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> server_;
};

QTEST_MAIN(TestFeedbackSend)
#include "tst_feedback_send.moc"
