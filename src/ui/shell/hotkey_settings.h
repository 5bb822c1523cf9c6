#pragma once

#include "core/hotkey_texts.h"
#include "ui/theme/glass_card.h"

#include <QKeyCombination>
#include <QPushButton>

#include <array>
#include <optional>

class QLabel;
class QToolButton;

namespace vorka {

class HotkeyBindings;
class SectionLabel;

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

// The hotkey settings, opened from the action bar over the host screen: each command with
// its key, what became of it (held by another program, refused), and a way back to the
// defaults. Changes apply and are stored at once.
class HotkeySettingsPanel : public GlassCard {
    Q_OBJECT
public:
    static constexpr int kWidthPx = 440;

    HotkeySettingsPanel(HotkeyBindings& hotkeys, QWidget* parent = nullptr);

    HotkeyField* field(HotkeyAction action) const { return rows_[size_t(action)].field; }
    QLabel* note(HotkeyAction action) const { return rows_[size_t(action)].note; }
    QPushButton* defaultsButton() const { return defaults_; }

signals:
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Row {
        QLabel* label = nullptr;
        HotkeyField* field = nullptr;
        QLabel* note = nullptr;
        QString refusal;
    };

    void refresh();
    void retranslate();
    void onChosen(HotkeyAction action, std::optional<QKeyCombination> keys);

    HotkeyBindings& hotkeys_;
    SectionLabel* title_;
    QLabel* intro_;
    std::array<Row, kHotkeyActions.size()> rows_;
    QLabel* unavailable_;
    QPushButton* defaults_;
    QToolButton* close_;
};

}  // namespace vorka
