/*
 * Builds a row of pills from the available languages and keeps each beside its language. Presses
 * go out as chosen(); the selection changes only through select(), which sets every pill, so a
 * language not in the row leaves none selected.
 */
#include "ui/widgets/language_pills.h"

#include "ui/widgets/lang_pill.h"

#include <QHBoxLayout>

namespace vorka {

LanguagePills::LanguagePills(int spacingPx, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacingPx);
    for (const Language& language : availableLanguages()) {
        auto* pill = new LangPill(language.code().toUpper(), this);
        row->addWidget(pill);
        pills_.emplace_back(language, pill);
        // The language is captured by value because the loop's reference ends before any press.
        connect(pill, &LangPill::tapped, this, [this, language] { emit chosen(language); });
    }
}

void LanguagePills::select(const Language& language)
{
    for (const auto& [shown, pill] : pills_)
        pill->setSelected(shown == language);
}

LangPill* LanguagePills::pill(const Language& language) const
{
    for (const auto& [shown, pill] : pills_) {
        if (shown == language)
            return pill;
    }
    return nullptr;
}

}  // namespace vorka
