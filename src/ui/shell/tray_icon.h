#pragma once

#include "capture/job_phase.h"
#include "core/hotkey_texts.h"
#include "core/tray_texts.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <array>
#include <map>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace vorka {

class HostShellState;
class HotkeyBindings;

// The app in the system tray: its state at a glance (idle, phone live, recording, live,
// with the clocks in the tool tip), a menu with the three commands and "Show VORKA", and
// a message when a recording or a live stream fails while the window is out of sight.
// The menu's entries run the same commands as the buttons and the hotkeys.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // window: a widget of the window that "Show VORKA" brings back.
    TrayIcon(HostShellState& state, HotkeyBindings& hotkeys, QWidget* window, QObject* parent = nullptr);
    ~TrayIcon() override;

    QSystemTrayIcon* systemIcon() const { return tray_; }
    QMenu* menu() const { return menu_.get(); }
    QAction* action(HotkeyAction action) const { return actions_[size_t(action)]; }
    QAction* showAction() const { return show_; }
    TrayLook look() const { return trayLook(shown_); }
    QString toolTip() const;
    // The picture for a look: the app icon with a badge in the state's colour.
    static QIcon iconFor(TrayLook look);

    // Brings the window back: shown, raised and focused.
    void showWindow();
    // Shows a message by the tray (the tray's balloon where there is one).
    void notify(const QString& title, const QString& body);

signals:
    void messageShown(const QString& title, const QString& body);

private:
    void refresh();
    void retranslate();
    // Makes every text again (a new language, new keys) on the next refresh.
    void retextAll();
    void watchJobs();
    void reportFailure(CaptureJob job, JobPhase from);
    bool windowOutOfSight() const;

    HostShellState& state_;
    HotkeyBindings& hotkeys_;
    QPointer<QWidget> window_;
    QSystemTrayIcon* tray_;
    std::unique_ptr<QMenu> menu_;
    std::array<QAction*, kHotkeyActions.size()> actions_ {};
    QAction* show_;
    TrayStatus shown_;
    std::optional<TrayLook> shownLook_;
    bool retext_ = true;
    std::map<CaptureJob, JobPhase> phases_;
};

}  // namespace vorka
