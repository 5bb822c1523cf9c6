#include "core/preferences.h"

#include <QSettings>

#include <stdexcept>

namespace vorka {

namespace {

QSettings store()
{
    return QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VORKA"), QStringLiteral("VORKA Desktop"));
}

void checkStatus(const QSettings& settings, const char* what)
{
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error(what);
}

}  // namespace

Preferences::Values Preferences::load()
{
    QSettings settings = store();
    checkStatus(settings, "preferences cannot be read");
    Values values;
    values.language = languageFromCode(settings.value(QLatin1String(kLanguageKey)).toString());
    const QVariant done = settings.value(QLatin1String(kOnboardingDoneKey));
    values.onboardingDone = done.typeId() == QMetaType::Bool ? done.toBool() : done.toString() == QLatin1String("true");
    return values;
}

void Preferences::storeLanguage(Language language)
{
    QSettings settings = store();
    settings.setValue(QLatin1String(kLanguageKey), languageCode(language));
    settings.sync();
    checkStatus(settings, "preferences cannot be written");
}

void Preferences::storeOnboardingDone()
{
    QSettings settings = store();
    settings.setValue(QLatin1String(kOnboardingDoneKey), true);
    settings.sync();
    checkStatus(settings, "preferences cannot be written");
}

}  // namespace vorka
