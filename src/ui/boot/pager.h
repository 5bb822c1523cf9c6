#pragma once

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

namespace vorka {

// A horizontal pager: one page fills the view at a time, moved by an eased slide. It
// reports the current page when the slide passes the half-way point, as a swipe would.
class Pager : public QWidget {
    Q_OBJECT
public:
    explicit Pager(QWidget* parent = nullptr);

    void addPage(QWidget* page);
    int current() const { return current_; }
    double offset() const { return offset_; }
    bool moving() const { return slide_.state() == QAbstractAnimation::Running; }
    // The length of the last eased slide, and its curve.
    int lastMoveMs() const { return slide_.duration(); }
    QEasingCurve moveCurve() const { return slide_.easingCurve(); }
    // Slides to a page over the time, with the ease-out cubic curve.
    void moveTo(int page, int durationMs);

signals:
    void currentChanged(int page);
    void moveFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setOffset(double offset);

    QList<QWidget*> pages_;
    double offset_ = 0;
    int current_ = 0;
    QVariantAnimation slide_;
};

}  // namespace vorka
