#include "core/preferences.h"
#include "support/relay_stub.h"
#include "ui/boot.h"
#include "ui/host_shell.h"

#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace vorka;
using vorka::test::RelayStub;

class TestBoot : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "VORKA", "VORKA Desktop").clear();
    }

    void storedEnglishShowsTheEnglishHostScreen()
    {
        Preferences::storeLanguage(Language::en);
        Preferences::storeOnboardingDone();
        RelayStub relay;
        QVERIFY(relay.listen());
        Boot boot({relay.url(), {}});
        QVERIFY(!boot.hostShell());  // nothing before the preferences are read
        QSignalSpy shown(&boot, &Boot::contentShown);
        QVERIFY(shown.wait(5000));
        QVERIFY(boot.prefsLoaded() && boot.introDone());
        QCOMPARE(boot.hostShell()->state().language(), Language::en);
    }

    void choosingALanguageStoresItThenShowsIt()
    {
        RelayStub relay;
        QVERIFY(relay.listen());
        Boot boot({relay.url(), {}});
        QSignalSpy shown(&boot, &Boot::contentShown);
        QVERIFY(shown.wait(5000));
        QCOMPARE(boot.language(), Language::tr);
        HostShell* shell = boot.hostShell();
        boot.setLanguage(Language::en);
        QCOMPARE(Preferences::load().language, Language::en);
        QCOMPARE(boot.hostShell(), shell);  // the same screen, rebuilt in the new language
        QCOMPARE(shell->state().language(), Language::en);
        boot.setLanguage(Language::en);  // the active language again: written again, nothing else
        QCOMPARE(Preferences::load().language, Language::en);
        QCOMPARE(boot.hostShell(), shell);
    }
};

QTEST_MAIN(TestBoot)
#include "tst_boot.moc"
