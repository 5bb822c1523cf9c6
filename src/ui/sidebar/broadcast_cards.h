#pragma once

#include "capture/job_phase.h"
#include "ui/theme/frame_ticker.h"
#include "ui/theme/glass_card.h"
#include "ui/widgets/look_animation.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorka {

class BroadcastCommands;
class GlowLayer;
class SectionLabel;

// Disables a job's button while its job starts or stops, and then hands back the keyboard
// focus that disabling moved on to the next control (unless the user has moved it since),
// so that a second Space does not land on another control.
class PhaseGate {
public:
    void apply(QWidget* button, JobPhase phase);

private:
    bool hadFocus_ = false;
    QPointer<QWidget> movedTo_;
};

// The big record button at the foot of the sidebar: blue to violet when idle, breathing
// red with the recording clock while recording. A press (click, Space, Enter) toggles the
// recording; while the recording starts or stops the button is disabled and says so.
class RecordButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RecordButton(BroadcastCommands* commands, QWidget* parent = nullptr);

    QString labelText() const { return text(); }
    // "KAYDI BASLAT" when idle; "DURDUR", two blanks and the clock while recording;
    // "DURDURULUYOR..." while the encoder finishes the file.
    static QString labelText(JobPhase phase, std::chrono::seconds elapsed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void refreshGlow();
    void onBreath(double value);
    bool recordingLook() const;

    BroadcastCommands* commands_;
    std::optional<JobPhase> shownPhase_;
    PhaseGate gate_;
    double breath_ = 0;    // the breathing value v, 0..1..0
    LookAnimation* look_;  // 0 = idle look, 1 = recording look
    FrameTicker breathTicker_;
    QElapsedTimer breathClock_;
    int breathCycleMs_ = 1;
    GlowLayer* glow_;
};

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
    std::optional<JobPhase> shownPhase_;
    PhaseGate gate_;
};

// The audio input picker: "no audio" and the discovered inputs; locked while recording.
class AudioCard : public GlassCard {
    Q_OBJECT
public:
    explicit AudioCard(BroadcastCommands* commands, QWidget* parent = nullptr);

    QComboBox* picker() const { return picker_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyTexts();
    void rebuildEntries();
    QString noAudioText() const;

    BroadcastCommands* commands_;
    SectionLabel* title_;
    QComboBox* picker_;
    QStringList shownDevices_;
};

}  // namespace vorka
