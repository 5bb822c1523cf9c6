#pragma once

#include <QString>
#include <QVariant>

class QApplication;
class QWidget;

namespace vorka {

// The application theme: dark palette, "Segoe UI" (or the platform's fallback), filled
// buttons, icon buttons, tooltips and sliders in the brand colours, and the looks that
// follow state (matched on dynamic properties) in its one style sheet.
class VorkaTheme {
public:
    static void apply(QApplication& app);
    // The application style sheet, its colours taken from the palette.
    static QString styleSheet();
};

// Sets a dynamic property that the style sheet matches and re-polishes the widget so
// its look follows; does nothing when the value is already set.
void setLookProperty(QWidget* widget, const char* name, const QVariant& value);

}  // namespace vorka
