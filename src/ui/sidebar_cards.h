#pragma once

#include "core/language.h"
#include "ui/theme/glass_card.h"

#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QToolButton;

namespace vorka {

class GlowLayer;
class GradientText;
class Pulse;
class SectionLabel;

// A small rounded language label ("TR", "EN") that reports a tap, also when selected.
class LangPill : public QWidget {
    Q_OBJECT
public:
    explicit LangPill(QString label, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QString label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static QFont labelFont();

    QString label_;
    bool selected_ = false;
    bool pressed_ = false;
    double shown_ = 0;  // 0 = unselected look, 1 = selected look
    QVariantAnimation fade_;
};

// The logo image with the "desktop host" caption under it.
class LogoBanner : public QWidget {
    Q_OBJECT
public:
    explicit LogoBanner(QWidget* parent = nullptr);

    void setLanguage(Language language);
    static QString caption(Language language);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QFont captionFont();

    Language language_ = Language::tr;
    QPixmap rendered_;
};

// The pairing code on its own blue-to-purple card, with a hint and a copy button.
class PairingCard : public QWidget {
    Q_OBJECT
public:
    explicit PairingCard(QWidget* parent = nullptr);

    // An empty code shows (and copies) the placeholder "------".
    void setCode(const QString& code);
    QString code() const;
    void setLanguage(Language language);
    QAbstractButton* copyButton() const;

    // Fades the glow around the card with it (entrance animations).
    Q_INVOKABLE void setShadowOpacity(qreal opacity);

    static constexpr const char* kNoCode = "------";

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void copyCode();
    void refreshGlow();

    SectionLabel* title_;
    GradientText* code_;
    QLabel* hint_;
    QToolButton* copy_;
    GlowLayer* glow_;
    QPixmap face_;
};

// The link status: a pulsing dot coloured by the link state and the status line.
class ConnectionCard : public GlassCard {
    Q_OBJECT
public:
    explicit ConnectionCard(QWidget* parent = nullptr);

    void setState(bool live, bool phonePaired, const QString& status);
    void setLanguage(Language language);
    Pulse* pulse() const { return pulse_; }
    QString statusText() const;

    // Green while the peer connection is connected, amber once a phone has joined,
    // otherwise white at 30 %.
    static QRgb dotColor(bool live, bool phonePaired);

private:
    SectionLabel* title_;
    Pulse* pulse_;
    QLabel* status_;
};

}  // namespace vorka
