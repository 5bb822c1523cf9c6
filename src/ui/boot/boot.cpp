/*
 * Takes the application from its splash to the first content. A zero timer reads the preferences,
 * and both loadPrefs and onIntroDone set their flag and call showContentWhenReady, where the later
 * of the two gets past the guard. From there either showHostShell runs directly, or the onboarding
 * comes first and reaches it through finishOnboarding. loadPrefs settles language_ and
 * storeReadable_ before any content is built, and the later steps rely on both.
 */
#include "ui/boot/boot.h"

#include "core/preferences.h"
#include "ui/boot/desktop_onboarding.h"
#include "ui/boot/splash_screen.h"
#include "ui/shell/host_shell.h"
#include "ui/theme/animation.h"

#include <QGraphicsOpacityEffect>
#include <QStackedLayout>
#include <QTimer>

#include <exception>

namespace vorka {

namespace {

// Makes a widget and everything in it let the mouse through to what lies below.
void letMouseThrough(QWidget* widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace

// content_ and splash_ are overlapping siblings, not pages of one stack, so the content can change
// underneath while the splash above it fades. The content is created first and the splash raised
// over it.
Boot::Boot(HostShellState& session, QWidget* parent)
    : QWidget(parent)
    , session_(session)
    , content_(new QWidget(this))
    , stack_(new QStackedLayout(content_))
    , splash_(new SplashScreen(this))
    , splashOpacity_(new QGraphicsOpacityEffect(splash_))
{
    stack_->setContentsMargins(0, 0, 0, 0);
    splash_->raise();
    splashOpacity_->setOpacity(1.0);
    splashOpacity_->setEnabled(false);  // no off-screen rendering while it is fully opaque
    splash_->setGraphicsEffect(splashOpacity_);
    splashFade_.setStartValue(1.0);
    splashFade_.setEndValue(0.0);
    splashFade_.setEasingCurve(easeOutCubic());
    connect(&splashFade_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& v) { splashOpacity_->setOpacity(v.toDouble()); });
    connect(&splashFade_, &QVariantAnimation::finished, this, [this] {
        // Faded out: gone, with its clocks and its pictures (the aurora's alone take 8 MB).
        splash_->hide();
        // Deferred because a fade of zero length can finish inside start(), while the splash is
        // still emitting the signal that led to onIntroDone.
        splash_->deleteLater();
        splash_ = nullptr;
        splashOpacity_ = nullptr;  // the splash's child
        splashGone_ = true;
        emit splashFaded();
    });
    connect(splash_, &SplashScreen::done, this, &Boot::onIntroDone);
    connect(&session_, &HostShellState::languageRequested, this, &Boot::setLanguage);
    // Reading the store is started after the window is up, never during construction.
    QTimer::singleShot(0, this, &Boot::loadPrefs);
}

void Boot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    content_->setGeometry(rect());
    if (splash_)
        splash_->setGeometry(rect());
}

void Boot::loadPrefs()
{
    try {
        const Preferences::Values values = Preferences::load();
        language_ = values.language;
        needsOnboarding_ = !values.onboardingDone;
    } catch (const std::exception& e) {
        // Starts like a first run; finishing it still leads to the host screen.
        qCWarning(lcPreferences) << "starting without stored preferences:" << e.what();
        storeReadable_ = false;
        language_ = Language::tr;
        needsOnboarding_ = true;
    }
    // Comes before showContentWhenReady, since the onboarding looks up its texts with tr() while
    // it is constructed.
    installInterfaceLanguage(language_);
    prefsLoaded_ = true;
    showContentWhenReady();
}

void Boot::onIntroDone()
{
    introDone_ = true;
    letInputThrough();
    showContentWhenReady();
}

void Boot::letInputThrough()
{
    letMouseThrough(splash_);
    splashOpacity_->setEnabled(true);
    splashFade_.setDuration(scaledDurationMs(kSplashFadeMs));
    splashFade_.start();
}

void Boot::showContentWhenReady()
{
    // Once either screen exists, its pointer stops a later call from building a second one.
    if (!introDone_ || !prefsLoaded_ || hostShell_ || onboarding_)
        return;
    if (needsOnboarding_) {
        onboarding_ = new DesktopOnboarding(language_, session_.settings().downloadUrl);
        connect(onboarding_, &DesktopOnboarding::finished, this, &Boot::finishOnboarding);
        stack_->addWidget(onboarding_);
        stack_->setCurrentWidget(onboarding_);
        emit contentShown();
        return;
    }
    showHostShell();
}

void Boot::showHostShell()
{
    session_.setLanguage(language_);
    hostShell_ = new HostShell(session_);
    stack_->addWidget(hostShell_);
    stack_->setCurrentWidget(hostShell_);
    // Deletion has to be deferred here: this runs inside the onboarding's own finished signal, so
    // the widget is still on the call stack.
    if (onboarding_)
        onboarding_->deleteLater();
    session_.start();
    emit contentShown();
}

void Boot::setLanguage(Language language)
{
    // The write comes before the change: if it throws, the return leaves language_, the interface
    // and the session as they were. Without a readable store the write is skipped and the choice
    // lives in memory.
    if (storeReadable_) {
        try {
            Preferences::storeLanguage(language);
        } catch (const std::exception& e) {
            qCWarning(lcPreferences) << "language not changed:" << e.what();
            return;
        }
    }
    language_ = language;
    installInterfaceLanguage(language);
    if (hostShell_)
        session_.setLanguage(language);
}

void Boot::finishOnboarding(Language language)
{
    // The onboarding emits finished on every press of its last button, so a second press is
    // dropped here.
    if (!onboarding_ || hostShell_)
        return;
    if (storeReadable_) {
        try {
            // The language goes first. If that write throws, the done mark is not stored either,
            // and the next start that reads the store shows the onboarding again.
            Preferences::storeLanguage(language);
            Preferences::storeOnboardingDone();
        } catch (const std::exception& e) {
            // A store that cannot be written must not keep the user on the onboarding.
            qCWarning(lcPreferences) << "onboarding finished for this run only:" << e.what();
        }
    }
    language_ = language;
    installInterfaceLanguage(language);
    needsOnboarding_ = false;
    showHostShell();
}

}  // namespace vorka
