/*
 * Shows a centred card whose icon and title follow the pairing state, and plays its entrance.
 * setEntrance is the single point through which progress reaches the card's opacity, shadow and
 * position, whether the animation calls it or showEvent does. placeCard derives the position from
 * the panel size, the card's size hint and entrance_, so resizing or new text in mid-entrance
 * keeps the progress.
 */
#include "ui/studio/waiting_panel.h"

#include "ui/theme/animation.h"
#include "ui/theme/glass_card.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>

namespace vorka {

namespace {

constexpr int kEntranceMs = 800;
constexpr qreal kRise = 18;

QLabel* makeLabel(QWidget* parent, const QFont& font, QRgb color)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, palette::color(color));
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

WaitingPanel::WaitingPanel(QWidget* parent)
    : QWidget(parent)
    , card_(new GlassCard(QMargins(36, 28, 36, 28), true, this))
{
    // Covers the card too, so a press on it reaches the stage beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont titleFont = font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Bold);
    QFont hintFont = font();
    hintFont.setPixelSize(13);
    icon_ = makeLabel(card_, iconFont(48), palette::cyan);
    title_ = makeLabel(card_, titleFont, palette::white);
    hint_ = makeLabel(card_, hintFont, palette::white60);
    card_->body()->addWidget(icon_);
    card_->body()->addSpacing(12);
    card_->body()->addWidget(title_);
    card_->body()->addSpacing(6);
    card_->body()->addWidget(hint_);

    entranceAnimation_.setStartValue(0.0);
    entranceAnimation_.setEndValue(1.0);
    entranceAnimation_.setEasingCurve(easeOutCubic());
    connect(&entranceAnimation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& v) { setEntrance(v.toReal()); });
    // Comes last because it fills all three labels.
    retranslate();
}

void WaitingPanel::setPhonePaired(bool paired)
{
    if (paired == paired_)
        return;
    paired_ = paired;
    retranslate();
}

void WaitingPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QString WaitingPanel::titleText() const
{
    return paired_ ? tr("Baglanti kuruluyor...") : tr("Telefon bekleniyor");
}

QString WaitingPanel::hintText() const
{
    return tr("Eslestirme kodunu VORKA Mobile uygulamasina gir");
}

QString WaitingPanel::iconName() const
{
    return paired_ ? QStringLiteral("autorenew") : QStringLiteral("phone_iphone_rounded");
}

void WaitingPanel::retranslate()
{
    icon_->setText(iconText(iconName()));
    title_->setText(titleText());
    hint_->setText(hintText());
    // New text changes the card's size, so it has to be centred again.
    placeCard();
}

void WaitingPanel::placeCard()
{
    card_->adjustSize();
    // Bounded by the panel, so the card never grows larger than it.
    const QSize s = card_->sizeHint().boundedTo(size());
    const qreal shift = (1 - entrance_) * kRise;
    // Example: a 300 x 180 card in a 600 x 400 panel at entrance 0.5 is shifted by 9 and lands at
    // (150, 119).
    card_->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2 + qRound(shift)), s));
}

void WaitingPanel::setEntrance(qreal value)
{
    entrance_ = value;
    // Null when the entrance is skipped or has settled.
    if (fade_)
        fade_->setOpacity(value);
    card_->setShadowOpacity(value);
    placeCard();
    if (value >= 1 && fade_) {
        card_->setGraphicsEffect(nullptr);  // deletes the effect: no offscreen pass once settled
        // The effect is gone, so the pointer must not outlive it.
        fade_ = nullptr;
    }
}

void WaitingPanel::resizeEvent(QResizeEvent* event)
{
    placeCard();
    QWidget::resizeEvent(event);
}

void WaitingPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, do not replay the entrance.
    if (event->spontaneous() || entered_)
        return;
    entered_ = true;
    const int duration = scaledDurationMs(kEntranceMs);
    // With animations off the card goes straight to its final state.
    if (duration <= 0) {
        setEntrance(1);
        return;
    }
    fade_ = new QGraphicsOpacityEffect(card_);
    // Replaces, and so deletes, an effect left over from an entrance that hiding cut short.
    card_->setGraphicsEffect(fade_);
    // Applied before the start so that the card is not first painted at full opacity.
    setEntrance(0);
    entranceAnimation_.setDuration(duration);
    entranceAnimation_.start();
}

void WaitingPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        entered_ = false;  // the next appearance plays the entrance again
        entranceAnimation_.stop();
    }
}

}  // namespace vorka
