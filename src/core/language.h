#pragma once

#include <QString>

namespace vorka {

// The interface language. Turkish is the default and the language the texts are written
// in; every other language is a translation file (translations/vorka_<code>.ts).
enum class Language { tr, en };

// Normalises a stored or received code: exactly "en" is English, anything else Turkish.
Language languageFromCode(const QString& code);
QString languageCode(Language language);

// The compiled translation of the interface texts, embedded in the program.
QString translationResource(Language language);

// Shows the interface in the language: swaps the application's translator, and Qt sends
// every widget a LanguageChange event to re-text itself. Needs the application object.
void installInterfaceLanguage(Language language);

}  // namespace vorka
