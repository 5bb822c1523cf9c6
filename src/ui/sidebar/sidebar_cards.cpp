/*
 * Draws and updates the sidebar's smaller parts: a language pill, the logo with its caption, the
 * pairing code card and the link status card. None of them watches the session; values come in
 * through constructors and setters. The logo and the pairing card paint from a cached pixmap that
 * a resize empties, while the pill works out its blended colours on each paint. On a language
 * change the logo drops its picture, because the caption is drawn into it, and the two cards set
 * their texts again.
 */
#include "ui/sidebar/sidebar_cards.h"

#include "core/phone_page_url.h"
#include "host/host_shell_state.h"
#include "ui/theme/cached_picture.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/section_label.h"
#include "ui/theme/shadow.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/glow_layer.h"
#include "ui/widgets/gradient_text.h"
#include "ui/widgets/pulse.h"
#include "ui/widgets/qr_code_view.h"
#include "ui/widgets/text_style.h"

#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace vorka {

using palette::mix;

// ---------------------------------------------------------------------------------------
// LangPill

namespace {
constexpr int kPillPadX = 12;
constexpr int kPillPadY = 5;
constexpr int kPillFadeMs = 160;
}  // namespace

LangPill::LangPill(const QString& label, QWidget* parent)
    : PaintedButton(label, parent, kPillFadeMs, QEasingCurve(QEasingCurve::InOutQuad))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProperty("selected", false);
    replayLook();  // the look rests at 1: the colours the style sheet gives
    connect(this, &QAbstractButton::clicked, this, &LangPill::tapped);
}

// Used for both measuring and painting; if the two differed, the label would no longer fit the
// size that sizeHint() asks for.
QFont LangPill::labelFont()
{
    QFont font = pixelFont(12, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    return font;
}

// A label 24 px wide in a font 15 px high gives 24 + 2 x 12 = 48 by 15 + 2 x 5 = 25.
QSize LangPill::sizeHint() const
{
    const QFontMetrics fm(labelFont());
    return {fm.horizontalAdvance(text()) + 2 * kPillPadX, fm.height() + 2 * kPillPadY};
}

// The colours on screen at this moment: from_ at the start of a fade, the current targets once
// look() has reached 1.
LangPill::Colors LangPill::shown() const
{
    return {mix(from_.fill, fill_, look()), mix(from_.border, border_, look()), mix(from_.ink, ink_, look())};
}

void LangPill::checkedChanged(bool checked)
{
    // The colours on screen have to be saved before the property and the fade change them. A pill
    // switched halfway through a fade then goes on from its half-blended colours instead of
    // jumping.
    from_ = shown();
    setLookProperty(this, "selected", checked);
    replayLook();
}

void LangPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border's centre line in the middle of the outermost
    // pixels, so the whole border lies inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    const Colors colors = shown();
    p.setPen(QPen(colors.border, 1));
    p.setBrush(colors.fill);
    p.drawRoundedRect(box, radius, radius);
    p.setFont(labelFont());
    p.setPen(colors.ink);
    // Letter spacing trails the last letter; shift back by half of it to look centred.
    p.drawText(QRectF(rect()).translated(0.5, 0), Qt::AlignCenter, text());
    // The ring sits 2 px further in and its radius is 2 px smaller, which keeps it parallel to the
    // pill's round ends.
    focusRing().paint(p, box.adjusted(2, 2, -2, -2), radius - 2);
}

// ---------------------------------------------------------------------------------------
// LogoBanner

namespace {
constexpr int kBannerHeight = 74;
constexpr int kBannerRadius = 14;
constexpr int kCaptionGap = 8;

const QString& bannerPath()
{
    static const QString path = [] {
        // The resources must be registered before the path is opened. Both readers of the picture
        // get the path from here, so neither can come too early, and the static makes it happen
        // once.
        registerResources();
        return QStringLiteral(":/images/logo_banner.png");
    }();
    return path;
}

// Read from the file's header: the decoded picture (1.4 MB) is only needed while the
// banner is rendered.
QSize bannerImageSize()
{
    static const QSize size = QImageReader(bannerPath()).size();
    return size;
}
}  // namespace

LogoBanner::LogoBanner(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // The height stays at the hint, picture plus caption, while the width may follow the column.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString LogoBanner::caption()
{
    return tr("MASAUSTU  SUNUCU");
}

QFont LogoBanner::captionFont()
{
    QFont font = pixelFont(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3.0);
    return font;
}

void LogoBanner::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The caption is part of the cached picture, so new text needs a new rendering; update()
        // alone would draw the old one again.
        rendered_ = QPixmap();
        update();
    }
    QWidget::changeEvent(event);
}

QSize LogoBanner::sizeHint() const
{
    const int height = kBannerHeight + kCaptionGap + QFontMetrics(captionFont()).height();
    const QSize image = bannerImageSize();
    // Multiplying first keeps the integer division accurate: a 600 by 200 image gives 74 x 600 /
    // 200 = 222. The qMax() keeps the divisor above zero when the image has no usable height.
    return {kBannerHeight * image.width() / qMax(1, image.height()), height};
}

// The width may go well below the hint, since paintEvent() crops the picture to the frame; the
// height may not.
QSize LogoBanner::minimumSizeHint() const
{
    return {kBannerHeight, sizeHint().height()};
}

void LogoBanner::resizeEvent(QResizeEvent* event)
{
    rendered_ = QPixmap();
    QWidget::resizeEvent(event);
}

void LogoBanner::paintEvent(QPaintEvent*)
{
    const qreal dpr = devicePixelRatioF();
    if (!cacheFits(rendered_, dpr)) {
        // The pixmap is sized in device pixels: a 200 by 100 widget at a ratio of 1.5 gets 300 by
        // 150. Setting the ratio next lets the painter go on working in widget coordinates.
        rendered_ = QPixmap((QSizeF(size()) * dpr).toSize());
        rendered_.setDevicePixelRatio(dpr);
        // A new QPixmap holds undefined content, and the caption area and the cut corners are
        // never painted over.
        rendered_.fill(Qt::transparent);
        // This painter ends with the block, before the pixmap is drawn to the widget below.
        QPainter p(&rendered_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF frame(0, 0, width(), kBannerHeight);
        // The full image is decoded only for this rendering and released at the end of the block.
        // If it cannot be loaded, the caption is still drawn.
        const QImage image(bannerPath());
        if (!image.isNull()) {
            // Cover the frame, keeping the image's left edge and its vertical middle.
            const qreal scale = qMax(frame.width() / image.width(), frame.height() / image.height());
            // For a 600 by 200 image in a 300 by 74 frame the scales are 0.5 and 0.37; the larger
            // one gives 300 by 100. Drawn from y = (74 - 100) / 2 = -13, it loses 13 px at the top
            // and at the bottom to the clip.
            const QSizeF shown = QSizeF(image.size()) * scale;
            // Scaled straight to device pixels, so that the drawing below hardly has to resample
            // it. The proportions are already in the target size, which is why the aspect mode can
            // be ignored.
            const QImage scaled = image.scaled((shown * dpr).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QPainterPath clip;
            clip.addRoundedRect(frame, kBannerRadius, kBannerRadius);
            p.setClipPath(clip);
            p.drawImage(QRectF(QPointF(0, (frame.height() - shown.height()) / 2), shown), scaled);
            // The caption lies below the frame and would be cut away if the clip stayed on.
            p.setClipping(false);
        }
        p.setFont(captionFont());
        p.setPen(palette::color(palette::white38));
        const QRectF captionBox(2, kBannerHeight + kCaptionGap, width() - 2, height() - kBannerHeight - kCaptionGap);
        p.drawText(captionBox, Qt::AlignLeft | Qt::AlignTop, caption());
    }
    QPainter p(this);
    p.drawPixmap(0, 0, rendered_);
}

// ---------------------------------------------------------------------------------------
// PairingCard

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
    // Until setCode() replaces it, this text makes hasCode() false.
    code_->setText(HostShellState::noCode());
    column->addWidget(code_);
    column->addSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(materialIconLabel(QStringLiteral("info_outline"), 14, palette::white54));
    hint_->setWordWrap(true);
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
    // Aligning the view keeps the layout from stretching it to the full width of the block.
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
    qrBlock_->setVisible(false);
    column->addWidget(qrBlock_);

    // Matches the placeholder set above; from here on only setCode() changes it.
    copy_->setEnabled(false);
    connect(copy_, &QToolButton::clicked, this, &PairingCard::copyCode);
    // The labels were created empty and get their first texts here, once they all exist.
    retranslate();
}

void PairingCard::setCode(const QString& code)
{
    // The label doubles as the stored code, so comparing with it is enough to skip a repeated
    // value and the QR work that would follow.
    if (code == code_->text())
        return;
    code_->setText(code);
    copy_->setEnabled(hasCode());
    refreshQr();
}

bool PairingCard::hasCode() const
{
    return !code_->text().isEmpty() && code_->text() != HostShellState::noCode();
}

// May come before or after the first code; the QR block appears with whichever of the two arrives
// last.
void PairingCard::setPhonePage(const QUrl& page)
{
    if (page == phonePage_)
        return;
    phonePage_ = page;
    refreshQr();
}

void PairingCard::refreshQr()
{
    // Both halves are needed: an address without a real code, or a code without an address, hides
    // the block and leaves the QR view's text as it was.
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
    // Reuses the caption just translated, so this line has to stay below it.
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

void PairingCard::refreshGlow()
{
    // The glow goes to its own layer as a finished image with its origin, so fading it through
    // setShadowOpacity() needs no new rendering.
    const ShadowImage glow = renderBoxShadow(size(), kCardRadius, kPairGlow, devicePixelRatioF());
    glow_->setGlow(QPixmap::fromImage(glow.image), glow.origin);
}

void PairingCard::resizeEvent(QResizeEvent* event)
{
    // The old face has the old size, and the check in paintEvent() is not told the card's size;
    // emptying it here forces a new one.
    face_ = QPixmap();
    refreshGlow();
    QWidget::resizeEvent(event);
}

void PairingCard::paintEvent(QPaintEvent*)
{
    const qreal dpr = devicePixelRatioF();
    // Other repaints just copy the stored face; the gradient and border are drawn again only when
    // the cache is empty or does not suit the pixel ratio.
    if (!cacheFits(face_, dpr)) {
        const auto fill = [](const QRectF& box) -> QBrush {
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

// ---------------------------------------------------------------------------------------
// ConnectionCard

ConnectionCard::ConnectionCard(QWidget* parent)
    : GlassCard(QMargins(16, 14, 16, 16), false, parent)
    , title_(new SectionLabel(QString(), QStringLiteral("podcasts_rounded")))
    , pulse_(new Pulse)
    , status_(new QLabel)
{
    body()->addWidget(title_);
    body()->addSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(pulse_, 0, Qt::AlignVCenter);
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(pixelFont(13));
    setTextColor(status_, palette::white);
    row->addWidget(status_, 1);
    body()->addLayout(row);
    retranslate();
    // Gives the pulse its idle look before the owner reports any state.
    setState(false, false, QString());
}

// A live link outranks pairing: with both flags set the result is "connected", and "paired"
// appears only while the link is not live.
QString ConnectionCard::linkLook(bool live, bool phonePaired)
{
    if (live)
        return QStringLiteral("connected");
    if (phonePaired)
        return QStringLiteral("paired");
    return QStringLiteral("idle");
}

// The status arrives as finished text and is shown as given; it does not affect the pulse, which
// depends on the two flags alone.
void ConnectionCard::setState(bool live, bool phonePaired, const QString& status)
{
    setLookProperty(pulse_, "link", linkLook(live, phonePaired));
    if (status != status_->text())
        status_->setText(status);
}

QString ConnectionCard::statusText() const
{
    return status_->text();
}

void ConnectionCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    GlassCard::changeEvent(event);
}

// Only the title is translated here. The status belongs to the caller, who has to pass it again in
// the new language.
void ConnectionCard::retranslate()
{
    title_->setLabel(tr("Baglanti"));
}

}  // namespace vorka
