#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace vorka {

// The interface language, by its code ("tr", "en", ...). Turkish is the default and the
// language the texts are written in; every other language is a translation file
// (translations/vorka_<code>.ts), compiled into the program by the build and offered as
// soon as it is there: a new language needs no code.
class Language {
public:
    static const Language tr;
    static const Language en;

    Language();  // Turkish

    QString code() const { return code_; }
    friend bool operator==(const Language&, const Language&) = default;

private:
    friend Language languageFromCode(const QString& code);
    friend QList<Language> availableLanguages();
    explicit Language(QString code);

    QString code_;
};

// Turkish first, then every language the program carries a translation for, by code.
QList<Language> availableLanguages();

// Normalises a stored or received code: a language the program carries, anything else
// Turkish.
Language languageFromCode(const QString& code);
QString languageCode(Language language);

// The compiled translation of the interface texts, embedded in the program.
QString translationResource(Language language);

// Shows the interface in the language: swaps the application's translator, and Qt sends
// every widget a LanguageChange event to re-text itself. Needs the application object.
void installInterfaceLanguage(Language language);

}  // namespace vorka

Q_DECLARE_METATYPE(vorka::Language)
