#pragma once

#include <QFont>
#include <QRgb>

class QLabel;
class QToolButton;
class QWidget;

namespace vorka {

// The app font at a pixel size and weight.
QFont pixelFont(int px, QFont::Weight weight = QFont::Normal);
// Sets the colour a label or similar widget draws its text in.
void setTextColor(QWidget* widget, QRgb argb);
// A Material icon as a fixed-size label in a colour.
QLabel* materialIconLabel(const QString& name, int px, QRgb argb);
// A round icon button in the theme's look (white 70 %), with a pointing cursor.
QToolButton* iconButton(const QString& name, int px, QWidget* parent = nullptr);

}  // namespace vorka
