/*
 * Checks how the start screen chooses between onboarding and host screen, and which language it
 * shows, with stored, missing, unwritable and unreadable preferences. The tests mostly follow one
 * path: prepare the store, build a HostShellState and a Boot on it, wait for contentShown, then
 * look at the screen and at what was stored. The sessions start in Turkish, so English on screen
 * has to come from the store or from a choice made in the test. A fresh RelayStub gives the
 * sessions an address on this machine.
 */
#include "core/preferences.h"
#include "support/relay_stub.h"
#include "ui/boot/boot.h"
#include "ui/boot/desktop_onboarding.h"
#include "ui/boot/splash_screen.h"
#include "ui/shell/host_shell.h"
#include "ui/sidebar/sidebar.h"
#include "ui/theme/animation.h"
#include "ui/widgets/lang_pill.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vorka;
using vorka::test::RelayStub;

namespace {

// Walks up the parents, counting the widget itself as inside. A null widget gives false, so a
// childAt() that hits nothing fails the check.
bool isInside(const QWidget* widget, const QWidget* ancestor)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget == ancestor)
            return true;
    }
    return false;
}

}  // namespace

// Qt Test runs init() before and cleanup() after each test slot, so the tests do not depend on
// their order.
class TestBoot : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        Preferences::useFile({});
        // A language or a finished onboarding left by an earlier test would otherwise decide which
        // screen the next one starts with.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "VORKA", "VORKA Desktop").clear();
        relay_ = std::make_unique<RelayStub>();
        QVERIFY(relay_->listen());
    }
    void cleanup()
    {
        // Also reached when a check has failed and returned early, so neither the splash test's
        // speed of 0.25 nor a preferences file in a temporary folder is carried into the next
        // test.
        setAnimationSpeed(0);
        Preferences::useFile({});
        relay_.reset();
    }

    void storedEnglishShowsTheEnglishHostScreen()
    {
        Preferences::storeLanguage(Language::en);
        Preferences::storeOnboardingDone();
        // Given Turkish although English is stored, to show that the stored language wins.
        // Declared before the Boot that is built on it, so it is destroyed after it.
        HostShellState session(Language::tr, {relay_->url(), {}});
        Boot boot(session);
        QVERIFY(!boot.hostShell());  // nothing before the preferences are read
        // The signal comes from the event loop, after the constructor has returned, so a spy set
        // up here does not miss it.
        QSignalSpy shown(&boot, &Boot::contentShown);
        QVERIFY(shown.wait(5000));
        QVERIFY(boot.prefsLoaded() && boot.introDone());
        QVERIFY(!boot.onboarding());
        QCOMPARE(boot.hostShell()->state().language(), Language::en);
    }

    void choosingALanguageStoresItThenShowsIt()
    {
        // With the onboarding marked as done but no language stored, the host screen comes up in
        // the session's own Turkish.
        Preferences::storeOnboardingDone();
        HostShellState session(Language::tr, {relay_->url(), {}});
        Boot boot(session);
        QSignalSpy shown(&boot, &Boot::contentShown);
        QVERIFY(shown.wait(5000));
        QCOMPARE(boot.language(), Language::tr);
        // Kept to compare addresses later: an equal pointer shows that the language change did not
        // replace the screen.
        HostShell* shell = boot.hostShell();
        boot.setLanguage(Language::en);
        QCOMPARE(Preferences::load().language, Language::en);
        QCOMPARE(boot.hostShell(), shell);  // the same screen, rebuilt in the new language
        QCOMPARE(shell->state().language(), Language::en);
        boot.setLanguage(Language::en);  // the active language again: written again, nothing else
        QCOMPARE(Preferences::load().language, Language::en);
        QCOMPARE(boot.hostShell(), shell);

        // A pill in the sidebar asks the session, which the boot hears: stored, then shown.
        QTest::mouseClick(shell->sidebar()->pill(Language::tr), Qt::LeftButton);
        QCOMPARE(Preferences::load().language, Language::tr);
        QCOMPARE(session.language(), Language::tr);
        QVERIFY(shell->sidebar()->pill(Language::tr)->isSelected());
    }

    // The inner block is the first run. Its Boot and session are destroyed at its end, so the
    // second run can learn of the choice through the stored preferences alone.
    void firstRunShowsTheOnboardingAndTheNextRunDoesNot()
    {
        {
            HostShellState session(Language::tr, {relay_->url(), {}});
            Boot boot(session);
            QSignalSpy shown(&boot, &Boot::contentShown);
            QVERIFY(shown.wait(5000));
            DesktopOnboarding* onboarding = boot.onboarding();
            QVERIFY(onboarding);
            QVERIFY(!boot.hostShell());  // no session before the onboarding is finished
            QCOMPARE(onboarding->language(), Language::tr);
            QTest::mouseClick(onboarding->pill(Language::en), Qt::LeftButton);
            // Two steps lead to the last page and the third finishes. The host shell exists as
            // soon as that call returns, so it is checked without waiting.
            onboarding->next();
            onboarding->next();
            onboarding->next();  // "Continue"
            QVERIFY(boot.hostShell());
            QCOMPARE(boot.hostShell()->state().language(), Language::en);
            QCOMPARE(Preferences::load().language, Language::en);
            QCOMPARE(Preferences::load().onboardingDone, true);
            // The onboarding may outlast the call that finished it, so its end is waited for.
            QTRY_VERIFY(!boot.onboarding());
        }
        // Turkish again: the English checked below cannot come from the session.
        HostShellState nextRun(Language::tr, {relay_->url(), {}});
        Boot again(nextRun);
        QSignalSpy shown(&again, &Boot::contentShown);
        QVERIFY(shown.wait(5000));
        QVERIFY(!again.onboarding());
        QCOMPARE(again.hostShell()->state().language(), Language::en);
    }

    void splashHoldsInputUntilItHasFaded()
    {
        Preferences::storeOnboardingDone();
        // Slow enough for the checks below to run while the splash is still up.
        setAnimationSpeed(0.25);  // 900 ms of splash, 112 ms of fade
        HostShellState session(Language::tr, {relay_->url(), {}});
        Boot boot(session);
        boot.resize(1360, 820);
        boot.show();
        // The middle of the 1360x820 window. childAt() gives the widget there that would get the
        // mouse, first one of the splash and later one of the host shell.
        const QPoint centre(680, 410);
        QTRY_VERIFY(boot.prefsLoaded());
        QVERIFY(!boot.hostShell());  // the content waits for the splash
        QVERIFY(isInside(boot.childAt(centre), boot.splash()));
        QSignalSpy faded(&boot, &Boot::splashFaded);
        QVERIFY(faded.wait(5000));
        QVERIFY(boot.splashGone());
        QVERIFY(boot.hostShell());
        QVERIFY(isInside(boot.childAt(centre), boot.hostShell()));
        // Nothing of it stays behind: its animated background keeps large pictures.
        QVERIFY(!boot.splash());
        // The pointer is cleared at once, but the widget itself may be deleted in a later turn of
        // the event loop, so this check is repeated until it holds.
        QTRY_VERIFY(boot.findChildren<SplashScreen*>().isEmpty());
    }

    void unwritableStoreKeepsTheLanguageButNeverTrapsTheOnboarding()
    {
        // Readable (there is nothing yet), but its folder cannot be made: a file stands there.
        QTemporaryDir dir;
        QFile blocker(dir.filePath("blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // "blocked" is the file made above, so the folder this path needs can never be created and
        // each write fails.
        Preferences::useFile(dir.filePath("blocked/prefs.ini"));
        // Both warnings are expected, and a missing one fails the test. The first belongs to
        // finishOnboarding(), the second to setLanguage().
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("onboarding finished for this run only"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("language not changed"));

        HostShellState session(Language::tr, {relay_->url(), {}});
        Boot boot(session);
        QSignalSpy shown(&boot, &Boot::contentShown);
        QVERIFY(shown.wait(5000));
        QVERIFY(boot.storeReadable());
        QVERIFY(boot.onboarding());
        // The failed write does not hold the user back: the host screen opens in the language
        // chosen, for this run.
        boot.finishOnboarding(Language::en);
        QVERIFY(boot.hostShell());
        QCOMPARE(boot.hostShell()->state().language(), Language::en);
        boot.setLanguage(Language::tr);  // the write fails: the screen keeps its language
        QCOMPARE(boot.hostShell()->state().language(), Language::en);
    }

    void unreadableStoreNeverTrapsTheUser()
    {
        // A folder where the file should be cannot be read as preferences.
        QTemporaryDir dir;
        // The name exists but is a directory, so reading fails, unlike in the test above, where a
        // file not yet there counts as readable.
        QVERIFY(QDir(dir.path()).mkdir("prefs.ini"));
        Preferences::useFile(dir.filePath("prefs.ini"));
        // Has to be announced before the Boot below starts reading; a warning that never came
        // would fail the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("starting without stored preferences"));

        HostShellState session(Language::tr, {relay_->url(), {}});
        Boot boot(session);
        QSignalSpy shown(&boot, &Boot::contentShown);
        QVERIFY(shown.wait(5000));
        QVERIFY(!boot.storeReadable());
        QVERIFY(boot.onboarding());
        // With nothing read, the onboarding falls back to the session's language.
        QCOMPARE(boot.onboarding()->language(), Language::tr);
        boot.finishOnboarding(Language::en);
        QVERIFY(boot.hostShell());
        QCOMPARE(boot.hostShell()->state().language(), Language::en);
        // The opposite of the unwritable store, where the same call leaves the screen in English:
        // here the language changes although it cannot be kept.
        boot.setLanguage(Language::tr);  // held for the run
        QCOMPARE(boot.hostShell()->state().language(), Language::tr);
    }

private:
    std::unique_ptr<RelayStub> relay_;
};

// Supplies main() with the application object the widgets need. Since the class with Q_OBJECT is
// defined in a .cpp file, its moc output is included after it.
QTEST_MAIN(TestBoot)
#include "tst_boot.moc"
