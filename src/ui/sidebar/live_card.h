/*
 * Declares the card that edits the stream settings and shows the stream's progress. Its widgets
 * mirror the state of BroadcastCommands, and the private methods divide the work into state, fixed
 * wording and button. The accessors hand out the card's own widgets, which remain owned by it.
 */
#pragma once

#include "capture/job_phase.h"
#include "ui/theme/glass_card.h"
#include "ui/widgets/phase_gate.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorka {

class BroadcastCommands;
class SectionLabel;

// The live publishing card: platform, ingest URL, stream key, message line and the
// start/stop button, with the live clock in its header while streaming.
class LiveCard : public GlassCard {
    Q_OBJECT
public:
    explicit LiveCard(BroadcastCommands* commands, QWidget* parent = nullptr);

    QComboBox* platformPicker() const { return platform_; }
    QLineEdit* urlField() const { return url_; }
    QLineEdit* keyField() const { return key_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* toggleButton() const { return toggle_; }
    QString toggleText() const;
    QString elapsedText() const;
    bool clockShown() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyTexts();
    void applyToggle(JobPhase phase);

    // Borrowed, not owned; read on each refresh and on a language change.
    BroadcastCommands* commands_;
    SectionLabel* title_;
    QWidget* liveDot_;
    QLabel* elapsed_;
    QComboBox* platform_;
    QLabel* urlCaption_;
    QLineEdit* url_;
    QLabel* keyCaption_;
    QLineEdit* key_;
    QLabel* error_;
    QPushButton* toggle_;
    QLabel* toggleIcon_;
    QLabel* toggleLabel_;
    QLabel* note_;
    // The phase the button was last set up for by refresh(); empty until the first refresh, which
    // forces the initial setup.
    std::optional<JobPhase> shownPhase_;
    PhaseGate gate_;
};

}  // namespace vorka
