#pragma once

#include "capture/job_phase.h"
#include "ui/theme/frame_ticker.h"
#include "ui/widgets/phase_gate.h"

#include <QAbstractButton>
#include <QElapsedTimer>

#include <chrono>
#include <optional>

namespace vorka {

class BroadcastCommands;
class GlowLayer;
class LookAnimation;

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

}  // namespace vorka
