#pragma once

#include "core/language.h"

#include <QLoggingCategory>
#include <QString>

namespace vorka {

// Why the preferences store could not be used (silent unless enabled).
Q_DECLARE_LOGGING_CATEGORY(lcPreferences)

// The two stored preferences: the interface language and whether the onboarding has
// been finished. Values read back are normalised (only "en" is English).
class Preferences {
public:
    static constexpr const char* kLanguageKey = "vorka_desktop_language";
    static constexpr const char* kOnboardingDoneKey = "vorka_desktop_onboarding_done";

    struct Values {
        Language language = Language::tr;
        bool onboardingDone = false;
    };

    // Throws std::runtime_error, naming the reason, when the store cannot be read.
    static Values load();
    // Each write throws std::runtime_error, naming the reason, when the store cannot be written.
    static void storeLanguage(Language language);
    static void storeOnboardingDone();

    // Keeps the preferences in an INI file at this path instead of the user's store; an
    // empty path goes back to the user's store. For tests of broken stores.
    static void useFile(const QString& path);
};

}  // namespace vorka
