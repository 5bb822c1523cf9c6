/*
 * Lays out a caller's two labels as the face of a push button, through a row layout set on the
 * button itself, and marks the button with a property.
 */
#include "ui/widgets/glyph_button.h"

#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/widgets/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vorka {

void makeGlyphButton(QPushButton* button, QLabel* glyph, QLabel* label, int minimumHeight)
{
    button->setProperty("glyphButton", true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(minimumHeight);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    // This stretch and its twin after the labels share the spare width equally, which keeps the
    // pair centred when a text changes.
    row->addStretch(1);
    glyph->setFont(iconFont(18));
    label->setFont(pixelFont(14, QFont::Bold));
    for (QLabel* part : {glyph, label}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTextColor(part, palette::white);
        row->addWidget(part);
    }
    row->addStretch(1);
}

}  // namespace vorka
