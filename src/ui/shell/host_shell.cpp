#include "ui/shell/host_shell.h"

#include "core/host_layout.h"
#include "ui/overlay/overlay_view.h"
#include "ui/shell/close_confirmation.h"
#include "ui/shell/flush_marks.h"
#include "ui/shell/hotkey_bindings.h"
#include "ui/shell/hotkey_settings_panel.h"
#include "ui/shell/stage_action_bar.h"
#include "ui/shell/tray_icon.h"
#include "ui/shell/viewer_attention.h"
#include "ui/sidebar/sidebar.h"
#include "ui/studio/stage_panel.h"
#include "ui/studio/studio_controls.h"
#include "ui/theme/aurora_background.h"
#include "ui/theme/glass_card.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/toast.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSystemTrayIcon>

namespace vorka {

HostShell::HostShell(HostShellState& state, QWidget* parent, std::unique_ptr<GlobalHotkeys> hotkeys)
    : QWidget(parent)
    , state_(state)
    , background_(new AuroraBackground(this))
    , sidebar_(new Sidebar(state_, background_))
    , stagePanel_(new StagePanel(state_.renderer(), background_))
    , controlsFrame_(new GlassCard(QMargins(), false, background_))
    , controlsBox_(new QScrollArea(background_))
    , studioControls_(new StudioControls(state_))
    , hotkeys_(new HotkeyBindings(state_, hotkeys ? std::move(hotkeys) : makeSystemHotkeys(), this))
    , actionBar_(new StageActionBar(state_, *hotkeys_, background_))
    , tray_(new TrayIcon(state_, *hotkeys_, this, this))
    , attention_(new ViewerAttention(state_, {}, this))
{
    // The controls scroll inside their box; the card's shadow would be clipped there,
    // so an empty card of the same shape under the box casts it instead.
    studioControls_->setShadowOpacity(0);
    controlsBox_->setWidgetResizable(true);
    controlsBox_->setFrameShape(QFrame::NoFrame);
    controlsBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    controlsBox_->viewport()->setAutoFillBackground(false);
    controlsBox_->setWidget(studioControls_);
    for (auto shown : {&HostShellState::studioChanged, &HostShellState::linkChanged})
        connect(&state_, shown, this, &HostShell::refreshStudio);
    connect(&state_, &HostShellState::overlayLeft, stagePanel_, &StagePanel::returnFrameHome);
    connect(&state_, &HostShellState::overlayChanged, this, &HostShell::showMode);
    refreshStudio();

    connect(actionBar_, &StageActionBar::hotkeysRequested, this, [this] { setHotkeyPanelOpen(!hotkeyPanel_); });
    connect(hotkeys_, &HotkeyBindings::keysTaken, this, &HostShell::reportTakenKeys);
}

HostShell::~HostShell()
{
    if (guardedWindow_)
        guardedWindow_->removeEventFilter(this);
    qApp->removeEventFilter(this);
    // The page goes first, while the screen it would uncover still exists.
    if (page_) {
        disconnect(page_, nullptr, this, nullptr);
        delete page_;
    }
}

void HostShell::refreshStudio()
{
    stagePanel_->setStudio(state_.studio());
    stagePanel_->setPhonePaired(state_.phonePaired());
    studioControls_->setStudio(state_.studio());
}

// In overlay mode the whole window is the overlay view; the studio and the sidebar are
// hidden, so neither paints nor animates while a game runs under the overlay.
void HostShell::showMode()
{
    const bool overlay = state_.overlayMode();
    if (overlay == (overlayView_ != nullptr))
        return;
    if (overlay) {
        setHotkeyPanelOpen(false);
        // A hotkey or the tray may open the overlay while the window is in the tray.
        if (!window()->isVisible())
            window()->show();
        background_->hide();
        overlayView_ = new OverlayView(state_, this);
        overlayView_->setGeometry(rect());
        overlayView_->show();
    } else {
        overlayView_->hide();
        overlayView_->deleteLater();
        overlayView_ = nullptr;
        background_->show();
        sidebar_->replayEntrance();
    }
}

void HostShell::openPage(QWidget* page)
{
    delete page_;
    page_ = page;
    page->setParent(this);
    page->setGeometry(rect());
    // The screen underneath is only hidden: its session, recordings and values go on.
    background_->hide();
    page->show();
    page->raise();
    page->setFocus();
    // A widget announces its end before weak pointers to it are cleared, so the page is
    // compared by address.
    connect(page, &QObject::destroyed, this, [this, page] {
        if (page_.data() == page || !page_)
            background_->show();
    });
}

void HostShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void HostShell::layoutChildren()
{
    background_->setGeometry(rect());
    if (page_)
        page_->setGeometry(rect());
    if (overlayView_)
        overlayView_->setGeometry(rect());
    const double pad = HostLayout::kOuterPadding;
    const QRectF inner = QRectF(rect()).adjusted(pad, pad, -pad, -pad);
    const HostLayout layout = HostLayout::forArea(inner.size());
    compact_ = layout.compact;
    studioControls_->setCompact(compact_);

    const QRectF sidebar(inner.topLeft(), QSizeF(layout.sidebarWidth, inner.height()));
    const double rightLeft = sidebar.right() + HostLayout::kColumnGap;
    const double rightWidth = inner.right() - rightLeft;
    const QRectF controls(rightLeft, inner.bottom() - layout.controlsHeight, rightWidth, layout.controlsHeight);
    // The action bar sits between the stage and its controls, never scrolled away.
    const QRectF actions(rightLeft, controls.top() - HostLayout::kStageGap - StageActionBar::kHeightPx, rightWidth,
        StageActionBar::kHeightPx);
    const QRectF stage(rightLeft, inner.top(), rightWidth, actions.top() - HostLayout::kStageGap - inner.top());

    sidebar_->setGeometry(sidebar.toRect());
    stagePanel_->setGeometry(stage.toRect());
    controlsFrame_->setGeometry(controls.toRect());
    controlsBox_->setGeometry(controls.toRect());
    actionBar_->setGeometry(actions.toRect());
    placeHotkeyPanel();
    if (closeConfirmation_)
        closeConfirmation_->setGeometry(rect());
}

void HostShell::setHotkeyPanelOpen(bool open)
{
    if (open == (hotkeyPanel_ != nullptr))
        return;
    setLookProperty(actionBar_->hotkeysButton(), "active", open);
    if (!open) {
        qApp->removeEventFilter(this);
        hotkeyPanel_->hide();
        hotkeyPanel_->deleteLater();
        hotkeyPanel_ = nullptr;
        hotkeys_->setSuspended(false);
        return;
    }
    hotkeyPanel_ = new HotkeySettingsPanel(*hotkeys_, background_);
    connect(hotkeyPanel_, &HotkeySettingsPanel::closeRequested, this, [this] { setHotkeyPanelOpen(false); });
    placeHotkeyPanel();
    hotkeyPanel_->show();
    hotkeyPanel_->raise();
    hotkeyPanel_->setFocus(Qt::OtherFocusReason);
    // A press anywhere else closes it, as a popup would.
    qApp->installEventFilter(this);
}

// Above the action bar, by its right end.
void HostShell::placeHotkeyPanel()
{
    if (!hotkeyPanel_)
        return;
    hotkeyPanel_->adjustSize();
    const QRect bar = actionBar_->geometry();
    const QSize size = hotkeyPanel_->size();
    const int top = qMax(int(HostLayout::kOuterPadding), bar.top() - 10 - size.height());
    hotkeyPanel_->move(bar.right() - size.width(), top);
}

void HostShell::reportTakenKeys(const QStringList& keys)
{
    const QString message = hotkeysTakenMessage(keys);
    Toast::showMessage(this, message);
    // Out of sight (behind a game), the tray says it too.
    if (!window()->isVisible() || window()->isMinimized() || !window()->isActiveWindow())
        tray_->notify(QStringLiteral("VORKA"), message);
}

void HostShell::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The close of the window this screen lives in is watched (the boot's window).
    if (guardedWindow_ != window()) {
        if (guardedWindow_)
            guardedWindow_->removeEventFilter(this);
        guardedWindow_ = window();
        guardedWindow_->installEventFilter(this);
    }
    attention_->watch(window());
    FlushMarks::attach(window());
}

bool HostShell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == guardedWindow_ && event->type() == QEvent::Close) {
        if (mayClose())
            return false;
        event->ignore();
        return true;
    }
    if (hotkeyPanel_ && event->type() == QEvent::MouseButtonPress) {
        auto* target = qobject_cast<QWidget*>(watched);
        const bool inside = target
            && (target == hotkeyPanel_ || hotkeyPanel_->isAncestorOf(target) || target == actionBar_->hotkeysButton()
                || actionBar_->hotkeysButton()->isAncestorOf(target));
        if (target && !inside && target->window() == window())
            setHotkeyPanelOpen(false);
    }
    return QWidget::eventFilter(watched, event);
}

bool HostShell::mayClose()
{
    if (closeAnswered_)
        return true;
    const BroadcastCommands& broadcast = state_.broadcast();
    if (broadcast.recordPhase() == JobPhase::idle && broadcast.livePhase() == JobPhase::idle)
        return true;
    askBeforeClosing();
    return false;
}

void HostShell::askBeforeClosing()
{
    QWidget* top = window();
    if (top->isMinimized() || !top->isVisible())
        top->showNormal();
    top->raise();
    top->activateWindow();
    // The question needs the whole window, not the small overlay.
    if (state_.overlayMode())
        state_.overlay().exit();
    if (closeConfirmation_)
        return;
    const BroadcastCommands& broadcast = state_.broadcast();
    const bool recording = broadcast.recordPhase() != JobPhase::idle;
    const bool live = broadcast.livePhase() != JobPhase::idle;
    setHotkeyPanelOpen(false);
    closeConfirmation_ = new CloseConfirmation(recording, live, QSystemTrayIcon::isSystemTrayAvailable(), this);
    connect(closeConfirmation_, &CloseConfirmation::stopAndClose, this, [this] { answerClose(true, false); });
    connect(closeConfirmation_, &CloseConfirmation::keepRunning, this, [this] { answerClose(false, true); });
    connect(closeConfirmation_, &CloseConfirmation::cancelled, this, [this] { answerClose(false, false); });
    closeConfirmation_->setGeometry(rect());
    closeConfirmation_->show();
    closeConfirmation_->raise();
    closeConfirmation_->setFocus(Qt::OtherFocusReason);
}

void HostShell::answerClose(bool stop, bool keepRunning)
{
    closeConfirmation_->hide();
    closeConfirmation_->deleteLater();
    closeConfirmation_ = nullptr;
    QWidget* top = window();
    if (stop) {
        // The app shuts the session down once its last window has closed; the jobs' files
        // are finished before it quits.
        closeAnswered_ = true;
        top->close();
        return;
    }
    if (keepRunning) {
        top->hide();
        tray_->notify(QStringLiteral("VORKA"), tr("VORKA arka planda calisiyor; kisayollar calisir."));
    }
}

}  // namespace vorka
