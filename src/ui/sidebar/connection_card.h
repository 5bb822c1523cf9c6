#pragma once

#include "ui/theme/glass_card.h"

class QLabel;

namespace vorka {

class Pulse;
class SectionLabel;

// The link status: a pulsing dot coloured by the link state and the status line. The
// dot's "link" property ("connected", "paired" or "idle") picks its colour in the theme's
// style sheet: green while the peer connection is connected, amber once a phone has
// joined, otherwise white at 30 %.
class ConnectionCard : public GlassCard {
    Q_OBJECT
public:
    explicit ConnectionCard(QWidget* parent = nullptr);

    void setState(bool live, bool phonePaired, const QString& status);
    Pulse* pulse() const { return pulse_; }
    QString statusText() const;

    static QString linkLook(bool live, bool phonePaired);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    SectionLabel* title_;
    Pulse* pulse_;
    QLabel* status_;
};

}  // namespace vorka
