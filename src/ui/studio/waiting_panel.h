#pragma once

#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QGraphicsOpacityEffect;

namespace vorka {

class GlassCard;

// The card the stage shows while no camera picture is there: waiting for the phone, or
// negotiating once it has paired. It fades in while rising 18 pixels each time it
// appears; text changes while shown do not replay that.
class WaitingPanel : public QWidget {
    Q_OBJECT
public:
    explicit WaitingPanel(QWidget* parent = nullptr);

    void setPhonePaired(bool paired);

    QString titleText() const;
    QString hintText() const;
    QString iconName() const;
    GlassCard* card() const { return card_; }
    // The entrance's progress, 0 to 1.
    qreal entrance() const { return entrance_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void retranslate();
    void placeCard();
    void setEntrance(qreal value);

    bool paired_ = false;
    GlassCard* card_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* hint_;
    QGraphicsOpacityEffect* fade_ = nullptr;
    QVariantAnimation entranceAnimation_;
    qreal entrance_ = 1;
    bool entered_ = false;
};

}  // namespace vorka
