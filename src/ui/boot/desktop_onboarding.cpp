/*
 * Walks a new user through three fixed pages and hands back the language picked on the way. The
 * pager holds the real position: the buttons only ask it to move, and its currentChanged signal
 * drives setIndex, which updates the marks and the buttons. Language takes a second path, from the
 * pills through choose to the interface language, and a LanguageChange event makes retranslate
 * refill the texts. Nothing is stored here; finished carries the choice to its receiver.
 */
#include "ui/boot/desktop_onboarding.h"

#include "ui/boot/page_marks.h"
#include "ui/boot/pager.h"
#include "ui/theme/aurora_background.h"
#include "ui/theme/glass_card.h"
#include "ui/theme/palette.h"
#include "ui/widgets/lang_pill.h"
#include "ui/widgets/language_pills.h"
#include "ui/widgets/text_style.h"
#include "ui/widgets/toast.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace vorka {

namespace {

constexpr int kMarginPx = 28;

struct PageText {
    const char* icon;
    const char* title;
    const char* body;
};

// QT_TRANSLATE_NOOP only marks the texts for extraction and returns them unchanged; retranslate
// does the lookup. The context has to stay the class's qualified name, because tr() searches under
// it. A page more or less also means changing the loop to 3, the address page k == 2, the index_ <
// 2 tests and the bars in PageMarks.
const PageText kPages[3] = {
    {"play_circle_outline", QT_TRANSLATE_NOOP("vorka::DesktopOnboarding", "Hizli baslangic"),
        QT_TRANSLATE_NOOP("vorka::DesktopOnboarding",
            "Bu host uygulamasi telefon kamerasini alir ve oyunun ustune tasinabilir overlay olarak koyar. Ilk "
            "baglanti 20-30 saniye surebilir.")},
    {"route_outlined", QT_TRANSLATE_NOOP("vorka::DesktopOnboarding", "Baglanti adimlari"),
        QT_TRANSLATE_NOOP("vorka::DesktopOnboarding",
            "1) Pairing code gorunur.\n2) Mobil uygulamada kodu gir.\n3) Baglaninca kamerayi surukle ve "
            "olcekle.\n4) Start Recording ile kaydi baslat.")},
    {"public_rounded", QT_TRANSLATE_NOOP("vorka::DesktopOnboarding", "Indirme adresi"),
        QT_TRANSLATE_NOOP("vorka::DesktopOnboarding", "Uygulama icinde gorunecek sabit desktop indirme adresi:")},
};

// The faintly filled, bordered box that holds the download address and its copy button.
class AddressBox : public QWidget {
public:
    // Adding the widgets to the row makes the box their parent, so the copy button, created by
    // DesktopOnboarding, is owned and deleted here.
    AddressBox(const QString& url, QToolButton* copy)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 6, 6, 6);
        auto* address = new QLabel(url);
        address->setFont(pixelFont(15, QFont::Bold));
        address->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setTextColor(address, palette::white);
        row->addWidget(address, 1);
        row->addWidget(copy);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // Half a pixel inwards, so the 1 px pen, which is centred on the path, fills whole pixels:
        // a box 300 px wide gets its side lines at 0.5 and 299.5, covering columns 0 and 299.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(box, palette::withOpacity(palette::white, 0.05));
        p.setPen(QPen(palette::color(palette::white24), 1));
        p.drawPath(box);
    }
};

}  // namespace

// One page of the guide on a glowing glass card: icon and title, the body, an optional
// extra under it, and the small "VORKA" mark at the bottom right.
class DesktopOnboarding::Page : public GlassCard {
public:
    // body() is the card's layout and body_ the text label in it. extra may be null, and then only
    // the stretch stands between the text and the mark.
    Page(const QString& icon, QWidget* extra)
        : GlassCard(QMargins(28, 26, 28, 20), true)
        , title_(new QLabel)
        , body_(new QLabel)
    {
        body()->setSpacing(16);
        auto* head = new QHBoxLayout;
        head->setSpacing(12);
        head->addWidget(materialIconLabel(icon, 30, palette::cyan));
        title_->setFont(pixelFont(26, QFont::Bold));
        setTextColor(title_, palette::white);
        head->addWidget(title_, 1);
        body()->addLayout(head);
        body_->setWordWrap(true);
        body_->setFont(pixelFont(16));
        setTextColor(body_, palette::white70);
        body()->addWidget(body_);
        if (extra)
            body()->addWidget(extra);
        body()->addStretch(1);
        auto* mark = new QLabel(QStringLiteral("VORKA"));
        QFont markFont = pixelFont(11, QFont::Bold);
        markFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        mark->setFont(markFont);
        setTextColor(mark, palette::white30);
        body()->addWidget(mark, 0, Qt::AlignRight);
    }

    void setTexts(const QString& title, const QString& text)
    {
        title_->setText(title);
        body_->setText(text);
    }
    QString title() const { return title_->text(); }

private:
    QLabel* title_;
    QLabel* body_;
};

// background_ is created before column_ and therefore lies beneath it. The page texts stay empty
// until retranslate, so that call has to come after the pages exist.
DesktopOnboarding::DesktopOnboarding(Language language, QString downloadUrl, QWidget* parent)
    : QWidget(parent)
    , lang_(std::move(language))
    , url_(std::move(downloadUrl))
    , background_(new AuroraBackground(this))
    , column_(new QWidget(this))
    , caption_(new QLabel(QStringLiteral("VORKA DESKTOP SETUP")))
    , pills_(new LanguagePills(10))
    , pager_(new Pager)
    , marks_(new PageMarks)
    , back_(new QPushButton)
    , next_(new QPushButton)
    , copy_(iconButton(QStringLiteral("content_copy_rounded"), 20))
{
    auto* layout = new QVBoxLayout(column_);
    layout->setContentsMargins(kMarginPx, kMarginPx - 6, kMarginPx, kMarginPx);
    layout->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* logo = new QLabel;
    const QPixmap mark(QStringLiteral(":/images/logo_mark.png"));
    if (!mark.isNull())
        logo->setPixmap(mark.scaledToHeight(30, Qt::SmoothTransformation));
    header->addWidget(logo);
    QFont captionFont = pixelFont(12, QFont::Bold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.4);
    caption_->setFont(captionFont);
    setTextColor(caption_, palette::white70);
    header->addWidget(caption_);
    header->addStretch(1);
    header->addWidget(pills_);
    layout->addLayout(header);

    for (int k = 0; k < 3; ++k) {
        QWidget* extra = k == 2 ? new AddressBox(url_, copy_) : nullptr;
        auto* page = new Page(QString::fromLatin1(kPages[k].icon), extra);
        pages_ << page;
        pager_->addPage(page);
    }
    layout->addWidget(pager_, 1);
    layout->addWidget(marks_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    back_->setProperty("outlined", true);
    next_->setProperty("filled", true);
    for (QPushButton* button : {back_, next_}) {
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button, 1);
    }
    layout->addLayout(buttons);

    connect(pills_, &LanguagePills::chosen, this, &DesktopOnboarding::choose);
    connect(pager_, &Pager::currentChanged, this, &DesktopOnboarding::setIndex);
    connect(back_, &QPushButton::clicked, this, &DesktopOnboarding::back);
    connect(next_, &QPushButton::clicked, this, &DesktopOnboarding::next);
    connect(copy_, &QToolButton::clicked, this, &DesktopOnboarding::copyUrl);
    pills_->select(lang_);
    retranslate();
    // Pager starts at page 0 and reports only changes, so the first state of the marks and buttons
    // is set by hand.
    setIndex(0);
}

QString DesktopOnboarding::pageTitle(int page) const
{
    // value() gives a null pointer for an index outside the list, which turns into an empty title.
    return pages_.value(page) ? pages_[page]->title() : QString();
}

void DesktopOnboarding::choose(Language language)
{
    lang_ = language;
    pills_->select(lang_);
    // Shown at once: the guide is read before the choice is stored.
    installInterfaceLanguage(language);
}

void DesktopOnboarding::changeEvent(QEvent* event)
{
    // Qt sends LanguageChange when a translator is installed or removed, so the texts also follow
    // a change made outside this widget.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void DesktopOnboarding::retranslate()
{
    // Pages and texts are matched by position. The Next and Continue labels are fixed strings set
    // in setIndex and stay as they are here.
    for (int k = 0; k < pages_.size(); ++k)
        pages_[k]->setTexts(tr(kPages[k].title), tr(kPages[k].body));
    back_->setText(tr("Geri"));
    copy_->setToolTip(tr("Kopyala"));
}

void DesktopOnboarding::setIndex(int index)
{
    index_ = index;
    marks_->setCurrent(index_);
    back_->setEnabled(index_ != 0);
    next_->setText(index_ < 2 ? QStringLiteral("Next") : QStringLiteral("Continue"));
}

void DesktopOnboarding::next()
{
    // index_ changes only when the slide passes half-way. Two quick presses on page 0 therefore
    // both aim at page 1 if the second comes before offset 0.5, and at pages 1 and 2 if it comes
    // later.
    if (index_ < 2)
        pager_->moveTo(index_ + 1, kNextMs);
    else
        emit finished(lang_);
}

void DesktopOnboarding::back()
{
    if (index_ > 0)
        pager_->moveTo(index_ - 1, kBackMs);
}

void DesktopOnboarding::copyUrl()
{
    // The clipboard takes the text at once here, so the message follows directly.
    QGuiApplication::clipboard()->setText(url_);
    Toast::showMessage(this, tr("Link kopyalandi"), palette::panel);
}

void DesktopOnboarding::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both children cover the same full area, which a box layout would not do, so they are placed
    // by hand.
    background_->setGeometry(rect());
    column_->setGeometry(rect());
}

}  // namespace vorka
