/*
 * Turns a button into a one-shot key recorder. A click starts the capture, the next key that is
 * not a mere modifier ends it, and the result leaves through chosen(), where none means switched
 * off. The field does not keep the chosen key itself; its text changes when the owner calls
 * setKeys().
 */
#include "ui/shell/hotkey_field.h"

#include "ui/theme/vorka_theme.h"

#include <QEvent>
#include <QKeyEvent>

namespace vorka {

namespace {

constexpr int kFieldWidthPx = 170;

// For Ctrl+Shift+F9 the presses of Ctrl and Shift arrive first as keys of their own; they are
// passed over until F9 brings both as modifiers.
bool isModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_CapsLock
        || key == Qt::Key_NumLock;
}

}  // namespace

HotkeyField::HotkeyField(QWidget* parent)
    : QPushButton(parent)
{
    setProperty("hotkeyField", true);
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(kFieldWidthPx);
    connect(this, &QPushButton::clicked, this, [this] { setCapturing(!capturing_); });
    showText();
}

void HotkeyField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        showText();
    QPushButton::changeEvent(event);
}

void HotkeyField::setKeys(const QString& keys)
{
    keys_ = keys;
    showText();
}

void HotkeyField::showText()
{
    if (capturing_)
        setText(tr("Tusa bas..."));
    else
        setText(keys_.isEmpty() ? tr("Kapali") : keys_);
}

void HotkeyField::setCapturing(bool capturing)
{
    if (capturing == capturing_)
        return;
    capturing_ = capturing;
    // Focus moves before capturingChanged(true) goes out, so a field that loses it reports its own
    // false first and does not undo this one's true.
    if (capturing)
        setFocus(Qt::OtherFocusReason);
    setLookProperty(this, "capturing", capturing);
    showText();
    emit capturingChanged(capturing);
}

void HotkeyField::keyPressEvent(QKeyEvent* event)
{
    if (!capturing_) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // Accepted, so that Escape ends the capture without also reaching the parent widget.
    event->accept();
    const int key = event->key();
    if (isModifierKey(key) || key == Qt::Key_unknown || event->isAutoRepeat())
        return;
    // Without the keypad flag a 5 from the number pad equals the 5 of the main row.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        setCapturing(false);
        return;
    }
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && modifiers == Qt::NoModifier) {
        setCapturing(false);
        emit chosen(std::nullopt);
        return;
    }
    setCapturing(false);
    emit chosen(QKeyCombination(modifiers, Qt::Key(key)));
}

void HotkeyField::focusOutEvent(QFocusEvent* event)
{
    setCapturing(false);
    QPushButton::focusOutEvent(event);
}

}  // namespace vorka
