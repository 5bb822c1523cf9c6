#pragma once

#include "ui/theme/glass_card.h"

class QLabel;
class QPushButton;

namespace vorka {

class SectionLabel;

// The sidebar's last card: a line of invitation and the button that opens the feedback
// form as a full-window page over the host screen.
class FeedbackCard : public GlassCard {
    Q_OBJECT
public:
    explicit FeedbackCard(QWidget* parent = nullptr);

    QPushButton* rateButton() const { return rate_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void openForm();

    SectionLabel* title_;
    QLabel* text_;
    QPushButton* rate_;
};

}  // namespace vorka
