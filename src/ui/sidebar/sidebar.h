#pragma once

#include "core/language.h"
#include "ui/theme/glass_card.h"
#include "ui/widgets/language_pills.h"

#include <QList>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace vorka {

class AnimIn;
class AudioCard;
class LiveCard;
class RecordButton;
class ConnectionCard;
class FeedbackCard;
class HostShellState;
class LangPill;
class LogoBanner;
class PairingCard;
class PathLabel;
class SectionLabel;

// The host screen's left column: language switch, logo, pairing code, link status,
// the capture cards, the last recording and the record button, in one scrollable
// column inside a glass card. It reads the session controller and, on each change,
// applies only what changed: a new language selects its pill, a new status sets the
// status, and nothing else is touched (the texts follow the translator by themselves). Tab runs through its controls
// top to bottom.
class Sidebar : public GlassCard {
    Q_OBJECT
public:
    explicit Sidebar(HostShellState& state, QWidget* parent = nullptr);

    // Plays the cards' entrance again (the sidebar is shown anew).
    void replayEntrance();

    PairingCard* pairingCard() const { return pairingCard_; }
    ConnectionCard* connectionCard() const { return connectionCard_; }
    AudioCard* audioCard() const { return audioCard_; }
    LiveCard* liveCard() const { return liveCard_; }
    FeedbackCard* feedbackCard() const { return feedbackCard_; }
    RecordButton* recordButton() const { return recordButton_; }
    LangPill* pill(const Language& language) const { return pills_->pill(language); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void retranslate();
    void showLastFile(const QString& path);
    AnimIn* addAnimated(QWidget* card, int delayMs);
    void orderTabs();

    HostShellState& state_;
    QScrollArea* scroll_;
    QVBoxLayout* column_;
    LanguagePills* pills_;
    LogoBanner* logo_;
    PairingCard* pairingCard_;
    ConnectionCard* connectionCard_;
    AudioCard* audioCard_;
    LiveCard* liveCard_;
    FeedbackCard* feedbackCard_;
    SectionLabel* lastFileLabel_;
    PathLabel* lastFilePath_;
    RecordButton* recordButton_;
    QList<AnimIn*> entrances_;
    std::optional<QString> shownLastFile_;
};

}  // namespace vorka
