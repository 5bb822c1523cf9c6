#include "core/host_layout.h"
#include "core/preferences.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using namespace vorka;

class TestHostLayoutPreferences : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sidebarWidthsAndCompactThreshold_data()
    {
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("sidebar");
        QTest::addColumn<double>("controls");
        QTest::newRow("1000 compact") << QSizeF(1000, 800) << true << 330.0 << 236.0;
        QTest::newRow("800 compact floor") << QSizeF(800, 800) << true << 280.0 << 236.0;
        QTest::newRow("1500 roomy ceiling") << QSizeF(1500, 800) << false << 380.0 << 192.0;
        QTest::newRow("1320 roomy clamped") << QSizeF(1320, 760) << false << 380.0 << 192.0;
        QTest::newRow("1319 wide compact") << QSizeF(1319, 760) << true << 340.0 << 236.0;
        QTest::newRow("759 high compact") << QSizeF(1320, 759) << true << 340.0 << 236.0;
        QTest::newRow("1321 x 761 roomy") << QSizeF(1321, 761) << false << 380.0 << 192.0;
    }
    void sidebarWidthsAndCompactThreshold()
    {
        QFETCH(QSizeF, area);
        QFETCH(bool, compact);
        QFETCH(double, sidebar);
        QFETCH(double, controls);
        const HostLayout layout = HostLayout::forArea(area);
        QCOMPARE(layout.compact, compact);
        QCOMPARE(layout.sidebarWidth, sidebar);
        QCOMPARE(layout.controlsHeight, controls);
    }

    void storedLanguageIsNormalised_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<Language>("language");
        QTest::newRow("en") << QVariant("en") << Language::en;
        QTest::newRow("EN") << QVariant("EN") << Language::tr;
        QTest::newRow("de") << QVariant("de") << Language::tr;
        QTest::newRow("missing") << QVariant() << Language::tr;
    }
    void storedLanguageIsNormalised()
    {
        QFETCH(QVariant, stored);
        QFETCH(Language, language);
        {
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "VORKA", "VORKA Desktop");
            settings.clear();
            if (stored.isValid())
                settings.setValue(Preferences::kLanguageKey, stored);
        }
        QCOMPARE(Preferences::load().language, language);
        QVERIFY(!Preferences::load().onboardingDone);
    }

    void writesRoundTrip()
    {
        Preferences::storeLanguage(Language::en);
        Preferences::storeOnboardingDone();
        const auto values = Preferences::load();
        QCOMPARE(values.language, Language::en);
        QVERIFY(values.onboardingDone);
        Preferences::storeLanguage(Language::tr);
        QCOMPARE(Preferences::load().language, Language::tr);
    }
};

QTEST_GUILESS_MAIN(TestHostLayoutPreferences)
#include "tst_host_layout_preferences.moc"
