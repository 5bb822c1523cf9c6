#pragma once

#include "core/language.h"
#include "host/host_shell_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;

namespace vorka {

class AuroraBackground;
class GlassCard;
class OverlayView;
class Sidebar;
class StagePanel;
class StudioControls;

// The main host screen: the sidebar on the left, the studio stage over the studio
// controls on the right, over the drifting background. Compact or roomy by size.
class HostShell : public QWidget {
    Q_OBJECT
public:
    using LanguageHandler = std::function<void(Language)>;

    HostShell(Language language, LanguageHandler onLanguageChanged, HostShellState::Options options,
        QWidget* parent = nullptr);
    ~HostShell() override;

    // A new language from the boot: every text is rebuilt, the status re-derived.
    void setLanguage(Language language);

    HostShellState& state() { return *state_; }
    Sidebar* sidebar() const { return sidebar_; }
    StagePanel* stagePanel() const { return stagePanel_; }
    StudioControls* studioControls() const { return studioControls_; }
    QScrollArea* controlsBox() const { return controlsBox_; }
    bool compact() const { return compact_; }
    // The overlay's content while in overlay mode; null otherwise.
    OverlayView* overlayView() const { return overlayView_; }

    // Lays a full-window page (the feedback form) over the host screen, which stays alive
    // underneath and comes back as it was when the page is deleted.
    void openPage(QWidget* page);
    QWidget* page() const { return page_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();
    void refreshStudio();
    void wireStudioControls();
    void showMode();

    std::unique_ptr<HostShellState> state_;
    LanguageHandler onLanguageChanged_;
    AuroraBackground* background_;
    Sidebar* sidebar_;
    StagePanel* stagePanel_;
    GlassCard* controlsFrame_;
    QScrollArea* controlsBox_;
    StudioControls* studioControls_;
    bool compact_ = false;
    QPointer<QWidget> page_;
    OverlayView* overlayView_ = nullptr;
};

}  // namespace vorka
