/*
 * Mirrors the host's state in a system tray icon, its tool tip and its menu, and sends menu
 * presses to HotkeyBindings::run(). Link, overlay, job and clock signals lead to refresh(), which
 * compares a new TrayStatus with the shown one and then calls retranslate() for the menu. A new
 * language or new keys go through retextAll(), which sets retext_ so that unchanged states get new
 * texts too. Apart from that, watchJobs() compares each job's phase with the last one in phases_
 * to find jobs that ended without a requested stop.
 */
#include "ui/shell/tray_icon.h"

#include "host/host_shell_state.h"
#include "ui/shell/hotkey_bindings.h"
#include "ui/theme/palette.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QWidget>

namespace vorka {

namespace {

constexpr int kIconPx = 64;

}  // namespace

TrayIcon::TrayIcon(HostShellState& state, HotkeyBindings& hotkeys, QWidget* window, QObject* parent)
    : QObject(parent)
    , state_(state)
    , hotkeys_(hotkeys)
    , window_(window)
    , tray_(new QSystemTrayIcon(this))
    , menu_(std::make_unique<QMenu>())
{
    for (HotkeyAction action : kHotkeyActions) {
        QAction* entry = menu_->addAction(QString());
        // The enum's value is the index here, so each value has to stay below
        // kHotkeyActions.size(). The text stays empty until the first refresh().
        actions_[size_t(action)] = entry;
        connect(entry, &QAction::triggered, this, [this, action] {
            // The overlay is a window: it has to be in sight to float above the game.
            if (action == HotkeyAction::overlay && windowOutOfSight())
                showWindow();
            hotkeys_.run(action);
        });
    }
    menu_->addSeparator();
    show_ = menu_->addAction(QString());
    connect(show_, &QAction::triggered, this, &TrayIcon::showWindow);
    // setContextMenu() takes no ownership, so menu_ has to keep the menu alive for the tray.
    tray_->setContextMenu(menu_.get());
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons are ignored, so asking for the context menu does not raise the window.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            showWindow();
    });
    for (auto shown : {&HostShellState::linkChanged, &HostShellState::overlayChanged})
        connect(&state_, shown, this, &TrayIcon::refresh);
    // Not a widget: the switch of the translator reaches it through the state's new language.
    connect(&state_, &HostShellState::languageChanged, this, &TrayIcon::retextAll);
    connect(&state_.broadcast(), &BroadcastCommands::jobChanged, this, &TrayIcon::refresh);
    connect(&state_.broadcast(), &BroadcastCommands::clockTicked, this, &TrayIcon::refresh);
    // Slots run in the order they were connected, so refresh() has renewed the icon and tool tip
    // before a message may appear.
    connect(&state_.broadcast(), &BroadcastCommands::jobChanged, this, &TrayIcon::watchJobs);
    connect(&hotkeys_, &HotkeyBindings::changed, this, &TrayIcon::retextAll);
    // Seeded so that the first jobChanged is compared with a real phase and not with the map's
    // default value.
    phases_[CaptureJob::recording] = state_.broadcast().recordPhase();
    phases_[CaptureJob::live] = state_.broadcast().livePhase();
    // Gives the tray its icon before show(): shownLook_ is still empty, so even the idle look
    // counts as a change.
    refresh();
    if (QSystemTrayIcon::isSystemTrayAvailable())
        tray_->show();
}

TrayIcon::~TrayIcon()
{
    // The members, menu_ among them, are destroyed before the QObject base deletes tray_, so the
    // icon leaves the tray while its menu still exists.
    tray_->hide();
}

QIcon TrayIcon::iconFor(TrayLook look)
{
    // Each look is painted once and then handed out as a copy; the cache is shared by all
    // instances.
    static std::map<TrayLook, QIcon> cache;
    if (const auto found = cache.find(look); found != cache.end())
        return found->second;
    QPixmap pixmap(kIconPx, kIconPx);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(pixmap.rect(), QPixmap(QStringLiteral(":/images/app_icon.png")));
    std::optional<QRgb> badge;
    std::optional<QRgb> ring;
    switch (look) {
    case TrayLook::idle:
        break;
    case TrayLook::phoneLive:
        badge = palette::green;
        break;
    case TrayLook::recording:
        badge = palette::red;
        break;
    case TrayLook::live:
        badge = palette::pink;
        break;
    case TrayLook::recordingAndLive:
        badge = palette::red;
        ring = palette::pink;
        break;
    }
    if (badge) {
        // A dot in the lower right corner, cut out of the icon by a dark rim.
        const QRectF dot(kIconPx * 0.52, kIconPx * 0.52, kIconPx * 0.46, kIconPx * 0.46);
        // At 64 px the dot runs from 33.28 to 62.72 on both axes. The rim, 3 px wider on each
        // side, runs from 30.28 to 65.72, so the pixmap's right and bottom edges clip it.
        p.setPen(Qt::NoPen);
        p.setBrush(palette::color(palette::night));
        p.drawEllipse(dot.adjusted(-3, -3, 3, 3));
        p.setBrush(palette::color(*badge));
        p.drawEllipse(dot);
        if (ring) {
            p.setBrush(Qt::NoBrush);
            // The 4 px pen is centred on a path 2 px inside the dot, so the ring covers the dot's
            // outer 4 px and leaves the rim dark.
            p.setPen(QPen(palette::color(*ring), 4));
            p.drawEllipse(dot.adjusted(2, 2, -2, -2));
        }
    }
    // Painting has to end before the pixmap is copied into the icon.
    p.end();
    return cache[look] = QIcon(pixmap);
}

QString TrayIcon::toolTip() const
{
    return tray_->toolTip();
}

void TrayIcon::refresh()
{
    const BroadcastCommands& broadcast = state_.broadcast();
    TrayStatus status;
    status.phoneLive = state_.peerConnected();
    status.recording = broadcast.recording();
    status.recordElapsed = broadcast.recordElapsed();
    status.live = broadcast.live();
    status.liveElapsed = broadcast.liveElapsed();
    if (status != shown_ || retext_) {
        shown_ = status;
        tray_->setToolTip(trayToolTip(status));
    }
    if (trayLook(status) != shownLook_) {
        shownLook_ = trayLook(status);
        tray_->setIcon(iconFor(*shownLook_));
    }
    // Comes last, as it clears retext_, which the tool tip test above still has to read.
    retranslate();
}

// The entries say what a press does now, with the hotkey beside it; the jobs' passing
// phases take no press.
void TrayIcon::retranslate()
{
    const BroadcastCommands& broadcast = state_.broadcast();
    // Indexed by HotkeyAction below, so the order has to match the enum's values.
    const std::array<bool, kHotkeyActions.size()> running {
        broadcast.recording(), broadcast.live(), state_.overlayMode()};
    for (HotkeyAction action : kHotkeyActions) {
        QString text = commandLabel(action, running[size_t(action)]);
        const QString keys = hotkeys_.keysText(action);
        // A menu draws the text after a tab in its shortcut column.
        if (!keys.isEmpty())
            text += QLatin1Char('\t') + keys;
        QAction* entry = actions_[size_t(action)];
        if (entry->text() != text)
            entry->setText(text);
    }
    const auto pressable = [](JobPhase phase) { return phase == JobPhase::idle || phase == JobPhase::running; };
    actions_[size_t(HotkeyAction::record)]->setEnabled(pressable(broadcast.recordPhase()));
    actions_[size_t(HotkeyAction::live)]->setEnabled(pressable(broadcast.livePhase()));
    if (retext_) {
        retext_ = false;
        show_->setText(showWindowText());
    }
}

void TrayIcon::retextAll()
{
    retext_ = true;
    refresh();
}

void TrayIcon::watchJobs()
{
    const BroadcastCommands& broadcast = state_.broadcast();
    for (const auto& [job, now] : {std::pair {CaptureJob::recording, broadcast.recordPhase()},
             std::pair {CaptureJob::live, broadcast.livePhase()}}) {
        // Storing the new phase and reading the old one in one step makes a repeated signal
        // harmless: idle after idle reports nothing. Running, stopping, idle is a requested stop,
        // so jobChanged has to arrive during stopping for the two to be told apart.
        const JobPhase before = std::exchange(phases_[job], now);
        // Idle straight from running: the encoder ended by itself; from starting: the
        // start failed. A stop the user asked for passes through stopping.
        if (now == JobPhase::idle && (before == JobPhase::running || before == JobPhase::starting))
            reportFailure(job, before);
    }
}

void TrayIcon::reportFailure(CaptureJob job, JobPhase)
{
    if (!windowOutOfSight())
        return;
    if (job == CaptureJob::recording) {
        notify(tr("Kayit durdu"), state_.status());
        return;
    }
    QString body = state_.status();
    if (const std::optional<QString>& error = state_.broadcast().liveError(); error && !error->trimmed().isEmpty())
        body += QLatin1Char('\n') + *error;
    notify(tr("Canli yayin durdu"), body);
}

void TrayIcon::notify(const QString& title, const QString& body)
{
    tray_->showMessage(title, body, QSystemTrayIcon::Warning);
    // Emitted whether or not the tray could display the message.
    emit messageShown(title, body);
}

bool TrayIcon::windowOutOfSight() const
{
    // A visible window that is not the active one counts as out of sight too, and so does a
    // destroyed one, for which the QPointer is null.
    const QWidget* top = window_ ? window_->window() : nullptr;
    return !top || !top->isVisible() || top->isMinimized() || !top->isActiveWindow();
}

void TrayIcon::showWindow()
{
    QWidget* top = window_ ? window_->window() : nullptr;
    if (!top)
        return;
    // show() leaves a maximised window maximised, which showNormal() would undo.
    if (top->isMinimized())
        top->showNormal();
    else
        top->show();
    top->raise();
    top->activateWindow();
}

}  // namespace vorka
