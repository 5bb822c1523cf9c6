#pragma once

#include "core/language.h"

#include <QString>

namespace vorka {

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

    // Throws std::runtime_error when the store cannot be read.
    static Values load();
    // Each write throws std::runtime_error when the store cannot be written.
    static void storeLanguage(Language language);
    static void storeOnboardingDone();
};

}  // namespace vorka
