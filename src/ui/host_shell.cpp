/*
 * Builds the main window around one HostShellState and places its parts by hand. Edits in the
 * studio controls go to the state's setters, and its changed signal brings the values back to the
 * widgets through refreshStudio(), while showMode() swaps the studio for the overlay view. The
 * studio and the sidebar live under background_, so hiding that one widget hides them together;
 * overlay mode and full-window pages both rely on this.
 */
#include "ui/host_shell.h"

#include "core/host_layout.h"
#include "ui/overlay_view.h"
#include "ui/sidebar.h"
#include "ui/studio/stage_panel.h"
#include "ui/studio/studio_controls.h"
#include "ui/theme/aurora_background.h"
#include "ui/theme/glass_card.h"

#include <QScrollArea>

namespace vorka {

// state_ is declared first in the class and so built first, as the sidebar and the stage panel are
// created from it. controlsFrame_ is created before controlsBox_ and therefore lies beneath it.
HostShell::HostShell(
    Language language, LanguageHandler onLanguageChanged, HostShellState::Options options, QWidget* parent)
    : QWidget(parent)
    , state_(std::make_unique<HostShellState>(language, std::move(options)))
    , onLanguageChanged_(std::move(onLanguageChanged))
    , background_(new AuroraBackground(this))
    , sidebar_(new Sidebar(*state_, background_))
    , stagePanel_(new StagePanel(state_->renderer(), background_))
    , controlsFrame_(new GlassCard(QMargins(), false, background_))
    , controlsBox_(new QScrollArea(background_))
    , studioControls_(new StudioControls)
{
    // The controls scroll inside their box; the card's shadow would be clipped there,
    // so an empty card of the same shape under the box casts it instead.
    studioControls_->setShadowOpacity(0);
    controlsBox_->setWidgetResizable(true);
    controlsBox_->setFrameShape(QFrame::NoFrame);
    controlsBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    controlsBox_->viewport()->setAutoFillBackground(false);
    controlsBox_->setWidget(studioControls_);
    wireStudioControls();
    connect(state_.get(), &HostShellState::changed, this, &HostShell::refreshStudio);
    connect(state_.get(), &HostShellState::changed, this, &HostShell::showMode);
    // Filled once by hand, since no changed signal has reached the widgets yet.
    refreshStudio();

    connect(sidebar_, &Sidebar::languageChosen, this, [this](Language chosen) {
        // The handler is optional; calling an empty std::function would throw.
        if (onLanguageChanged_)
            onLanguageChanged_(chosen);
    });
    // Started last, so the connections above already catch whatever the state signals from here
    // on.
    state_->start();
}

HostShell::~HostShell()
{
    // The page goes first, while the screen it would uncover still exists.
    if (page_) {
        // Without this, deleting the page would run the handler from openPage() and show the
        // studio again in a window that is going away.
        disconnect(page_, nullptr, this, nullptr);
        delete page_;
    }
}

void HostShell::wireStudioControls()
{
    HostShellState* state = state_.get();
    connect(studioControls_, &StudioControls::filterChosen, state, &HostShellState::setFilterId);
    connect(studioControls_, &StudioControls::bgTreatmentChosen, state, &HostShellState::setBgTreatment);
    connect(studioControls_, &StudioControls::bgRemoveChanged, state, &HostShellState::setBgRemove);
    connect(studioControls_, &StudioControls::chromaHueChanged, state, &HostShellState::setChromaHue);
    connect(studioControls_, &StudioControls::chromaStrengthChanged, state, &HostShellState::setChromaStrength);
    connect(studioControls_, &StudioControls::mirrorChanged, state, &HostShellState::setMirror);
    connect(studioControls_, &StudioControls::cornerRadiusChanged, state, &HostShellState::setCornerRadius);
    connect(studioControls_, &StudioControls::ruleOfThirdsChanged, state, &HostShellState::setRuleOfThirds);
}

void HostShell::refreshStudio()
{
    // The changed signal does not say what changed, so every value is handed over again each time.
    const Language language = state_->language();
    stagePanel_->setLanguage(language);
    stagePanel_->setStudio(state_->studio());
    stagePanel_->setPhonePaired(state_->phonePaired());
    stagePanel_->setStageEpoch(state_->stageEpoch());
    studioControls_->setLanguage(language);
    studioControls_->setStudio(state_->studio());
}

// In overlay mode the whole window is the overlay view; the studio and the sidebar are
// hidden, so neither paints nor animates while a game runs under the overlay.
void HostShell::showMode()
{
    const bool overlay = state_->overlayMode();
    // overlayView_ doubles as the record of the mode now shown. This slot runs on every change of
    // the state, and without the check each one in overlay mode would create another view.
    if (overlay == (overlayView_ != nullptr))
        return;
    if (overlay) {
        background_->hide();
        // The view is a child of the window, not of background_, which has just been hidden along
        // with all it contains.
        overlayView_ = new OverlayView(*state_, this);
        overlayView_->setGeometry(rect());
        overlayView_->show();
    } else {
        overlayView_->hide();
        // The switch may have been started from inside the view, so it is deleted later, from the
        // event loop. Clearing the pointer at once keeps layoutChildren() and the next showMode()
        // away from it.
        overlayView_->deleteLater();
        overlayView_ = nullptr;
        background_->show();
        sidebar_->replayEntrance();
    }
}

void HostShell::setLanguage(Language language)
{
    state_->setLanguage(language);
}

void HostShell::openPage(QWidget* page)
{
    // The shell owns the page and holds one at a time. Deleting an older page runs its destroyed
    // handler, which shows background_; the hide below undoes that. page must be a new widget, not
    // null and not the one already open.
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
        // Either case means that no other page has taken over: page_ still holds this address or
        // is already cleared. If it held a different page, the studio would stay hidden.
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
    // The stage gets the height the controls leave. If the inner area ran from y 20 to 780, with
    // controls 200 high and a gap of 12, the controls would start at 580 and the stage would be
    // 580 - 12 - 20 = 548 high.
    const QRectF stage(rightLeft, inner.top(), rightWidth, controls.top() - HostLayout::kStageGap - inner.top());

    // These widgets are placed relative to background_; it shares the window's origin, so window
    // coordinates fit unchanged.
    sidebar_->setGeometry(sidebar.toRect());
    stagePanel_->setGeometry(stage.toRect());
    controlsFrame_->setGeometry(controls.toRect());
    controlsBox_->setGeometry(controls.toRect());
}

}  // namespace vorka
