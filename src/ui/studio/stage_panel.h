#pragma once

#include "core/studio_settings.h"
#include "ui/theme/glass_card.h"

namespace vorka {

class VideoRenderer;
class StudioStage;

// The rounded, shadowed panel that holds the studio stage on the host screen. Its
// shadows are painted on the parent around it; the stage fills it and the hairline
// border is drawn over the stage's edge.
class StagePanel : public GlassCard {
    Q_OBJECT
public:
    static constexpr qreal kRadius = 22;

    explicit StagePanel(VideoRenderer* renderer, QWidget* parent = nullptr);

    void setStudio(const StudioSettings& studio);
    void setPhonePaired(bool paired);
    // Puts the camera frame back at its default place and selects it.
    void returnFrameHome();

    StudioStage* stage() const { return stage_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Border;

    StudioStage* stage_;
    Border* border_;
};

}  // namespace vorka
