#pragma once

#include <QPixmap>
#include <QUrl>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QToolButton;

namespace vorka {

class GlowLayer;
class GradientText;
class QrCodeView;
class SectionLabel;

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

}  // namespace vorka
