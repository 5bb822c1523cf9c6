#pragma once

class QLabel;
class QPushButton;

namespace vorka {

// Gives a button the theme's filled glyph look: its icon glyph and its label side by side in
// the middle, white on the blue face (red with the "live" property). The labels stay the
// caller's, so it can change their texts; clicks pass through them to the button.
void makeGlyphButton(QPushButton* button, QLabel* glyph, QLabel* label, int minimumHeight);

}  // namespace vorka
