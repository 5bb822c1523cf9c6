#pragma once

#include "core/language.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace vorka {

class GlassCard;
class SectionLabel;

// Asked before the window closes while a recording or a live stream runs: a card over the
// dimmed host screen that says what closing ends, with the ways out: stop and close, keep
// running in the tray (where there is one), or cancel. Nothing ends without this answer.
class CloseConfirmation : public QWidget {
    Q_OBJECT
public:
    CloseConfirmation(bool recording, bool live, bool canKeepRunning, QWidget* parent = nullptr);

    QString title() const;
    QPushButton* stopButton() const { return stop_; }
    QPushButton* keepRunningButton() const { return keepRunning_; }
    QPushButton* cancelButton() const { return cancel_; }

signals:
    void stopAndClose();
    void keepRunning();
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    GlassCard* card_;
    SectionLabel* title_;
    QLabel* body_;
    QPushButton* stop_;
    QPushButton* keepRunning_;
    QPushButton* cancel_;
};

}  // namespace vorka
