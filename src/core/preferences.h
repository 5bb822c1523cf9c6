#pragma once

#include "core/hotkey_texts.h"
#include "core/language.h"

#include <QLoggingCategory>
#include <QString>

#include <array>

namespace vorka {

// Why the preferences store could not be used (silent unless enabled).
Q_DECLARE_LOGGING_CATEGORY(lcPreferences)

// The stored preferences: the interface language, whether the onboarding has been
// finished, and the key of each global hotkey. Values read back are normalised (only "en"
// is English; a hotkey never stored is its default, one stored empty is switched off).
class Preferences {
public:
    static constexpr const char* kLanguageKey = "vorka_desktop_language";
    static constexpr const char* kOnboardingDoneKey = "vorka_desktop_onboarding_done";

    struct Values {
        Language language = Language::tr;
        bool onboardingDone = false;
        // Portable key texts ("Ctrl+Shift+F9"), indexed by HotkeyAction; empty: none.
        std::array<QString, kHotkeyActions.size()> hotkeys {defaultHotkey(HotkeyAction::record),
            defaultHotkey(HotkeyAction::live), defaultHotkey(HotkeyAction::overlay)};
    };

    // "vorka_desktop_hotkey_record", "..._live", "..._overlay".
    static QString hotkeyKey(HotkeyAction action);

    // Throws std::runtime_error, naming the reason, when the store cannot be read.
    static Values load();
    // Each write throws std::runtime_error, naming the reason, when the store cannot be written.
    static void storeLanguage(Language language);
    static void storeOnboardingDone();
    static void storeHotkey(HotkeyAction action, const QString& keys);

    // Keeps the preferences in an INI file at this path instead of the user's store; an
    // empty path goes back to the user's store. For tests of broken stores.
    static void useFile(const QString& path);
};

}  // namespace vorka
