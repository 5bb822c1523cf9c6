#pragma once

class QApplication;

namespace vorka {

// The application theme: dark palette, "Segoe UI" (or the platform's fallback), filled
// buttons, icon buttons, tooltips and sliders in the brand colours.
class VorkaTheme {
public:
    static void apply(QApplication& app);
};

}  // namespace vorka
