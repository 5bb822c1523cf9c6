#include "ui/boot.h"

#include "core/preferences.h"
#include "ui/host_shell.h"

#include <QStackedLayout>
#include <QTimer>

namespace vorka {

Boot::Boot(HostShellState::Options hostOptions, QWidget* parent)
    : QWidget(parent)
    , hostOptions_(std::move(hostOptions))
    , stack_(new QStackedLayout(this))
{
    stack_->setContentsMargins(0, 0, 0, 0);
    // Reading the store is started after the window is up, never during construction.
    QTimer::singleShot(0, this, &Boot::loadPrefs);
    // There is no intro animation yet: it counts as ended at once.
    QTimer::singleShot(0, this, &Boot::onIntroDone);
}

void Boot::loadPrefs()
{
    try {
        const Preferences::Values values = Preferences::load();
        language_ = values.language;
        needsOnboarding_ = !values.onboardingDone;
    } catch (const std::exception&) {
        // An unreadable store starts like a first run in Turkish rather than an empty window.
        language_ = Language::tr;
        needsOnboarding_ = true;
    }
    prefsLoaded_ = true;
    showContentWhenReady();
}

void Boot::onIntroDone()
{
    introDone_ = true;
    showContentWhenReady();
}

void Boot::showContentWhenReady()
{
    if (!introDone_ || !prefsLoaded_ || hostShell_)
        return;
    hostShell_ = new HostShell(
        language_, [this](Language chosen) { setLanguage(chosen); }, hostOptions_);
    stack_->addWidget(hostShell_);
    stack_->setCurrentWidget(hostShell_);
    emit contentShown();
}

void Boot::setLanguage(Language language)
{
    try {
        Preferences::storeLanguage(language);
    } catch (const std::exception&) {
        return;
    }
    language_ = language;
    if (hostShell_)
        hostShell_->setLanguage(language);
}

}  // namespace vorka
