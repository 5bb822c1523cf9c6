/*
 * Drives the desktop onboarding through its buttons and language pills, checking page titles,
 * progress bars, page-turn timings, the clipboard and the toast. Most tests read the page index
 * straight after a click, so they depend on turns that take no time; pagerMovesWithItsTimings()
 * alone turns animation on and waits for the pager's signal. Animation speed and installed
 * language belong to the whole program, so cleanup() resets both after each test. The screenshots
 * are written for people to look at and are compared with nothing.
 */
#include "support/interface_language.h"
#include "ui/boot/desktop_onboarding.h"
#include "ui/boot/page_marks.h"
#include "ui/boot/pager.h"
#include "ui/theme/animation.h"
#include "ui/theme/palette.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/lang_pill.h"
#include "ui/widgets/toast.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace vorka;

namespace {

const QString kDownloadUrl = QStringLiteral("https://example.test/download");

// Writes to a fixed path in /tmp, replacing the picture of an earlier run. A failed save marks the
// test as failed, but QVERIFY returns only from this helper, so the calling test goes on.
void render(QWidget& widget, const QString& name)
{
    QVERIFY(widget.grab().save(QStringLiteral("/tmp/vorka_onboarding_%1.png").arg(name)));
}

}  // namespace

class TestOnboarding : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VorkaTheme::apply(*qApp); }
    // Qt Test runs this after each test function and data row, also when a check failed and the
    // function returned early.
    void cleanup()
    {
        // Without this, the speed of 1 set by pagerMovesWithItsTimings() would leak into later
        // tests, which do not wait for a page turn.
        setAnimationSpeed(0);
        installInterfaceLanguage(Language::tr);  // a pill pressed in a test switched the app's texts
    }

    void opensInTheGivenLanguage_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("en") << Language::en << "Quick start";
        QTest::newRow("tr") << Language::tr << "Hizli baslangic";
    }
    void opensInTheGivenLanguage()
    {
        QFETCH(Language, language);
        QFETCH(QString, title);
        // Declared before the onboarding, so it is set up first and taken down last.
        const test::InterfaceLanguage shown {language};
        DesktopOnboarding onboarding {language, kDownloadUrl};
        QCOMPARE(onboarding.pageTitle(0), title);
        QCOMPARE(onboarding.language(), language);
        QCOMPARE(onboarding.pill(language)->isSelected(), true);
    }

    void buttonsAndMarksFollowThePage()
    {
        DesktopOnboarding onboarding {Language::tr, kDownloadUrl};
        onboarding.resize(1360, 820);
        onboarding.show();
        // The first page has nothing before it, so the way back is disabled until the first turn.
        QVERIFY(!onboarding.backButton()->isEnabled());
        QCOMPARE(onboarding.nextButton()->text(), QStringLiteral("Next"));
        render(onboarding, "1");

        QTest::mouseClick(onboarding.nextButton(), Qt::LeftButton);
        QCOMPARE(onboarding.index(), 1);
        QVERIFY(onboarding.backButton()->isEnabled());
        // Bars are lit up to and including the current page: at index 1, bars 0 and 1 are cyan and
        // bar 2 stays dim.
        QCOMPARE(onboarding.marks()->barColor(0), palette::color(palette::cyan));
        QCOMPARE(onboarding.marks()->barColor(1), palette::color(palette::cyan));
        QCOMPARE(onboarding.marks()->barColor(2), palette::color(palette::white24));
        render(onboarding, "2");

        QTest::mouseClick(onboarding.nextButton(), Qt::LeftButton);
        QCOMPARE(onboarding.index(), 2);
        // The last page changes the button's text, as the next press finishes instead of turning.
        QCOMPARE(onboarding.nextButton()->text(), QStringLiteral("Continue"));
        render(onboarding, "3");

        QTest::mouseClick(onboarding.backButton(), Qt::LeftButton);
        QCOMPARE(onboarding.index(), 1);
        // Going back dims the bar of the page just left, so the bars show the position and not the
        // furthest page reached.
        QCOMPARE(onboarding.marks()->barColor(2), palette::color(palette::white24));
    }

    void pagerMovesWithItsTimings()
    {
        // At speed 0 there would be no movement to catch with moving() below.
        setAnimationSpeed(1);
        DesktopOnboarding onboarding {Language::en, kDownloadUrl};
        onboarding.resize(1000, 700);
        onboarding.show();
        QSignalSpy moved(onboarding.pager(), &Pager::moveFinished);
        onboarding.next();
        QVERIFY(onboarding.pager()->moving());
        QCOMPARE(onboarding.pager()->lastMoveMs(), DesktopOnboarding::kNextMs);
        // The curves are compared by their value at 30% of the way, not as objects.
        QCOMPARE(onboarding.pager()->moveCurve().valueForProgress(0.3), easeOutCubic().valueForProgress(0.3));
        QCOMPARE(onboarding.index(), 0);  // the pager reports the new page once it is half-way
        QTRY_COMPARE_WITH_TIMEOUT(moved.count(), 1, 5000);
        QCOMPARE(onboarding.index(), 1);
        // The offset counts in pages, not pixels: 1.0 is the second page at rest.
        QCOMPARE(onboarding.pager()->offset(), 1.0);

        onboarding.back();
        QCOMPARE(onboarding.pager()->lastMoveMs(), DesktopOnboarding::kBackMs);
        // The spy keeps counting from the first move, so the way back is complete at 2.
        QTRY_COMPARE_WITH_TIMEOUT(moved.count(), 2, 5000);
        QCOMPARE(onboarding.index(), 0);
        QCOMPARE(onboarding.pager()->offset(), 0.0);
    }

    void languageToggleSwitchesEverythingAndIsHandedBack()
    {
        DesktopOnboarding onboarding {Language::tr, kDownloadUrl};
        onboarding.resize(1360, 820);
        onboarding.show();
        onboarding.next();
        // Pressed on the second page on purpose: the texts must change without a return to the
        // start.
        QTest::mouseClick(onboarding.pill(Language::en), Qt::LeftButton);
        QCOMPARE(onboarding.index(), 1);  // the position stays
        QCOMPARE(onboarding.pageTitle(1), QStringLiteral("Connection steps"));
        QCOMPARE(onboarding.backButton()->text(), QStringLiteral("Back"));
        // Reaches the last page before the spy is attached, so both clicks below land on the
        // finishing button.
        onboarding.next();
        QSignalSpy finished(&onboarding, &DesktopOnboarding::finished);
        QTest::mouseClick(onboarding.nextButton(), Qt::LeftButton);
        QTest::mouseClick(onboarding.nextButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 2);  // no record of having finished
        // The signal carries the language chosen with the pill, not the Turkish given to the
        // constructor.
        QCOMPARE(finished.at(0).at(0).value<Language>(), Language::en);
    }

    void copyButtonCopiesTheAddressAndSaysSo()
    {
        DesktopOnboarding onboarding {Language::tr, kDownloadUrl};
        onboarding.resize(1360, 820);
        onboarding.show();
        onboarding.next();
        onboarding.next();
        // Emptied first, so that text left by an earlier copy cannot make the check pass.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(onboarding.copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), kDownloadUrl);
        QCOMPARE(onboarding.downloadUrl(), kDownloadUrl);
        // Looked up by the onboarding it belongs to; null would mean that no toast was shown.
        Toast* toast = Toast::current(&onboarding);
        QVERIFY(toast);
        QCOMPARE(toast->message(), QStringLiteral("Link kopyalandi"));
        QCOMPARE(toast->background(), palette::panel);
        render(onboarding, "3_copied");
    }
};

QTEST_MAIN(TestOnboarding)
#include "tst_onboarding.moc"
