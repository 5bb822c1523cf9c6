#pragma once

#include "core/language.h"
#include "host/host_shell_state.h"
#include "ui/host_shell.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace vorka {

// The first screen logic: reads the stored preferences, then shows the host screen in
// the stored language and keeps the language when the user changes it. The content
// appears only once the intro has ended and the preferences are known; the onboarding
// of a first start takes the host screen's place when it exists.
class Boot : public QWidget {
    Q_OBJECT
public:
    explicit Boot(HostShellState::Options hostOptions, QWidget* parent = nullptr);

    bool prefsLoaded() const { return prefsLoaded_; }
    bool introDone() const { return introDone_; }
    bool needsOnboarding() const { return needsOnboarding_; }
    Language language() const { return language_; }
    HostShell* hostShell() const { return hostShell_; }

    // Stores the language, then shows it; on a failed write the screen keeps its language.
    void setLanguage(Language language);

signals:
    void contentShown();

private:
    void loadPrefs();
    void onIntroDone();
    void showContentWhenReady();

    HostShellState::Options hostOptions_;
    QStackedLayout* stack_;
    QPointer<HostShell> hostShell_;
    bool introDone_ = false;
    bool prefsLoaded_ = false;
    bool needsOnboarding_ = true;
    Language language_ = Language::tr;
};

}  // namespace vorka
