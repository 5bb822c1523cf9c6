#pragma once

#include "core/language.h"

#include <QWidget>

#include <utility>
#include <vector>

namespace vorka {

class LangPill;

// The language switch: one pill for each language the program carries ("TR", "EN", ...),
// in a row. A press on a pill is a choice; which pill shows as selected is set from outside,
// once the choice has been taken.
class LanguagePills : public QWidget {
    Q_OBJECT
public:
    explicit LanguagePills(int spacingPx, QWidget* parent = nullptr);

    void select(const Language& language);
    // Null for a language the program does not carry.
    LangPill* pill(const Language& language) const;

signals:
    void chosen(vorka::Language language);

private:
    std::vector<std::pair<Language, LangPill*>> pills_;
};

}  // namespace vorka
