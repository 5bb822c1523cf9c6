#pragma once

#include "core/language.h"
#include "ui/theme/glass_card.h"

#include <optional>

class QLabel;
class QPushButton;

namespace vorka {

class HostShellState;
class SectionLabel;
class StudioSlider;

// The sidebar card that opens overlay mode: a note, the overlay's scale (locked while
// recording) and the open button, which stays enabled in every state.
class OverlayCard : public GlassCard {
    Q_OBJECT
public:
    explicit OverlayCard(HostShellState& state, QWidget* parent = nullptr);

    StudioSlider* scaleSlider() const { return slider_; }
    QLabel* percentLabel() const { return percent_; }
    QPushButton* openButton() const { return open_; }
    // 1.0 shows "100%", 2.2 "220%" (halves away from zero).
    static QString percentText(double scale);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void refresh();

    HostShellState& state_;
    SectionLabel* title_;
    QLabel* note_;
    QLabel* scaleCaption_;
    StudioSlider* slider_;
    QLabel* percent_;
    QPushButton* open_;
    QLabel* openIcon_;
    QLabel* openLabel_;
};

}  // namespace vorka
