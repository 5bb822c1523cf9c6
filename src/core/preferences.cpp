#include "core/preferences.h"

#include <QSettings>

#include <memory>
#include <stdexcept>

namespace vorka {

Q_LOGGING_CATEGORY(lcPreferences, "vorka.preferences", QtWarningMsg)

namespace {

QString& storeFile()
{
    static QString path;
    return path;
}

std::unique_ptr<QSettings> store()
{
    if (!storeFile().isEmpty())
        return std::make_unique<QSettings>(storeFile(), QSettings::IniFormat);
    return std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VORKA"), QStringLiteral("VORKA Desktop"));
}

void checkStatus(const QSettings& settings, const char* what)
{
    if (settings.status() == QSettings::NoError)
        return;
    const char* reason = settings.status() == QSettings::FormatError ? "malformed" : "access denied";
    throw std::runtime_error(QStringLiteral("%1 (%2: %3)")
                                 .arg(QLatin1String(what), QLatin1String(reason), settings.fileName())
                                 .toStdString());
}

}  // namespace

Preferences::Values Preferences::load()
{
    const auto settings = store();
    checkStatus(*settings, "preferences cannot be read");
    Values values;
    values.language = languageFromCode(settings->value(QLatin1String(kLanguageKey)).toString());
    const QVariant done = settings->value(QLatin1String(kOnboardingDoneKey));
    values.onboardingDone = done.typeId() == QMetaType::Bool ? done.toBool() : done.toString() == QLatin1String("true");
    for (HotkeyAction action : kHotkeyActions) {
        const QVariant keys = settings->value(hotkeyKey(action));
        if (keys.isValid())
            values.hotkeys[size_t(action)] = keys.toString().trimmed();
    }
    return values;
}

void Preferences::storeLanguage(Language language)
{
    const auto settings = store();
    settings->setValue(QLatin1String(kLanguageKey), languageCode(language));
    settings->sync();
    checkStatus(*settings, "preferences cannot be written");
}

void Preferences::storeOnboardingDone()
{
    const auto settings = store();
    settings->setValue(QLatin1String(kOnboardingDoneKey), true);
    settings->sync();
    checkStatus(*settings, "preferences cannot be written");
}

QString Preferences::hotkeyKey(HotkeyAction action)
{
    switch (action) {
    case HotkeyAction::record:
        return QStringLiteral("vorka_desktop_hotkey_record");
    case HotkeyAction::live:
        return QStringLiteral("vorka_desktop_hotkey_live");
    case HotkeyAction::overlay:
        break;
    }
    return QStringLiteral("vorka_desktop_hotkey_overlay");
}

void Preferences::storeHotkey(HotkeyAction action, const QString& keys)
{
    const auto settings = store();
    settings->setValue(hotkeyKey(action), keys);
    settings->sync();
    checkStatus(*settings, "preferences cannot be written");
}

void Preferences::useFile(const QString& path)
{
    storeFile() = path;
}

}  // namespace vorka
