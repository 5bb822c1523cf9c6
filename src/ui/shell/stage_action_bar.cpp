/*
 * Lays out four chips that pass their presses on to the overlay switch, the record and live
 * toggles and the hotkeysRequested() signal. What the chips show comes back through refresh(), run
 * by job changes and clock ticks, which redoes icons, names and gates only when a phase has moved
 * or relabel_ is set. New hotkeys and a new language set relabel_ and then call refresh(), which
 * in that case also renews the keycaps and ends in fitToWidth(). Resizing runs fitToWidth() alone.
 */
#include "ui/shell/stage_action_bar.h"

#include "core/clock_text.h"
#include "host/host_shell_state.h"
#include "ui/shell/hotkey_bindings.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/tab_order.h"
#include "ui/widgets/text_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace vorka {

StageActionBar::StageActionBar(HostShellState& state, HotkeyBindings& hotkeys, QWidget* parent)
    : GlassCard(QMargins(9, 8, 9, 8), false, parent, 16)
    , state_(state)
    , hotkeys_(hotkeys)
    , overlay_(new ActionChip(QStringLiteral("open_in_new_rounded")))
    , record_(new ActionChip(QStringLiteral("fiber_manual_record")))
    , live_(new ActionChip(QStringLiteral("wifi_tethering_rounded")))
    , settings_(new ActionChip(QStringLiteral("keyboard")))
{
    setFixedHeight(kHeightPx);
    overlay_->setProperty("tone", QStringLiteral("overlay"));
    record_->setProperty("tone", QStringLiteral("record"));
    live_->setProperty("tone", QStringLiteral("live"));
    settings_->setProperty("tone", QStringLiteral("quiet"));
    // These two icons keep one colour, so it is set once here; refresh() recolours the record and
    // live icons.
    setTextColor(overlay_->iconLabel(), palette::cyan);
    setTextColor(settings_->iconLabel(), palette::white70);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(overlay_);
    row->addWidget(record_);
    row->addWidget(live_);
    row->addStretch(1);
    row->addWidget(settings_);
    body()->addLayout(row);
    setTabOrderChain({overlay_, record_, live_, settings_});

    BroadcastCommands& broadcast = state_.broadcast();
    OverlaySwitch& overlay = state_.overlay();
    // The switch is also the context object, so the connection ends with it and the captured
    // reference is not used after that.
    connect(overlay_, &QPushButton::clicked, &overlay, [&overlay] { overlay.enter(); });
    connect(record_, &QPushButton::clicked, &broadcast, &BroadcastCommands::toggleRecord);
    connect(live_, &QPushButton::clicked, &broadcast, &BroadcastCommands::toggleLive);
    connect(settings_, &QPushButton::clicked, this, &StageActionBar::hotkeysRequested);
    connect(&broadcast, &BroadcastCommands::jobChanged, this, &StageActionBar::refresh);
    connect(&broadcast, &BroadcastCommands::clockTicked, this, &StageActionBar::refresh);
    connect(&hotkeys_, &HotkeyBindings::changed, this, &StageActionBar::refreshKeys);
    // relabel_ starts out true, so this first call passes the early return and fills in the texts,
    // icons and keycaps.
    refresh();
}

void StageActionBar::refresh()
{
    const BroadcastCommands& broadcast = state_.broadcast();
    const JobPhase recordPhase = broadcast.recordPhase();
    const JobPhase livePhase = broadcast.livePhase();
    const bool recording = broadcast.recording();
    const bool live = broadcast.live();
    // The clocks tick every second: only their texts change then.
    record_->setLabel(recording ? recordClockText(broadcast.recordElapsed()) : tr("KAYIT"));
    live_->setLabel(live ? liveClockText(broadcast.liveElapsed()) : tr("CANLI"));
    // The shown phases start empty and so equal no phase. During a steady recording each tick
    // stops here; a move such as running to stopping goes on.
    if (!relabel_ && recordPhase == shownRecordPhase_ && livePhase == shownLivePhase_)
        return;
    // Kept for the end of the method, since the flag itself is cleared here.
    const bool relabelled = relabel_;
    relabel_ = false;
    shownRecordPhase_ = recordPhase;
    shownLivePhase_ = livePhase;

    overlay_->setLabel(QStringLiteral("OVERLAY"));
    settings_->setLabel(tr("Kisayollar"));
    // With a key text of F9 the tool tip is the command's name, two spaces and (F9); without a key
    // it is the name alone.
    const auto describe = [&](ActionChip* chip, HotkeyAction action, bool running) {
        const QString name = commandLabel(action, running);
        chip->setAccessibleName(name);
        const QString keys = hotkeys_.keysText(action);
        chip->setToolTip(keys.isEmpty() ? name : name + QStringLiteral("  (") + keys + QLatin1Char(')'));
    };
    // A press here only enters the overlay, so the name is asked for in its not running form.
    describe(overlay_, HotkeyAction::overlay, false);
    describe(record_, HotkeyAction::record, recording);
    describe(live_, HotkeyAction::live, live);
    settings_->setAccessibleName(settings_->label());
    settings_->setToolTip(tr("Genel kisayollari degistir"));

    record_->setIcon(recording ? QStringLiteral("stop_rounded") : QStringLiteral("fiber_manual_record"));
    setTextColor(record_->iconLabel(), recording ? palette::white : palette::red);
    record_->setActive(recording);
    recordGate_.apply(record_, recordPhase);
    live_->setIcon(live ? QStringLiteral("stop_rounded") : QStringLiteral("wifi_tethering_rounded"));
    setTextColor(live_->iconLabel(), live ? palette::white : palette::blue);
    live_->setActive(live);
    liveGate_.apply(live_, livePhase);
    if (relabelled) {
        overlay_->setKeys(hotkeys_.keysText(HotkeyAction::overlay));
        record_->setKeys(hotkeys_.keysText(HotkeyAction::record));
        live_->setKeys(hotkeys_.keysText(HotkeyAction::live));
        fitToWidth();
    }
}

void StageActionBar::refreshKeys()
{
    // The keycaps and the tool tips, which name the keys too, are made again.
    relabel_ = true;
    refresh();
}

void StageActionBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        relabel_ = true;
        refresh();
    }
    GlassCard::changeEvent(event);
}

void StageActionBar::resizeEvent(QResizeEvent* event)
{
    GlassCard::resizeEvent(event);
    fitToWidth();
}

// On a narrow window the keycaps step back first (the tool tips still name the keys),
// then the settings label.
void StageActionBar::fitToWidth()
{
    const int available = width() - body()->contentsMargins().left() - body()->contentsMargins().right();
    const auto needed = [&] {
        // Three gaps of 8 px between four chips, 24 px together; this has to follow the row's
        // spacing set in the constructor.
        int sum = 3 * 8;
        for (ActionChip* chip : {overlay_, record_, live_, settings_})
            sum += chip->sizeHint().width();
        return sum;
    };
    // Measuring starts from the full form each time, otherwise a bar that was narrow once would
    // not get its keycaps and label back.
    for (ActionChip* chip : {overlay_, record_, live_})
        chip->setKeycapShown(true);
    settings_->setLabel(tr("Kisayollar"));
    if (needed() <= available)
        return;
    for (ActionChip* chip : {overlay_, record_, live_})
        chip->setKeycapShown(false);
    // needed() reads the size hints again, now without the keycaps, so the label goes only if
    // hiding them was not enough.
    if (needed() > available)
        settings_->setLabel(QString());
}

}  // namespace vorka
