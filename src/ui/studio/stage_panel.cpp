/*
 * Holds the stage and a border widget in one card and forwards the host screen's calls to the
 * stage. The stage is laid out by the card's body, while the border stands outside that layout and
 * gets its size in resizeEvent.
 */
#include "ui/studio/stage_panel.h"

#include "ui/studio/studio_stage.h"
#include "ui/theme/palette.h"
#include "ui/theme/rounded_outline.h"

#include <QEvent>
#include <QPainter>

namespace vorka {

// The hairline border above the stage (the stage's mask cuts its corners without
// antialiasing; the line covers the steps).
class StagePanel::Border : public QWidget {
public:
    explicit Border(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The inset is half of the 1.5 line width, so the stroke's outer edge meets the widget's
        // edge and is not cut off.
        const RoundedOutline::Look look {
            QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), kRadius, palette::color(palette::hairline), 1.5};
        outline_.paint(p, look, devicePixelRatioF());
    }

private:
    RoundedOutline outline_;
};

StagePanel::StagePanel(VideoRenderer* renderer, QWidget* parent)
    : GlassCard(QMargins(0, 0, 0, 0), true, parent, kRadius)
    , stage_(new StudioStage(renderer, this))
    , border_(new Border(this))
{
    body()->addWidget(stage_);
    // Keeps the border on top of the panel's other children, so the stage cannot cover it.
    border_->raise();
}

void StagePanel::setStudio(const StudioSettings& studio)
{
    stage_->setStudio(studio);
}

void StagePanel::setPhonePaired(bool paired)
{
    stage_->setPhonePaired(paired);
}

void StagePanel::returnFrameHome()
{
    stage_->returnFrameHome();
}

void StagePanel::resizeEvent(QResizeEvent* event)
{
    border_->setGeometry(rect());
    GlassCard::resizeEvent(event);
}

}  // namespace vorka
