#include "core/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QTranslator>

#include <algorithm>

namespace vorka {

namespace {
// Functions, not namespace-level strings: a language may be made during another file's
// static initialisation.
QString translationsFolder()
{
    return QStringLiteral(":/i18n");
}
QString turkishCode()
{
    return QStringLiteral("tr");
}
}  // namespace

const Language Language::tr {QStringLiteral("tr")};
const Language Language::en {QStringLiteral("en")};

Language::Language()
    : code_(turkishCode())
{
}

Language::Language(QString code)
    : code_(std::move(code))
{
}

QList<Language> availableLanguages()
{
    QList<Language> languages {Language(turkishCode())};
    const QStringList files
        = QDir(translationsFolder()).entryList({QStringLiteral("vorka_*.qm")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString code = file.mid(6, file.size() - 6 - 3);  // vorka_<code>.qm
        if (code != turkishCode() && !code.isEmpty())
            languages << Language(code);
    }
    return languages;
}

Language languageFromCode(const QString& code)
{
    const QList<Language> languages = availableLanguages();
    const auto found = std::find_if(
        languages.begin(), languages.end(), [&code](const Language& language) { return language.code() == code; });
    return found != languages.end() ? *found : Language();
}

QString languageCode(Language language)
{
    return language.code();
}

QString translationResource(Language language)
{
    return translationsFolder() + QStringLiteral("/vorka_") + language.code() + QStringLiteral(".qm");
}

void installInterfaceLanguage(Language language)
{
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    // Turkish is the language of the code's texts: its file holds no translation, and
    // without a translator every text shows as written.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(translationResource(language)) && !translator->isEmpty()) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
    // The widgets re-text now rather than on the event loop's next pass, so nothing is
    // painted, measured or read in the old language after the switch.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

}  // namespace vorka
