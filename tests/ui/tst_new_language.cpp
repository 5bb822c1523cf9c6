// A language is a translation file and nothing else: this test program carries one more,
// German (a single text, from tests/data/translations), beside the program's own, the way
// a new translations/vorka_<code>.ts would be carried.
#include "core/language.h"
#include "support/interface_language.h"
#include "ui/boot/desktop_onboarding.h"
#include "ui/widgets/lang_pill.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorka;

namespace {
// The onboarding cannot be built without a download address; no check here reads it back.
const QString kDownloadUrl = QStringLiteral("https://example.invalid/app");

// Keeps the order of the given list, so comparing its result also checks the order of the
// languages.
QStringList codes(const QList<Language>& languages)
{
    QStringList list;
    for (const Language& language : languages)
        list << language.code();
    return list;
}
}  // namespace

class TestNewLanguage : public QObject {
    Q_OBJECT
private slots:
    void isOfferedOnceItsFileIsThere()
    {
        // The order counts too: German has to stand between Turkish and English, not merely be
        // present.
        QCOMPARE(codes(availableLanguages()), (QStringList {"tr", "de", "en"}));
        QCOMPARE(languageFromCode(QStringLiteral("de")).code(), QStringLiteral("de"));
        // A code without a translation file gives Turkish rather than an error.
        QCOMPARE(languageFromCode(QStringLiteral("fr")), Language::tr);  // not carried
    }

    void isChosenAndShownLikeTheOthers()
    {
        const test::InterfaceLanguage shown {Language::tr};
        DesktopOnboarding onboarding {Language::tr, kDownloadUrl};
        onboarding.resize(1360, 820);
        onboarding.show();
        const Language german = languageFromCode(QStringLiteral("de"));
        LangPill* pill = onboarding.pill(german);
        QVERIFY(pill);
        QCOMPARE(pill->label(), QStringLiteral("DE"));
        QVERIFY(!pill->isSelected());

        // The spy has to exist before the last next(), since it records only signals emitted after
        // it is attached.
        QSignalSpy finished(&onboarding, &DesktopOnboarding::finished);
        QTest::mouseClick(pill, Qt::LeftButton);
        QCOMPARE(onboarding.language(), german);
        QVERIFY(pill->isSelected());
        QVERIFY(!onboarding.pill(Language::tr)->isSelected());
        QCOMPARE(onboarding.pageTitle(0), QStringLiteral("Schnellstart"));
        // Starts on page 0 and waits for pages 1 and 2 in turn, so that no next() comes while the
        // previous turn is still under way.
        for (int page = 1; page < 3; ++page) {
            onboarding.next();
            QTRY_COMPARE(onboarding.index(), page);
        }
        // On the last page next() emits finished instead of turning, and hands over the language
        // picked with the pill.
        onboarding.next();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<Language>(), german);
    }
};

QTEST_MAIN(TestNewLanguage)
#include "tst_new_language.moc"
