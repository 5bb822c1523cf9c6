#pragma once

#include <QKeyCombination>
#include <QPushButton>

#include <optional>

namespace vorka {

// A field that shows a hotkey and, once clicked (or pressed with Space or Enter), takes
// the next key pressed together with its modifiers. Escape gives up; Delete or Backspace
// alone switches the hotkey off.
class HotkeyField : public QPushButton {
    Q_OBJECT
public:
    explicit HotkeyField(QWidget* parent = nullptr);

    // The key shown while not capturing; empty shows "Kapali" / "Off".
    void setKeys(const QString& keys);
    bool capturing() const { return capturing_; }
    void setCapturing(bool capturing);

signals:
    void chosen(std::optional<QKeyCombination> keys);
    void capturingChanged(bool capturing);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showText();

    QString keys_;
    bool capturing_ = false;
};

}  // namespace vorka
