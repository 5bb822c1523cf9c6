/*
 * Builds the host screen's left column and keeps it in step with HostShellState. The constructor
 * places the cards in one scrolled layout and connects the state's signals to refresh(), which
 * reads the current values and hands them to the cards. A language choice travels the other way:
 * the pills report it to the state, and refresh() then selects the pill for the language the state
 * holds.
 */
#include "ui/sidebar/sidebar.h"

#include "host/host_shell_state.h"
#include "ui/feedback/feedback_card.h"
#include "ui/overlay/overlay_card.h"
#include "ui/sidebar/audio_card.h"
#include "ui/sidebar/connection_card.h"
#include "ui/sidebar/live_card.h"
#include "ui/sidebar/logo_banner.h"
#include "ui/sidebar/pairing_card.h"
#include "ui/sidebar/record_button.h"
#include "ui/theme/section_label.h"
#include "ui/widgets/anim_in.h"
#include "ui/widgets/language_pills.h"
#include "ui/widgets/path_label.h"
#include "ui/widgets/tab_order.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>

namespace vorka {

namespace {
constexpr int kInsetPx = 16;
constexpr int kCardGapPx = 12;
}  // namespace

Sidebar::Sidebar(HostShellState& state, QWidget* parent)
    : GlassCard(QMargins(0, 0, 0, 0), false, parent)
    , state_(state)
    , scroll_(new QScrollArea(this))
    , column_(nullptr)
    , pills_(new LanguagePills(6))
    , logo_(new LogoBanner)
    , pairingCard_(new PairingCard)
    , connectionCard_(new ConnectionCard)
    , audioCard_(new AudioCard(&state.broadcast()))
    , liveCard_(new LiveCard(&state.broadcast()))
    , feedbackCard_(new FeedbackCard)
    , lastFileLabel_(new SectionLabel(QString(), QStringLiteral("history")))
    , lastFilePath_(new PathLabel)
    , recordButton_(new RecordButton(&state.broadcast()))
{
    // Lets the content follow the viewport's size; without it the stretch would have no spare
    // height to take up.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus);  // Tab stops at the cards' controls; it scrolls to them
    scroll_->viewport()->setAutoFillBackground(false);
    body()->addWidget(scroll_);

    // The column is at least as tall as the card, so the stretch can push the record
    // button to the bottom; on a short window the whole column scrolls instead.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    content->setProperty("transparentContent", true);
    // This must exist before the first addAnimated() call, which adds to it.
    column_ = new QVBoxLayout(content);
    // The glass card is given zero margins and the inset sits here, inside the scrolled content,
    // so the inset scrolls along with the cards.
    column_->setContentsMargins(kInsetPx, kInsetPx, kInsetPx, kInsetPx);
    column_->setSpacing(kCardGapPx);

    auto* pills = new QHBoxLayout;
    pills->addStretch(1);
    pills->addWidget(pills_);
    column_->addLayout(pills);
    column_->addWidget(logo_);
    // The delays rise by 80 ms from card to card, from 100 to 500, so the entrances run from top
    // to bottom.
    addAnimated(pairingCard_, 100);
    addAnimated(connectionCard_, 180);
    addAnimated(audioCard_, 260);
    addAnimated(liveCard_, 340);
    addAnimated(new OverlayCard(state_), 420);
    addAnimated(feedbackCard_, 500);
    column_->addWidget(lastFileLabel_);
    column_->addWidget(lastFilePath_);
    column_->addStretch(1);
    column_->addWidget(recordButton_);
    scroll_->setWidget(content);
    // Read once, here; refresh() does not pass the address on again.
    pairingCard_->setPhonePage(state_.settings().phonePageUrl);

    connect(
        pills_, &LanguagePills::chosen, this, [this](const Language& language) { state_.chooseLanguage(language); });
    // The tab chain is read from the column, so this has to wait until the controls are in it.
    orderTabs();
    for (auto shown : {&HostShellState::languageChanged, &HostShellState::codeChanged, &HostShellState::linkChanged,
             &HostShellState::statusChanged})
        connect(&state_, shown, this, &Sidebar::refresh);
    // The last file changes with the recording job.
    connect(&state_.broadcast(), &BroadcastCommands::jobChanged, this, &Sidebar::refresh);
    retranslate();
    refresh();
}

void Sidebar::orderTabs()
{
    setTabOrderChain(tabStopsIn(column_));
}

AnimIn* Sidebar::addAnimated(QWidget* card, int delayMs)
{
    auto* entrance = new AnimIn(card, delayMs);
    entrances_ << entrance;
    column_->addWidget(entrance);
    return entrance;
}

void Sidebar::replayEntrance()
{
    for (AnimIn* entrance : entrances_)
        entrance->replay();
}

// Passes on all values whichever signal came; setCode() and showLastFile() return early when
// theirs is unchanged.
void Sidebar::refresh()
{
    pills_->select(state_.language());
    pairingCard_->setCode(state_.code());
    connectionCard_->setState(state_.peerConnected(), state_.phonePaired(), state_.status());
    showLastFile(state_.lastFile());
}

void Sidebar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    GlassCard::changeEvent(event);
}

void Sidebar::retranslate()
{
    lastFileLabel_->setLabel(tr("Son dosya"));
}

void Sidebar::showLastFile(const QString& path)
{
    // shownLastFile_ starts without a value, so the first call gets through even with a null path
    // and hides both widgets. QString treats null and empty as equal, so a change between just
    // those two is ignored.
    if (path == shownLastFile_)
        return;
    shownLastFile_ = path;
    lastFileLabel_->setVisible(!path.isNull());
    lastFilePath_->setVisible(!path.isNull());
    lastFilePath_->setPath(path);
}

}  // namespace vorka
