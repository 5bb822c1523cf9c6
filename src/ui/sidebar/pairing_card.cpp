/*
 * Shows a pairing code on a gradient card and, when a phone page address is also known, a QR code
 * that joins the two. The code label's text is the card's only copy of the code: setCode() writes
 * it, and the copy button, the QR code and the getter read it back. Both setters end in
 * refreshQr(), which looks at address and code together, so they may be called in either order.
 * The card face is kept as a pixmap between paints, while the glow is rendered on resize and
 * handed to a layer of its own.
 */
#include "ui/sidebar/pairing_card.h"

#include "core/phone_page_url.h"
#include "host/host_shell_state.h"
#include "ui/theme/cached_picture.h"
#include "ui/theme/glass_card.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/section_label.h"
#include "ui/theme/shadow_image.h"
#include "ui/widgets/glow_layer.h"
#include "ui/widgets/gradient_text.h"
#include "ui/widgets/qr_code_view.h"
#include "ui/widgets/text_style.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace vorka {

namespace {
constexpr int kCardRadius = 18;
const QRgb kPairTop = palette::pairingTop;
const QRgb kPairBottom = palette::pairingBottom;
const QRgb kPairBorder = palette::pairingBorder;
const BoxShadow kPairGlow {palette::color(palette::pairingGlow), QPointF(0, 6), 22, -4};
}  // namespace

PairingCard::PairingCard(QWidget* parent)
    : QWidget(parent)
    , title_(new SectionLabel(QString(), QStringLiteral("key_rounded")))
    , code_(new GradientText)
    , hint_(new QLabel)
    , copy_(new QToolButton)
    , qrBlock_(new QWidget)
    , qr_(new QrCodeView)
    , qrCaption_(new QLabel)
    , qrNote_(new QLabel)
    , glow_(new GlowLayer(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(0);
    column->addWidget(title_);
    column->addSpacing(12);

    QFont codeFont;
    codeFont.setPixelSize(40);
    codeFont.setWeight(QFont::Black);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    code_->setTextFont(codeFont);
    // The placeholder counts as no code, so hasCode() stays false until setCode() brings some
    // other text that is not empty.
    code_->setText(HostShellState::noCode());
    column->addWidget(code_);
    column->addSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(materialIconLabel(QStringLiteral("info_outline"), 14, palette::white54));
    hint_->setWordWrap(true);
    // Plain text keeps Qt from reading markup into a translated string.
    hint_->setTextFormat(Qt::PlainText);
    hint_->setFont(pixelFont(12));
    setTextColor(hint_, palette::white60);
    row->addWidget(hint_, 1);
    copy_->setProperty("iconButton", true);
    copy_->setText(iconText(QStringLiteral("content_copy_rounded")));
    copy_->setFont(iconFont(18));
    copy_->setCursor(Qt::PointingHandCursor);
    copy_->setAutoRaise(true);
    row->addWidget(copy_);
    column->addLayout(row);

    // The QR block keeps its gap inside itself, so the card without it is as it always was.
    auto* qrColumn = new QVBoxLayout(qrBlock_);
    qrColumn->setContentsMargins(0, 16, 0, 2);
    qrColumn->setSpacing(0);
    qrColumn->addWidget(qr_, 0, Qt::AlignHCenter);
    qrColumn->addSpacing(10);
    auto* captionRow = new QHBoxLayout;
    captionRow->setSpacing(6);
    captionRow->addStretch(1);
    captionRow->addWidget(materialIconLabel(QStringLiteral("smartphone"), 16, palette::cyan));
    qrCaption_->setTextFormat(Qt::PlainText);
    qrCaption_->setFont(pixelFont(13, QFont::DemiBold));
    setTextColor(qrCaption_, palette::white);
    captionRow->addWidget(qrCaption_);
    captionRow->addStretch(1);
    qrColumn->addLayout(captionRow);
    qrColumn->addSpacing(2);
    qrNote_->setWordWrap(true);
    qrNote_->setTextFormat(Qt::PlainText);
    qrNote_->setAlignment(Qt::AlignHCenter);
    qrNote_->setFont(pixelFont(12));
    setTextColor(qrNote_, palette::white60);
    qrColumn->addWidget(qrNote_);
    // Hidden until refreshQr() finds both an address and a code. A hidden widget takes no room in
    // the layout.
    qrBlock_->setVisible(false);
    column->addWidget(qrBlock_);

    // The placeholder must not be copied; setCode() enables the button when a real code arrives.
    copy_->setEnabled(false);
    connect(copy_, &QToolButton::clicked, this, &PairingCard::copyCode);
    retranslate();
}

void PairingCard::setCode(const QString& code)
{
    if (code == code_->text())
        return;
    // The label has to change first, because hasCode() and refreshQr() both read the code back
    // from it.
    code_->setText(code);
    copy_->setEnabled(hasCode());
    refreshQr();
}

bool PairingCard::hasCode() const
{
    return !code_->text().isEmpty() && code_->text() != HostShellState::noCode();
}

void PairingCard::setPhonePage(const QUrl& page)
{
    if (page == phonePage_)
        return;
    phonePage_ = page;
    refreshQr();
}

// The QR text is rewritten only when it will be shown. If the code goes back to the placeholder,
// the block hides and the view keeps its last address until a real code replaces it.
void PairingCard::refreshQr()
{
    const bool offered = !phonePage_.isEmpty() && hasCode();
    if (offered)
        qr_->setText(phonePairingUrl(phonePage_, code_->text()));
    qrBlock_->setVisible(offered);
}

QString PairingCard::code() const
{
    return code_->text();
}

void PairingCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void PairingCard::retranslate()
{
    title_->setLabel(tr("Eslestirme kodu"));
    hint_->setText(tr("Bu kodu VORKA Mobile uygulamasinda gir."));
    const QString copy = tr("Kopyala");
    copy_->setToolTip(copy);
    copy_->setAccessibleName(copy);
    qrCaption_->setText(tr("Telefonla okut"));
    qrNote_->setText(tr("Kod kendiliginden girilir."));
    // Taken from the caption, so it must come after the caption has its new text.
    qr_->setAccessibleName(qrCaption_->text());
}

QAbstractButton* PairingCard::copyButton() const
{
    return copy_;
}

void PairingCard::copyCode()
{
    QGuiApplication::clipboard()->setText(code_->text());
}

void PairingCard::setShadowOpacity(qreal opacity)
{
    glow_->setOpacity(opacity);
}

// Renders for the card's current size and pixel ratio, so it has to run again after each resize.
void PairingCard::refreshGlow()
{
    const ShadowImage glow = renderBoxShadow(size(), kCardRadius, kPairGlow, devicePixelRatioF());
    glow_->setGlow(QPixmap::fromImage(glow.image), glow.origin);
}

void PairingCard::resizeEvent(QResizeEvent* event)
{
    // cacheFits() is given the pixmap and the pixel ratio but not the card's size, so a resize
    // must empty the cache itself.
    face_ = QPixmap();
    refreshGlow();
    QWidget::resizeEvent(event);
}

void PairingCard::paintEvent(QPaintEvent*)
{
    const qreal dpr = devicePixelRatioF();
    if (!cacheFits(face_, dpr)) {
        const auto fill = [](const QRectF& box) -> QBrush {
            // The gradient runs from corner to corner, so its angle follows the card's shape: on a
            // 300 by 200 box it goes from (0, 0) to (300, 200).
            QLinearGradient gradient(box.topLeft(), box.bottomRight());
            gradient.setColorAt(0, palette::color(kPairTop));
            gradient.setColorAt(1, palette::color(kPairBottom));
            return gradient;
        };
        face_ = renderCardFace(size(), kCardRadius, fill, palette::color(kPairBorder), dpr);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, face_);
}

}  // namespace vorka
