#pragma once

class QComboBox;
class QWidget;

namespace vorka {

// Gives a field on the dark cards the theme's look (the style may have been read already
// while the field was being built).
void markCardField(QWidget* field);

// A picker for the dark cards that draws its own chevron with the icon font (the style
// sheet hides the platform's arrow).
QComboBox* makePicker(QWidget* parent);

}  // namespace vorka
