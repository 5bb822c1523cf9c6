#pragma once

#include <QFont>
#include <QRgb>

class QWidget;

namespace vorka {

// The app font at a pixel size and weight.
QFont pixelFont(int px, QFont::Weight weight = QFont::Normal);
// Sets the colour a label or similar widget draws its text in.
void setTextColor(QWidget* widget, QRgb argb);

}  // namespace vorka
