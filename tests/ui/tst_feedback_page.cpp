/*
 * Follows the way from the sidebar's feedback card to the form and back while a host session is
 * running. A HostShell connects to a local relay stub, which hands it a session code. The card's
 * button then lays the form over the whole shell and the back button takes it away. The code is
 * compared again afterwards to show that the session survived.
 */
#include "support/interface_language.h"
#include "support/relay_stub.h"
#include "ui/feedback/feedback_card.h"
#include "ui/feedback/feedback_screen.h"
#include "ui/shell/host_shell.h"
#include "ui/sidebar/sidebar.h"
#include "ui/theme/vorka_theme.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using namespace vorka;
using vorka::test::RelayStub;

class TestFeedbackPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        VorkaTheme::apply(*qApp);
    }

    void cardOpensTheFormOverTheLiveHostScreen()
    {
        RelayStub relay;
        QVERIFY(relay.listen());
        const test::InterfaceLanguage english(Language::en);
        // Declared before the shell that is built on it, so it is destroyed after it.
        HostShellState session(Language::en, {relay.url(), {}});
        HostShell shell(session);
        session.start();
        shell.resize(1360, 820);
        shell.show();
        // The shell has to speak first: the stub's answer is sent only once a message has come in.
        QTRY_VERIFY(!relay.received.isEmpty());
        relay.sendJson({{"type", "hosted"}, {"code", "318204"}});
        QTRY_COMPARE(shell.state().code(), QStringLiteral("318204"));
        FeedbackCard* card = shell.sidebar()->feedbackCard();
        QCOMPARE(card->rateButton()->text(), QStringLiteral("Rate"));
        QVERIFY(card->grab().save("/tmp/vorka_feedback_card.png"));

        QTest::mouseClick(card->rateButton(), Qt::LeftButton);
        auto* page = qobject_cast<FeedbackScreen*>(shell.page());
        QVERIFY(page);
        QCOMPARE(page->geometry(), shell.rect());
        QVERIFY(!shell.sidebar()->isVisible());
        QCOMPARE(page->sendButton()->text(), QStringLiteral("Send"));
        page->commentField()->setPlainText(QStringLiteral("Smooth at 60 fps, thanks!"));
        QTest::qWait(50);  // the scroll area settles its bars after the first layout
        QVERIFY(shell.grab().save("/tmp/vorka_feedback_page.png"));

        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        // Awaited, as the page may go only on a later turn of the event loop.
        QTRY_VERIFY(!shell.page());
        QVERIFY(shell.sidebar()->isVisible());
        QCOMPARE(shell.state().code(), QStringLiteral("318204"));  // the same session went on underneath
        // A new form starts empty.
        QTest::mouseClick(card->rateButton(), Qt::LeftButton);
        // Fetched anew, since the first form's pointer must not be used once that page is closed.
        auto* again = qobject_cast<FeedbackScreen*>(shell.page());
        QVERIFY(again && again->commentField()->toPlainText().isEmpty());
    }
};

QTEST_MAIN(TestFeedbackPage)
#include "tst_feedback_page.moc"
