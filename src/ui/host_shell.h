#pragma once

#include "core/language.h"
#include "host/host_shell_state.h"

#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;

namespace vorka {

class AuroraBackground;
class Sidebar;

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
    QWidget* stagePanel() const { return stagePanel_; }
    QScrollArea* controlsBox() const { return controlsBox_; }
    bool compact() const { return compact_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();

    std::unique_ptr<HostShellState> state_;
    LanguageHandler onLanguageChanged_;
    AuroraBackground* background_;
    Sidebar* sidebar_;
    QWidget* stagePanel_;
    QScrollArea* controlsBox_;
    bool compact_ = false;
};

}  // namespace vorka
