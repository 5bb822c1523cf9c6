#pragma once

#include "core/language.h"
#include "ui/theme/glass_card.h"
#include "ui/widgets/painted_button.h"

#include <QColor>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QToolButton;

namespace vorka {

class GlowLayer;
class GradientText;
class Pulse;
class QrCodeView;
class SectionLabel;

// A small rounded language label ("TR", "EN") that reports a press, also when selected.
// Its colours come from the theme's style sheet, which looks at the "selected" property;
// a change of selection glides from the colours shown to the new ones over 160 ms.
class LangPill : public PaintedButton {
    Q_OBJECT
    Q_PROPERTY(QColor fill MEMBER fill_)
    Q_PROPERTY(QColor border MEMBER border_)
    Q_PROPERTY(QColor ink MEMBER ink_)
public:
    explicit LangPill(const QString& label, QWidget* parent = nullptr);

    void setSelected(bool selected) { setChecked(selected); }
    bool isSelected() const { return isChecked(); }
    QString label() const { return text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkedChanged(bool checked) override;

private:
    struct Colors {
        QColor fill;
        QColor border;
        QColor ink;
    };
    static QFont labelFont();
    Colors shown() const;

    // Set by the style sheet for the current selection.
    QColor fill_;
    QColor border_;
    QColor ink_;
    Colors from_;  // what was shown when the selection last changed
};

// The logo image with the "desktop host" caption under it.
class LogoBanner : public QWidget {
    Q_OBJECT
public:
    explicit LogoBanner(QWidget* parent = nullptr);

    static QString caption();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QFont captionFont();

    QPixmap rendered_;
};

// The pairing code on its own blue-to-purple card, with a hint and a copy button. When
// the phone page's address is known, a QR code of that address with the code sits under
// them, so a phone joins by pointing its camera at the screen.
class PairingCard : public QWidget {
    Q_OBJECT
public:
    explicit PairingCard(QWidget* parent = nullptr);

    // Shows the code as given: the controller's placeholder before a code is known, and
    // an empty code as empty. The copy button and the QR code are offered only for a real code.
    void setCode(const QString& code);
    QString code() const;
    // The phone page's address (a checked setting); empty shows no QR code.
    void setPhonePage(const QUrl& page);
    QAbstractButton* copyButton() const;
    // The QR code of the address a phone opens; hidden while there is nothing to offer.
    QrCodeView* qrCode() const { return qr_; }

    // Fades the glow around the card with it (entrance animations).
    Q_INVOKABLE void setShadowOpacity(qreal opacity);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool hasCode() const;
    void retranslate();
    void copyCode();
    void refreshQr();
    void refreshGlow();

    QUrl phonePage_;
    SectionLabel* title_;
    GradientText* code_;
    QLabel* hint_;
    QToolButton* copy_;
    QWidget* qrBlock_;
    QrCodeView* qr_;
    QLabel* qrCaption_;
    QLabel* qrNote_;
    GlowLayer* glow_;
    QPixmap face_;
};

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
