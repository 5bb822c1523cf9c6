#pragma once

#include "core/language.h"
#include "host/host_shell_state.h"
#include "ui/boot/desktop_onboarding.h"
#include "ui/shell/host_shell.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;
class QStackedLayout;

namespace vorka {

class SplashScreen;

// The first screen logic. The splash plays over everything while the stored preferences
// are read; once both are done the content appears under the fading splash: the
// onboarding on a first start, else the host screen in the stored language, which then
// starts the session. The boot keeps the language and stores it when the user picks
// another (the session's languageRequested).
//
// A store that cannot be read or written never keeps the user from the host screen: the
// reason goes to the log and the choices made hold for the run.
class Boot : public QWidget {
    Q_OBJECT
public:
    // session: the controller of the host screen; it outlives the boot.
    explicit Boot(HostShellState& session, QWidget* parent = nullptr);

    static constexpr int kSplashFadeMs = 450;

    bool prefsLoaded() const { return prefsLoaded_; }
    bool introDone() const { return introDone_; }
    bool needsOnboarding() const { return needsOnboarding_; }
    // False once the store could not be read: the run keeps its choices in memory.
    bool storeReadable() const { return storeReadable_; }
    Language language() const { return language_; }
    HostShell* hostShell() const { return hostShell_; }
    DesktopOnboarding* onboarding() const { return onboarding_; }
    // The splash while it plays; nullptr once it has faded out (it is deleted then).
    SplashScreen* splash() const { return splash_; }
    // The splash has faded out completely and lets every input through.
    bool splashGone() const { return splashGone_; }

    // Stores the language, then shows it; on a failed write the screen keeps its language.
    void setLanguage(Language language);
    // Stores the language and the finished onboarding, then shows the host screen.
    void finishOnboarding(Language language);

signals:
    void contentShown();
    void splashFaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadPrefs();
    void onIntroDone();
    void showContentWhenReady();
    void showHostShell();
    void letInputThrough();

    HostShellState& session_;
    QWidget* content_;
    QStackedLayout* stack_;
    SplashScreen* splash_;
    QGraphicsOpacityEffect* splashOpacity_;
    QVariantAnimation splashFade_;
    QPointer<HostShell> hostShell_;
    QPointer<DesktopOnboarding> onboarding_;
    bool introDone_ = false;
    bool prefsLoaded_ = false;
    bool needsOnboarding_ = true;
    bool storeReadable_ = true;
    bool splashGone_ = false;
    Language language_ = Language::tr;
};

}  // namespace vorka
