#include "core/language.h"

namespace vorka {

Language languageFromCode(const QString& code)
{
    return code == QLatin1String("en") ? Language::en : Language::tr;
}

QString languageCode(Language language)
{
    return language == Language::en ? QStringLiteral("en") : QStringLiteral("tr");
}

}  // namespace vorka
