/*
 * Checks that the English translation is complete and that widgets follow a language switch while
 * shown. For completeness, lupdate scans the sources into a temporary .ts file, sourceTexts()
 * reads the pairs of context and text from it, and each pair is looked up in the compiled English
 * file. The other tests switch the interface language and read the texts back, with Turkish as the
 * language the sources are written in.
 */
#include "core/language.h"
#include "support/interface_language.h"
#include "ui/sidebar/connection_card.h"
#include "ui/sidebar/pairing_card.h"
#include "ui/theme/section_label.h"

#include <QAbstractButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>
#include <QXmlStreamReader>

using namespace vorka;

namespace {

// Context and source together are the key of a lookup: the same words in two contexts are two
// entries.
struct SourceText {
    QString context;
    QString source;
};

// Every text the code marks for translation, as lupdate finds it in the sources now (not
// as the committed .ts files last saw them): a text added without a translation shows up.
QList<SourceText> sourceTexts(const QString& tsFile)
{
    QList<SourceText> texts;
    QFile file(tsFile);
    // A file that cannot be opened gives an empty list; the caller's check on the number of texts
    // turns that into a failure.
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&file);
    QString context;
    // In a .ts file a context's name comes before its messages, so the last name read holds for
    // the sources after it. A parse error also ends the loop, with the texts found so far.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            texts << SourceText {context, xml.readElementText()};
    }
    return texts;
}

}  // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void everySourceTextHasAnEnglishTranslation()
    {
        QTemporaryDir dir;
        const QString scanned = dir.filePath("scanned_en.ts");
        QProcess lupdate;
        lupdate.start(QStringLiteral(VORKA_LUPDATE),
            {QStringLiteral(VORKA_SOURCE_DIR "/src"), "-extensions", "cpp,h", "-source-language", "tr",
                "-target-language", "en", "-locations", "none", "-silent", "-ts", scanned});
        // Allows two minutes, and is also false when lupdate could not be started.
        QVERIFY(lupdate.waitForFinished(120000));
        QCOMPARE(lupdate.exitCode(), 0);
        const QList<SourceText> texts = sourceTexts(scanned);
        // With an empty or cut-off scan the loop below would have little to look up and would pass
        // without proving anything.
        QVERIFY2(texts.size() > 100, qPrintable(QString::number(texts.size())));

        // The compiled file holds finished translations only: a missing or unfinished one
        // has no entry.
        QTranslator english;
        // Loaded but not installed, so the lookups ask this file alone and the interface language
        // stays as it is.
        QVERIFY(english.load(translationResource(Language::en)));
        QStringList untranslated;
        for (const SourceText& text : texts) {
            // QTranslator returns an empty string for an unknown text. Misses are collected, so
            // that one run names them all.
            if (english.translate(text.context.toUtf8(), text.source.toUtf8()).isEmpty())
                untranslated << text.context + QStringLiteral(": ") + text.source;
        }
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
    }

    // A switch reaches every widget of a shown window at once: each re-texts itself.
    void switchingLanguageReTextsALiveWidgetTree()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* pairing = new PairingCard;
        auto* connection = new ConnectionCard;
        // The layout belongs to the window, so adding the cards makes them the window's children,
        // deleted with it.
        column->addWidget(pairing);
        column->addWidget(connection);
        window.show();
        const auto title = [](QWidget* card) { return card->findChild<SectionLabel*>()->shownText(); };
        QCOMPARE(title(pairing), QStringLiteral("ESLESTIRME KODU"));

        test::InterfaceLanguage shown(Language::en);
        QCOMPARE(title(pairing), QStringLiteral("PAIRING CODE"));
        QCOMPARE(title(connection), QStringLiteral("LINK"));
        QCOMPARE(pairing->copyButton()->toolTip(), QStringLiteral("Copy"));

        shown.show(Language::tr);
        QCOMPARE(title(pairing), QStringLiteral("ESLESTIRME KODU"));
        QCOMPARE(title(connection), QStringLiteral("BAGLANTI"));
        QCOMPARE(pairing->copyButton()->toolTip(), QStringLiteral("Kopyala"));
    }

    void turkishIsTheTextsOwnLanguage()
    {
        const test::InterfaceLanguage english(Language::en);
        QCOMPARE(QCoreApplication::translate("vorka::HotkeyTexts", "Kaydi baslat"), QStringLiteral("Start recording"));
        installInterfaceLanguage(Language::tr);
        // QCoreApplication::translate() gives back the source text when no translator has an
        // entry, and here the source is the Turkish text itself.
        QCOMPARE(QCoreApplication::translate("vorka::HotkeyTexts", "Kaydi baslat"), QStringLiteral("Kaydi baslat"));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
