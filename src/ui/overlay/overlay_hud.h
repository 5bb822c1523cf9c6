#pragma once

#include "ui/overlay/overlay_recording.h"

#include <QPoint>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace vorka {

// The heads-up bar of the overlay: link icon, status line, record button with the clock,
// and the way back to the studio. Its background drags the window.
class OverlayHud : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeightPx = 40;

    explicit OverlayHud(QWidget* parent = nullptr);

    void setValues(const QString& status, bool connected, OverlayRecording recording);
    QPushButton* recordButton() const { return record_; }
    QToolButton* backButton() const { return back_; }
    QLabel* statusLabel() const { return status_; }

signals:
    void dragStarted(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* linkIcon_;
    QLabel* status_;
    QPushButton* record_;
    QToolButton* back_;
    std::optional<bool> shownConnected_;
    std::optional<bool> shownRecording_;
    QString fullStatus_;
};

}  // namespace vorka
