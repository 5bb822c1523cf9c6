#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace vorka {

// The entrance of a card: on its first show the card fades in while sliding up 18 pixels
// into place, over (520 + delay) ms with an ease-out cubic curve. The wrapper holds the
// card's place in the layout (its size hints are the card's); the card itself is drawn as
// a sibling laid over that place, so its shadows and its slide are not cut at the
// wrapper's edges. Later rebuilds or resizes do not replay the entrance.
class AnimIn : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the child.
    AnimIn(QWidget* child, int delayMs, QWidget* parent = nullptr);
    ~AnimIn() override;

    QWidget* child() const { return child_; }
    // Runs the entrance again from the start.
    void replay();
    // The entrance's value: 0 before it starts, 1 once the card is in place.
    double progress() const { return progress_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    static constexpr int kBaseDurationMs = 520;
    static constexpr int kSlidePx = 18;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void adoptChild();
    void placeChild();
    void apply(double v);
    void finish();

    QPointer<QWidget> child_;
    int delayMs_;
    double progress_ = 0;
    bool played_ = false;
    QVariantAnimation tween_;
};

}  // namespace vorka
