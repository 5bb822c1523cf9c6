/*
 * Edits the stream settings and starts or stops the stream, with BroadcastCommands holding the
 * actual state. User input goes out through signals that fire on user action alone, and the
 * commands object's change signals lead back to refresh(), which copies its state into the
 * widgets. Because of this split, refreshing a field does not send its value out again. Fixed
 * wording is set by applyTexts(), and the button's wording, icon and look by applyToggle(), which
 * runs when the phase or the language changes.
 */
#include "ui/sidebar/live_card.h"

#include "core/clock_text.h"
#include "core/stream_platform.h"
#include "host/broadcast_commands.h"
#include "ui/sidebar/card_fields.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/section_label.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/glyph_button.h"
#include "ui/widgets/text_style.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vorka {

namespace {

QLabel* caption(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(pixelFont(12, QFont::DemiBold));
    setTextColor(label, palette::white60);
    return label;
}

}  // namespace

// The card keeps the raw commands pointer and uses it here and in later events, so it must not be
// null and must outlive the card.
LiveCard::LiveCard(BroadcastCommands* commands, QWidget* parent)
    : GlassCard(QMargins(16, 14, 16, 16), false, parent)
    , commands_(commands)
    , title_(new SectionLabel(QString(), QStringLiteral("stream_rounded")))
    , liveDot_(new QWidget)
    , elapsed_(new QLabel)
    , platform_(makePicker(this))
    , urlCaption_(caption(this))
    , url_(new QLineEdit)
    , keyCaption_(caption(this))
    , key_(new QLineEdit)
    , error_(new QLabel)
    , toggle_(new QPushButton)
    , toggleIcon_(new QLabel)
    , toggleLabel_(new QLabel)
    , note_(new QLabel)
{
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(title_, 1);
    liveDot_->setFixedSize(8, 8);
    liveDot_->setProperty("liveDot", true);
    header->addWidget(liveDot_, 0, Qt::AlignVCenter);
    elapsed_->setFont(pixelFont(12, QFont::Bold));
    setTextColor(elapsed_, palette::red);
    header->addWidget(elapsed_);
    body()->addLayout(header);
    body()->addSpacing(12);
    // Screen readers name each field by the caption above it.
    urlCaption_->setBuddy(url_);
    keyCaption_->setBuddy(key_);

    // Entries start without text and carry the preset as item data; applyTexts() fills in the
    // names. Choices are looked up by that data, so neither translation nor the order of the
    // entries affects them.
    for (StreamPlatformPreset preset : streamPlatformPresets())
        platform_->addItem(QString(), int(preset));
    body()->addWidget(platform_);
    body()->addSpacing(10);

    body()->addWidget(urlCaption_);
    body()->addSpacing(4);
    markCardField(url_);
    url_->setPlaceholderText(QStringLiteral("rtmp://server/app"));
    body()->addWidget(url_);
    body()->addSpacing(10);
    body()->addWidget(keyCaption_);
    body()->addSpacing(4);
    markCardField(key_);
    key_->setEchoMode(QLineEdit::Password);
    body()->addWidget(key_);

    error_->setWordWrap(true);
    // Plain text keeps a message that contains angle brackets from being read as markup.
    error_->setTextFormat(Qt::PlainText);
    error_->setFont(pixelFont(12));
    // Lets the user select the message with the mouse and copy it.
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColor(error_, palette::red);
    body()->addSpacing(8);
    body()->addWidget(error_);
    body()->addSpacing(10);

    makeGlyphButton(toggle_, toggleIcon_, toggleLabel_, 44);
    body()->addWidget(toggle_);
    body()->addSpacing(10);

    note_->setWordWrap(true);
    note_->setFont(pixelFont(11));
    setTextColor(note_, palette::white38);
    body()->addWidget(note_);

    // activated fires for the user's choice and not for setCurrentIndex(), so refresh() can move
    // the selection without sending it back as a command.
    connect(platform_, &QComboBox::activated, this,
        [this](int index) { commands_->setStreamPlatform(StreamPlatformPreset(platform_->itemData(index).toInt())); });
    // textEdited, unlike textChanged, stays silent when setText() is called, which keeps refresh()
    // from echoing the stored URL or key to the commands object.
    connect(url_, &QLineEdit::textEdited, commands_, &BroadcastCommands::setLiveUrl);
    connect(key_, &QLineEdit::textEdited, commands_, &BroadcastCommands::setStreamKey);
    connect(toggle_, &QPushButton::clicked, commands_, &BroadcastCommands::toggleLive);
    connect(commands_, &BroadcastCommands::jobChanged, this, &LiveCard::refresh);
    connect(commands_, &BroadcastCommands::settingsChanged, this, &LiveCard::refresh);
    // Clock ticks carry the job they belong to; those of other jobs do not concern this card.
    connect(commands_, &BroadcastCommands::clockTicked, this, [this](CaptureJob job) {
        if (job == CaptureJob::live)
            refresh();
    });
    applyTexts();
    // Runs after the layouts are filled, because it calls setVisible() and a widget shown without
    // a parent would open as a window of its own.
    refresh();
}

void LiveCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        applyTexts();
        // The button's label depends on the phase, and refresh() would skip it here because the
        // phase has not changed, so it is applied directly.
        applyToggle(commands_->livePhase());
    }
    GlassCard::changeEvent(event);
}

void LiveCard::applyTexts()
{
    title_->setLabel(tr("Canli yayin"));
    // Changing the text of existing items, rather than rebuilding the list, keeps the current
    // selection through a language change.
    for (int i = 0; i < platform_->count(); ++i)
        platform_->setItemText(i, streamPlatformLabel(StreamPlatformPreset(platform_->itemData(i).toInt())));
    platform_->setAccessibleName(tr("Yayin platformu"));
    urlCaption_->setText(tr("RTMP yayin URL"));
    keyCaption_->setText(tr("Yayin anahtari"));
    key_->setPlaceholderText(tr("Yayin anahtarini yapistir"));
    note_->setText(tr("Twitch, DLive, TikTok Live RTMP ve tum custom RTMP adresleriyle calisir."));
}

void LiveCard::refresh()
{
    const bool live = commands_->live();
    liveDot_->setVisible(live);
    elapsed_->setVisible(live);
    elapsed_->setText(liveClockText(commands_->liveElapsed()));

    // findData() gives -1 when no entry carries the stored platform; the picker then has no
    // selection.
    const int index = platform_->findData(int(commands_->streamPlatform()));
    if (index != platform_->currentIndex())
        platform_->setCurrentIndex(index);
    // Only a text that differs is replaced, so the cursor stays where the user types.
    if (url_->text() != commands_->liveUrl())
        url_->setText(commands_->liveUrl());
    if (key_->text() != commands_->streamKey())
        key_->setText(commands_->streamKey());

    const std::optional<QString>& error = commands_->liveError();
    // A message made of blanks alone counts as no message. Otherwise it is shown untrimmed.
    const bool showError = error && !error->trimmed().isEmpty();
    error_->setVisible(showError);
    error_->setText(showError ? *error : QString());

    const JobPhase phase = commands_->livePhase();
    // An empty optional differs from every phase, so the first refresh always sets up the button.
    // Later clock ticks with the same phase leave it alone, which spares restyling it each time.
    if (shownPhase_ != phase) {
        shownPhase_ = phase;
        applyToggle(phase);
    }
}

// The button follows the phase: start when idle, stop while live, and disabled while the
// encoder starts or finishes. Its colours come from the theme through the "live" property.
void LiveCard::applyToggle(JobPhase phase)
{
    // Stopping keeps the live look until the job has ended, while starting keeps the idle one. For
    // example, starting gives the wifi icon, "Canli yayina basla" and "live" set to false.
    const bool live = phase == JobPhase::running || phase == JobPhase::stopping;
    toggleIcon_->setText(iconText(live ? QStringLiteral("stop_rounded") : QStringLiteral("wifi_tethering_rounded")));
    QString label;
    switch (phase) {
    case JobPhase::running:
        label = tr("Canli yayini durdur");
        break;
    case JobPhase::stopping:
        label = tr("Durduruluyor...");
        break;
    case JobPhase::idle:
    case JobPhase::starting:
        label = tr("Canli yayina basla");
        break;
    }
    toggleLabel_->setText(label);
    // The wording sits in a separate label, so the button itself needs it as its accessible name
    // for screen readers.
    toggle_->setAccessibleName(label);
    gate_.apply(toggle_, phase);
    setLookProperty(toggle_, "live", live);
}

QString LiveCard::toggleText() const
{
    return toggleLabel_->text();
}

QString LiveCard::elapsedText() const
{
    return elapsed_->text();
}

bool LiveCard::clockShown() const
{
    // isHidden() reports the label's own flag as refresh() set it, whereas isVisible() would also
    // be false whenever the card or its window is not on screen.
    return !elapsed_->isHidden();
}

}  // namespace vorka
