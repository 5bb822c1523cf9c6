#pragma once

#include <QAbstractButton>
#include <QEasingCurve>

namespace vorka {

class FocusRing;
class LookAnimation;

// The base of the app's self-painted controls (switches, chips, language pills): a
// button that takes keyboard focus, presses on Space, Enter or Return, and is named for
// screen readers by its visible label (its text). A checkable one only shows the state
// it is given: a press reports the wish through clicked() and leaves the check as it is,
// for the owner of the value to answer with setChecked(). Its look glides between 0
// (unchecked) and 1 (checked); a cyan ring marks it while it has keyboard focus.
class PaintedButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kLookMs = 180;

    // A checkable button whose look glides linearly over kLookMs, or as given.
    explicit PaintedButton(const QString& label, QWidget* parent = nullptr, int lookMs = kLookMs,
        QEasingCurve lookCurve = QEasingCurve(QEasingCurve::Linear));

    // 0 = the unchecked look, 1 = the checked look, in between while it glides.
    qreal look() const;
    const FocusRing& focusRing() const { return *focusRing_; }

protected:
    // A press leaves the check alone; only an exclusive group may take it away when
    // another of its buttons is checked.
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;
    // The check changed (by the owner of the value or by the button group): glides the
    // look towards its new end.
    virtual void checkedChanged(bool checked);
    // Restarts the look from 0 towards 1 (for a look whose two ends have just changed).
    void replayLook();

private:
    LookAnimation* look_;
    FocusRing* focusRing_;
};

}  // namespace vorka
