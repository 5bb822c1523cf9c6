#pragma once

class QWidget;

// What the window control does differently per platform (one file per OS). UI thread.
namespace vorka::window_platform {

// Before the window is first shown: chooses a surface that can be see-through later
// where the desktop can show what lies under it.
void prepareTopLevel(QWidget& window);
// The desktop shows what lies under the window's transparent pixels.
bool canBeTransparent(const QWidget& window);
void setShadow(QWidget& window, bool on);
// The window's flags were changed in place (no new native window).
void afterFlagsChanged(QWidget& window);

}  // namespace vorka::window_platform
