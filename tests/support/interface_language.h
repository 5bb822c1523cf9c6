#pragma once

#include "core/language.h"

namespace vorka::test {

// Shows the interface texts in a language while it lives, as the app does after a switch;
// Turkish, the texts' own language, again afterwards.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(Language language) { installInterfaceLanguage(language); }
    ~InterfaceLanguage() { installInterfaceLanguage(Language::tr); }
    // Another language, as a later switch.
    void show(Language language) { installInterfaceLanguage(language); }
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;
};

}  // namespace vorka::test
