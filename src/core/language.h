#pragma once

#include <QString>

namespace vorka {

// The interface language. Turkish is the default; every text exists in both.
enum class Language { tr, en };

// Normalises a stored or received code: exactly "en" is English, anything else Turkish.
Language languageFromCode(const QString& code);
QString languageCode(Language language);

// Picks the wording for the language: the Turkish text for tr, the English one otherwise.
inline QString t(Language language, const QString& trText, const QString& enText)
{
    return language == Language::tr ? trText : enText;
}

}  // namespace vorka
