#include "support/relay_stub.h"
#include "ui/host_shell.h"
#include "ui/sidebar.h"
#include "ui/sidebar_cards.h"
#include "ui/theme/vorka_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QTest>

using namespace vorka;
using vorka::test::RelayStub;

namespace {

std::unique_ptr<HostShell> makeShell(RelayStub& relay, Language language, QList<Language>* chosen = nullptr)
{
    HostShellState::Options options;
    options.signalingUrl = relay.url();
    return std::make_unique<HostShell>(
        language,
        [chosen](Language l) {
            if (chosen)
                *chosen << l;
        },
        options);
}

}  // namespace

class TestHostShell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VorkaTheme::apply(*qApp); }

    void columnsFollowTheWindowSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("sidebarWidth");
        QTest::addColumn<int>("controlsHeight");
        // Inner size is the window less 14 on each side.
        QTest::newRow("default window") << QSize(1360, 820) << false << 380 << 192;
        QTest::newRow("roomy threshold") << QSize(1348, 788) << false << 380 << 192;
        QTest::newRow("one pixel narrower") << QSize(1347, 788) << true << 340 << 236;
        QTest::newRow("one pixel lower") << QSize(1348, 787) << true << 340 << 236;
        QTest::newRow("minimum window") << QSize(960, 620) << true << 308 << 236;  // 0.33 x 932 = 307.56
    }
    void columnsFollowTheWindowSize()
    {
        QFETCH(QSize, window);
        QFETCH(bool, compact);
        QFETCH(int, sidebarWidth);
        QFETCH(int, controlsHeight);
        RelayStub relay;
        QVERIFY(relay.listen());
        auto shell = makeShell(relay, Language::tr);
        shell->resize(window);
        shell->show();
        QCOMPARE(shell->compact(), compact);
        QCOMPARE(shell->sidebar()->geometry(), QRect(14, 14, sidebarWidth, window.height() - 28));
        const int rightLeft = 14 + sidebarWidth + 12;
        QCOMPARE(shell->controlsBox()->geometry(),
            QRect(rightLeft, window.height() - 14 - controlsHeight, window.width() - 14 - rightLeft, controlsHeight));
        QCOMPARE(shell->stagePanel()->geometry().bottom() + 1 + 10, shell->controlsBox()->geometry().top());
    }

    void sidebarShowsCodeStatusAndSwitchesLanguage()
    {
        RelayStub relay;
        QVERIFY(relay.listen());
        QList<Language> chosen;
        auto shell = makeShell(relay, Language::tr, &chosen);
        shell->resize(1360, 820);
        shell->show();
        QTRY_COMPARE(relay.received.size(), 1);
        relay.sendJson({{"type", "hosted"}, {"code", "318204"}});
        QTRY_COMPARE(shell->sidebar()->pairingCard()->code(), "318204");
        QCOMPARE(shell->sidebar()->connectionCard()->statusText(), "Hazir. Kodu telefona gir.");
        QVERIFY(shell->sidebar()->pill(Language::tr)->isSelected());

        QTest::mouseClick(shell->sidebar()->pill(Language::en), Qt::LeftButton);
        QCOMPARE(chosen, QList<Language> {Language::en});
        shell->setLanguage(Language::en);
        QCOMPARE(shell->sidebar()->connectionCard()->statusText(), "Ready. Enter code on phone.");
        QVERIFY(shell->sidebar()->pill(Language::en)->isSelected());

        shell->sidebar()->pairingCard()->copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), "318204");

        QApplication::processEvents();
        shell->grab().save("/tmp/vorka_host_screen.png");
    }
};

QTEST_MAIN(TestHostShell)
#include "tst_host_shell.moc"
