#include "core/language.h"
#include "core/settings.h"

#include <QTest>

using namespace vorka;

class TestLanguageSettings : public QObject {
    Q_OBJECT
private slots:
    void normalisesLanguageCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("en stays") << "en"
                                  << "en";
        QTest::newRow("tr stays") << "tr"
                                  << "tr";
        QTest::newRow("upper case") << "EN"
                                    << "tr";
        QTest::newRow("other language") << "de"
                                        << "tr";
        QTest::newRow("empty") << ""
                               << "tr";
        QTest::newRow("missing") << QString() << "tr";
        QTest::newRow("padded") << " en"
                                << "tr";
    }
    void normalisesLanguageCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, normalised);
        QCOMPARE(languageCode(languageFromCode(code)), normalised);
    }

    void environmentOverridesDefaults()
    {
        qputenv("VORKA_SERVER_HOST", "10.1.2.3");
        qputenv("VORKA_SERVER_PORT", "9123");
        qputenv("VORKA_TURN_CREDENTIAL", "secret");
        const Settings s = Settings::fromEnvironment();
        QCOMPARE(s.signalingUrl(), QStringLiteral("ws://10.1.2.3:9123/ws"));
        QCOMPARE(s.feedbackUrl(), QStringLiteral("http://10.1.2.3:9123/feedback"));
        QCOMPARE(s.turnCredential, QStringLiteral("secret"));
        qunsetenv("VORKA_SERVER_HOST");
        qunsetenv("VORKA_SERVER_PORT");
        qunsetenv("VORKA_TURN_CREDENTIAL");
    }

    void defaultsReachTheLocalServerAndHoldNoSecret()
    {
        const Settings s = Settings::defaults();
        QCOMPARE(s.signalingUrl(), QStringLiteral("ws://127.0.0.1:8080/ws"));
        QVERIFY(s.turnCredential.isEmpty());
    }

    void badPortKeepsDefault()
    {
        qputenv("VORKA_SERVER_PORT", "http");
        QCOMPARE(Settings::fromEnvironment().serverPort, 8080);
        qunsetenv("VORKA_SERVER_PORT");
    }
};

QTEST_GUILESS_MAIN(TestLanguageSettings)
#include "tst_language_settings.moc"
