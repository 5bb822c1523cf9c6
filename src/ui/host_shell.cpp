#include "ui/host_shell.h"

#include "core/host_layout.h"
#include "ui/sidebar.h"
#include "ui/theme/aurora_background.h"
#include "ui/theme/glass_card.h"

#include <QScrollArea>

namespace vorka {

HostShell::HostShell(
    Language language, LanguageHandler onLanguageChanged, HostShellState::Options options, QWidget* parent)
    : QWidget(parent)
    , state_(std::make_unique<HostShellState>(language, std::move(options)))
    , onLanguageChanged_(std::move(onLanguageChanged))
    , background_(new AuroraBackground(this))
    , sidebar_(new Sidebar(*state_, background_))
    , stagePanel_(new GlassCard(QMargins(), false, background_))
    , controlsBox_(new QScrollArea(background_))
{
    controlsBox_->setWidgetResizable(true);
    controlsBox_->setFrameShape(QFrame::NoFrame);
    controlsBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    controlsBox_->viewport()->setAutoFillBackground(false);
    controlsBox_->setWidget(new GlassCard(QMargins(16, 16, 16, 16)));

    connect(sidebar_, &Sidebar::languageChosen, this, [this](Language chosen) {
        if (onLanguageChanged_)
            onLanguageChanged_(chosen);
    });
    state_->start();
}

HostShell::~HostShell() = default;

void HostShell::setLanguage(Language language)
{
    state_->setLanguage(language);
}

void HostShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void HostShell::layoutChildren()
{
    background_->setGeometry(rect());
    const double pad = HostLayout::kOuterPadding;
    const QRectF inner = QRectF(rect()).adjusted(pad, pad, -pad, -pad);
    const HostLayout layout = HostLayout::forArea(inner.size());
    compact_ = layout.compact;

    const QRectF sidebar(inner.topLeft(), QSizeF(layout.sidebarWidth, inner.height()));
    const double rightLeft = sidebar.right() + HostLayout::kColumnGap;
    const double rightWidth = inner.right() - rightLeft;
    const QRectF controls(rightLeft, inner.bottom() - layout.controlsHeight, rightWidth, layout.controlsHeight);
    const QRectF stage(rightLeft, inner.top(), rightWidth, controls.top() - HostLayout::kStageGap - inner.top());

    sidebar_->setGeometry(sidebar.toRect());
    stagePanel_->setGeometry(stage.toRect());
    controlsBox_->setGeometry(controls.toRect());
}

}  // namespace vorka
