/*
 * Covers its parent with a dimmed sheet and centres a card on it that holds the question and its
 * buttons. The texts are chosen once, in the constructor, from the three flags. The buttons and
 * the Escape key only emit signals: the widget neither hides itself nor stops a job, so its owner
 * must act on the answer and remove it. The card is placed in resizeEvent, because its height
 * depends on how the text wraps.
 */
#include "ui/shell/close_confirmation.h"

#include "ui/theme/glass_card.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/section_label.h"
#include "ui/widgets/tab_order.h"
#include "ui/widgets/text_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace vorka {

namespace {

constexpr int kCardWidthPx = 460;
constexpr double kDimOpacity = 0.72;

// A filled button with an icon glyph and a label, in the theme's look.
QPushButton* glyphButton(const QString& icon, const QString& label, bool danger)
{
    auto* button = new QPushButton;
    button->setProperty("glyphButton", true);
    button->setProperty("live", danger);  // the red face
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(42);
    // The label is drawn by a child, so the button has no text of its own for assistive tools to
    // read.
    button->setAccessibleName(label);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    auto* glyph = new QLabel(iconText(icon));
    glyph->setFont(iconFont(18));
    auto* text = new QLabel(label);
    text->setFont(pixelFont(14, QFont::Bold));
    for (QLabel* part : {glyph, text}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTextColor(part, palette::white);
        row->addWidget(part);
    }
    // A push button works out its size from its own text and icon and ignores a layout inside it,
    // so the row's width is set as the minimum.
    button->setMinimumWidth(row->sizeHint().width());
    return button;
}

}  // namespace

CloseConfirmation::CloseConfirmation(bool recording, bool live, bool canKeepRunning, QWidget* parent)
    : QWidget(parent)
    , card_(new GlassCard(QMargins(22, 18, 22, 20), true, this))
    , title_(new SectionLabel(QString(), QStringLiteral("warning_amber_rounded")))
    , body_(new QLabel)
    , stop_(glyphButton(QStringLiteral("stop_rounded"), tr("Durdur ve kapat"), true))
    , keepRunning_(new QPushButton(tr("Arka planda calistir")))
    , cancel_(new QPushButton(tr("Vazgec")))
{
    // Only a translucent fill is painted, so the screen below must stay visible through it.
    setAttribute(Qt::WA_NoSystemBackground);
    // The last branch takes "not recording" to mean live, so the caller must pass at least one of
    // the two as true.
    if (recording && live)
        title_->setLabel(tr("Kayit ve canli yayin suruyor"));
    else if (recording)
        title_->setLabel(tr("Kayit suruyor"));
    else
        title_->setLabel(tr("Canli yayin suruyor"));

    QStringList sentences;
    if (recording)
        sentences << tr("Kapatirsan kayit durdurulur; dosyasi saklanir.");
    if (live)
        sentences << tr("Kapatirsan canli yayin biter.");
    if (canKeepRunning)
        sentences << tr("Arka planda calisirsa kisayollar ve tepsi simgesi calismaya devam eder.");
    // For a recording alone with the tray available, this gives the first and third sentences with
    // one space between them.
    body_->setText(sentences.join(QLatin1Char(' ')));
    body_->setWordWrap(true);
    body_->setFont(pixelFont(14));
    setTextColor(body_, palette::white70);

    card_->body()->addWidget(title_);
    card_->body()->addSpacing(10);
    card_->body()->addWidget(body_);
    card_->body()->addSpacing(18);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    buttons->addWidget(keepRunning_);
    buttons->addWidget(stop_);
    card_->body()->addLayout(buttons);
    for (QPushButton* quiet : {keepRunning_, cancel_}) {
        quiet->setProperty("outlined", true);
        quiet->setCursor(Qt::PointingHandCursor);
    }
    // The button exists in either case, so the layout, the tab chain and the connections need no
    // special case; hidden, it takes no room and Tab skips it.
    keepRunning_->setVisible(canKeepRunning);
    // Cancelling comes first for the keyboard and stopping last.
    setTabOrderChain({cancel_, keepRunning_, stop_});

    connect(stop_, &QPushButton::clicked, this, &CloseConfirmation::stopAndClose);
    connect(keepRunning_, &QPushButton::clicked, this, &CloseConfirmation::keepRunning);
    connect(cancel_, &QPushButton::clicked, this, &CloseConfirmation::cancelled);
    // Lets the sheet itself hold the focus, so Escape works before a button has been chosen.
    setFocusPolicy(Qt::StrongFocus);
}

QString CloseConfirmation::title() const
{
    return title_->shownText();
}

void CloseConfirmation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette::withOpacity(palette::night, kDimOpacity));
}

void CloseConfirmation::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At least 32 pixels are left over in a narrow window: a width of 1000 gives a card of 460 at
    // x 270, a width of 400 gives 368 at x 16.
    const int width = qMin(kCardWidthPx, this->width() - 32);
    // A layout without wrapping content reports no height for a width, and then the size hint is
    // used. A narrower card wraps the body into more lines and grows taller.
    const int height = card_->heightForWidth(width) > 0 ? card_->heightForWidth(width) : card_->sizeHint().height();
    card_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void CloseConfirmation::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit cancelled();
        // Returning here keeps Escape from the base class, which would pass it on to the parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vorka
