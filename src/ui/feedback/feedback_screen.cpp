/*
 * Builds the feedback form in code and sends what the user entered as one request. submit() checks
 * the comment, turns the sending state on and starts the coroutine send(), which waits for
 * postFeedback() and hands the outcome to finishSend() as a text, where an empty text means
 * success. sending_ keeps a second request from starting while one runs. The coroutine holds the
 * screen only through a QPointer, so the page may be deleted while its request is still under way.
 */
#include "ui/feedback/feedback_screen.h"

#include "core/settings.h"
#include "link/server_tls.h"
#include "ui/theme/aurora_background.h"
#include "ui/theme/glass_card.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/section_label.h"
#include "ui/widgets/text_style.h"
#include "ui/widgets/toast.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace vorka {

namespace {

constexpr int kColumnMaxWidthPx = 760;
constexpr int kStarPx = 40;
constexpr int kSpinnerPx = 18;
// sendIcon() turns the circle by 30 degrees a step, so a full turn takes 12 ticks, about 480 ms.
constexpr int kSpinnerTickMs = 40;
constexpr int kCommentMinLines = 5;
constexpr int kCommentMaxLines = 8;

// A caption over a form field.
QWidget* labelled(QLabel* caption, QWidget* field)
{
    // The box starts without a parent and is adopted when the caller adds it to the form; the
    // column layout in turn makes caption and field its children.
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    caption->setFont(pixelFont(12, QFont::DemiBold));
    setTextColor(caption, palette::white60);
    column->addWidget(caption);
    column->addWidget(field);
    return box;
}

// The send button's icon: the send glyph, or one frame of the spinning progress circle.
QIcon sendIcon(bool spinning, int step, qreal dpr)
{
    // The pixmap is allocated in device pixels but painted in logical ones: at a ratio of 2 it
    // holds 36 x 36 pixels, while the drawing below still works in 18 x 18.
    QPixmap pixmap(QSize(kSpinnerPx, kSpinnerPx) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (spinning) {
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        // Insetting by 2 leaves a 14 x 14 circle, so the outer half of the 2 px pen stays inside
        // the pixmap instead of being cut at its edge.
        const QRectF ring(2, 2, kSpinnerPx - 4, kSpinnerPx - 4);
        // Qt counts arcs in 1/16 degree, counter-clockwise: turning clockwise means falling angles.
        p.drawArc(ring, -step * 30 * 16, 270 * 16);
    } else {
        p.setFont(iconFont(kSpinnerPx));
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, kSpinnerPx, kSpinnerPx), Qt::AlignCenter, iconText(QStringLiteral("send_rounded")));
    }
    p.end();
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    // The button is disabled while sending, and Qt would derive a greyed picture for that mode;
    // giving it the same pixmap keeps the spinner white.
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

}  // namespace

FeedbackScreen::Options FeedbackScreen::optionsFor(const Settings& settings)
{
    Options options {QUrl(settings.feedbackUrl()), kFeedbackHeadLimitMs, kFeedbackConnectLimitMs};
    // With serverTls off, tls stays empty, which leaves the certificate check to Qt's default
    // configuration.
    if (settings.serverTls)
        options.tls = serverTlsConfiguration(settings.tlsCaFile);
    return options;
}

// Siblings stack in the order they are created, so background_ comes before scroll_ and stays
// beneath it. The widgets made here without a parent get one when a layout takes them in.
FeedbackScreen::FeedbackScreen(QString app, Options options, QWidget* parent)
    : QWidget(parent)
    , app_(std::move(app))
    , options_(std::move(options))
    , background_(new AuroraBackground(this))
    , scroll_(new QScrollArea(this))
    , back_(iconButton(QStringLiteral("arrow_back_rounded"), 24))
    , topic_(new QComboBox)
    , comment_(new QPlainTextEdit)
    , contact_(new QLineEdit)
    , send_(new QPushButton)
{
    setAutoFillBackground(true);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);

    // The column is centred both ways while it fits and scrolls when it does not.
    auto* content = new QWidget;
    content->setProperty("transparentContent", true);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto* centreRow = new QHBoxLayout;
    auto* column = new QWidget;
    column->setMaximumWidth(kColumnMaxWidthPx);
    // The side stretches have factor 0, so the column takes the width first and they share only
    // what is left beyond its maximum. With content 1000 px wide, the margins leave 952, the
    // column takes 760 and each side gets 96.
    centreRow->addStretch(0);
    centreRow->addWidget(column, 1);
    centreRow->addStretch(0);
    outer->addLayout(centreRow);
    outer->addStretch(1);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    back_->setToolTip(tr("Geri"));
    header->addWidget(back_);
    auto* title = new QLabel(tr("Geri bildirim"));
    title->setFont(pixelFont(26, QFont::Bold));
    setTextColor(title, palette::white);
    header->addWidget(title, 1);
    columnLayout->addLayout(header);

    auto* card = new GlassCard(QMargins(22, 20, 22, 22), true);
    QVBoxLayout* form = card->body();
    form->setSpacing(14);
    form->addWidget(new SectionLabel(tr("Deneyimini puanla"), QStringLiteral("star_rounded")));
    auto* starsRow = new QHBoxLayout;
    starsRow->setSpacing(2);
    starsRow->addStretch(1);
    // Stars count from 1 but the list from 0: star k sits at index k - 1, which setRating() and
    // star() rely on. Each click handler copies its own k, as the loop variable is gone by then.
    for (int k = 1; k <= 5; ++k) {
        QToolButton* star = iconButton(QStringLiteral("star_rounded"), kStarPx);
        star->setProperty("ratingStar", true);
        star->setAccessibleName(tr("%1 yildiz").arg(k));
        connect(star, &QToolButton::clicked, this, [this, k] { setRating(k); });
        stars_ << star;
        starsRow->addWidget(star);
    }
    starsRow->addStretch(1);
    form->addLayout(starsRow);

    topic_->setProperty("outlined", true);
    for (const FeedbackTopic& topic : feedbackTopics())
        topic_->addItem(
            QCoreApplication::translate("vorka::FeedbackTopics", topic.label), QString::fromLatin1(topic.wire));
    // activated fires only for a choice made by the user, not for setCurrentIndex(), so code that
    // moves the picker has to set category_ itself. An entry without a wire name leaves the former
    // category in place.
    connect(topic_, &QComboBox::activated, this, [this](int index) {
        const QString wire = topic_->itemData(index).toString();
        if (!wire.isEmpty())
            category_ = wire;
    });
    form->addWidget(labelled(new QLabel(tr("Konu")), topic_));

    comment_->setProperty("outlined", true);
    comment_->setTabChangesFocus(true);
    comment_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Five lines high at least, growing with the text up to eight, scrolling beyond.
    auto fitComment = [this] {
        // Polishing first applies the style's font and frame, which the measurements below depend
        // on.
        comment_->ensurePolished();
        // The layout of a QPlainTextEdit reports its document height in lines, not pixels. So 3
        // lines are raised to 5, 6 stay 6 and 12 are cut to 8, and only then is the count
        // multiplied by the line spacing.
        const int lines = qBound(kCommentMinLines, int(comment_->document()->size().height()), kCommentMaxLines);
        const int chrome = 2 * comment_->frameWidth() + int(2 * comment_->document()->documentMargin());
        comment_->setFixedHeight(lines * comment_->fontMetrics().lineSpacing() + chrome + 2);
    };
    connect(
        comment_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, fitComment);
    fitComment();
    form->addWidget(labelled(new QLabel(tr("Yorumun")), comment_));

    contact_->setProperty("outlined", true);
    contact_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    form->addWidget(labelled(new QLabel(tr("Iletisim (opsiyonel)")), contact_));

    send_->setProperty("filled", true);
    send_->setText(tr("Gonder"));
    send_->setIconSize(QSize(kSpinnerPx, kSpinnerPx));
    send_->setCursor(Qt::PointingHandCursor);
    connect(send_, &QPushButton::clicked, this, &FeedbackScreen::submit);
    form->addSpacing(4);
    form->addWidget(send_);
    columnLayout->addWidget(card);

    auto* note = new QLabel(tr("Geri bildirim VORKA sunucusuna iletilir."));
    note->setAlignment(Qt::AlignCenter);
    note->setFont(pixelFont(12));
    setTextColor(note, palette::white54);
    columnLayout->addWidget(note);
    scroll_->setWidget(content);

    // The timer is only set up here; setSending() starts and stops it.
    spinner_.setInterval(kSpinnerTickMs);
    connect(&spinner_, &QTimer::timeout, this, [this] {
        ++spinnerStep_;
        refreshSendIcon();
    });
    // The arrow is a child of the page and is still handling its click, so the page is deleted
    // later, from the event loop.
    connect(back_, &QToolButton::clicked, this, &QObject::deleteLater);
    setRating(5);
    refreshSendIcon();
}

void FeedbackScreen::resizeEvent(QResizeEvent* event)
{
    // Neither child is in a layout, so both have to be sized by hand; each covers the whole page.
    QWidget::resizeEvent(event);
    background_->setGeometry(rect());
    scroll_->setGeometry(rect());
}

void FeedbackScreen::setRating(int rating)
{
    rating_ = rating;
    // With a rating of 3, stars 1 to 3 get the full glyph, 4 and 5 the outlined one.
    for (int k = 1; k <= stars_.size(); ++k)
        stars_[k - 1]->setText(
            iconText(k <= rating_ ? QStringLiteral("star_rounded") : QStringLiteral("star_border_rounded")));
}

void FeedbackScreen::setSending(bool sending)
{
    // The flag is set before refreshSendIcon(), which reads it to choose between spinner and send
    // glyph. The signal goes out last, when flag, button, timer and icon already agree.
    sending_ = sending;
    send_->setEnabled(!sending);
    if (sending)
        spinner_.start();
    else
        spinner_.stop();
    refreshSendIcon();
    emit sendingChanged(sending);
}

void FeedbackScreen::refreshSendIcon()
{
    send_->setIcon(sendIcon(sending_, spinnerStep_, devicePixelRatioF()));
}

void FeedbackScreen::resetForm()
{
    comment_->clear();
    contact_->clear();
    setRating(5);
    // Set by hand, because moving the picker from code does not run the handler that normally
    // updates category_.
    category_ = QStringLiteral("general");
    topic_->setCurrentIndex(0);
}

void FeedbackScreen::submit()
{
    // submit() is public, so the disabled button alone would not stop a second call during a send.
    if (sending_)
        return;
    const QString comment = comment_->toPlainText();
    if (!isFeedbackCommentLongEnough(comment)) {
        // Desktops have no haptic engine: the message alone tells the user.
        Toast::showMessage(this, tr("Kisa bir yorum yaz."));
        return;
    }
    setSending(true);
    // The fields are copied into the body here, so the coroutine never has to read the widgets.
    // The returned task is not kept: a QCoro task starts at once and runs to its end even after
    // its handle is destroyed.
    const FeedbackForm form {app_, rating_, category_, comment, contact_->text()};
    send(this, options_, feedbackBody(form, QDateTime::currentDateTimeUtc()));
}

// Static, with its arguments taken by value: the coroutine's frame owns all it needs, so nothing
// it uses after the wait belongs to a screen that may be gone.
QCoro::Task<> FeedbackScreen::send(QPointer<FeedbackScreen> screen, Options options, QByteArray body)
{
    QString error;
    bool certificateRejected = false;
    try {
        co_await postFeedback(
            std::move(options.url), std::move(body), options.headLimitMs, options.connectLimitMs, options.tls);
    } catch (const CertificateRejected&) {
        certificateRejected = true;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        if (error.isEmpty())
            error = QStringLiteral("unknown error");
    }
    // A page closed during the send shows nothing.
    if (screen && certificateRejected)
        screen->finishSend(tr("Sunucunun sertifikasi dogrulanamadi"));
    else if (screen)
        screen->finishSend(error);
}

void FeedbackScreen::finishSend(const QString& error)
{
    if (error.isEmpty()) {
        resetForm();
        Toast::showMessage(this, tr("Geri bildirim gonderildi."));
    } else {
        Toast::showMessage(this, tr("Gonderilemedi") + QStringLiteral(": ") + error);
    }
    // Sending ends last, so listeners of sendingChanged(false) find the form already cleared after
    // a success, or still filled after a failure.
    setSending(false);
}

}  // namespace vorka
