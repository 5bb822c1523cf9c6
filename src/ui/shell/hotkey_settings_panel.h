#pragma once

#include "core/hotkey_texts.h"
#include "ui/theme/glass_card.h"

#include <QKeyCombination>

#include <array>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace vorka {

class HotkeyBindings;
class HotkeyField;
class SectionLabel;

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
