#pragma once

#include "core/language.h"
#include "host/host_shell_state.h"
#include "platform/global_hotkeys.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QScrollArea;

namespace vorka {

class AuroraBackground;
class CloseConfirmation;
class GlassCard;
class HotkeyBindings;
class HotkeySettingsPanel;
class OverlayView;
class Sidebar;
class StageActionBar;
class StagePanel;
class StudioControls;
class TrayIcon;
class ViewerAttention;

// The main host screen: the sidebar on the left, the studio stage, the action bar and the
// studio controls on the right, over the drifting background. Compact or roomy by size.
// It holds the global hotkeys and the tray icon, and asks before its window closes while
// a recording or a live stream runs.
class HostShell : public QWidget {
    Q_OBJECT
public:
    // state: the session this screen shows and commands; it outlives the screen.
    // hotkeys: the platform's global hotkeys; null takes the system's own.
    explicit HostShell(
        HostShellState& state, QWidget* parent = nullptr, std::unique_ptr<GlobalHotkeys> hotkeys = nullptr);
    ~HostShell() override;

    HostShellState& state() { return state_; }
    Sidebar* sidebar() const { return sidebar_; }
    StagePanel* stagePanel() const { return stagePanel_; }
    StudioControls* studioControls() const { return studioControls_; }
    QScrollArea* controlsBox() const { return controlsBox_; }
    bool compact() const { return compact_; }
    // The overlay's content while in overlay mode; null otherwise.
    OverlayView* overlayView() const { return overlayView_; }
    StageActionBar* actionBar() const { return actionBar_; }
    HotkeyBindings& hotkeys() const { return *hotkeys_; }
    TrayIcon& tray() const { return *tray_; }
    // The hotkey settings while they are open; null otherwise.
    HotkeySettingsPanel* hotkeyPanel() const { return hotkeyPanel_; }
    void setHotkeyPanelOpen(bool open);
    // The question asked before closing while a job runs; null when none is asked.
    CloseConfirmation* closeConfirmation() const { return closeConfirmation_; }
    // What follows whether anyone sees the window, and saves what nobody sees.
    ViewerAttention& attention() const { return *attention_; }

    // Lays a full-window page (the feedback form) over the host screen, which stays alive
    // underneath and comes back as it was when the page is deleted.
    void openPage(QWidget* page);
    QWidget* page() const { return page_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutChildren();
    void placeHotkeyPanel();
    void reportTakenKeys(const QStringList& keys);
    // The window is about to close: true lets it, false keeps it (and asks first).
    bool mayClose();
    void askBeforeClosing();
    void answerClose(bool stop, bool keepRunning);
    void refreshStudio();
    void showMode();

    HostShellState& state_;
    AuroraBackground* background_;
    Sidebar* sidebar_;
    StagePanel* stagePanel_;
    GlassCard* controlsFrame_;
    QScrollArea* controlsBox_;
    StudioControls* studioControls_;
    bool compact_ = false;
    QPointer<QWidget> page_;
    OverlayView* overlayView_ = nullptr;
    HotkeyBindings* hotkeys_;
    StageActionBar* actionBar_;
    TrayIcon* tray_;
    HotkeySettingsPanel* hotkeyPanel_ = nullptr;
    CloseConfirmation* closeConfirmation_ = nullptr;
    ViewerAttention* attention_;
    QPointer<QWidget> guardedWindow_;
    bool closeAnswered_ = false;
};

}  // namespace vorka
