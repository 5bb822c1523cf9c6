#pragma once

#include "core/frame_geometry.h"
#include "core/studio_settings.h"
#include "ui/theme/frame_ticker.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

namespace vorka {

class VideoRenderer;
class StudioBackground;
class Reticle;
class WaitingPanel;
class ResizableFrame;
class CameraLayer;

// The stage on which the phone's camera is shown: from back to front the animated
// backdrop with its vignette, a tap catcher (the stage itself: a press that no frame takes
// deselects the frame), the waiting card or the movable camera frame, and the thirds
// guide. The stage owns only the frame's geometry and selection; everything else comes
// from the session's studio settings.
class StudioStage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCycleMs = 20000;
    static constexpr qreal kClipRadius = 22;

    explicit StudioStage(VideoRenderer* renderer, QWidget* parent = nullptr);

    void setStudio(const StudioSettings& studio);
    void setPhonePaired(bool paired);
    // Puts the frame back at its default place and selects it.
    void returnFrameHome();

    const StudioSettings& studio() const { return studio_; }
    std::optional<QRectF> frameRect() const { return frameState_.frame; }
    bool frameSelected() const { return frameState_.selected; }
    double phase() const;
    // Holds the backdrop at one phase (tests, offscreen renders, benchmarks).
    void freezePhase(double phase);
    // A stream is bound to the renderer (or a frame is there): the frame shows, not the card.
    bool showingCamera() const;

    StudioBackground* background() const { return background_; }
    ResizableFrame* frame() const { return frame_; }
    CameraLayer* cameraLayer() const { return camera_; }
    WaitingPanel* waitingPanel() const { return waiting_; }
    Reticle* reticle() const { return reticle_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void layoutPass();
    void syncContent();
    void syncFrameWidget();
    void applyLook();
    void tick();
    void updateTicker();

    QPointer<VideoRenderer> renderer_;
    StudioSettings studio_;
    bool phonePaired_ = false;
    int stageEpoch_ = 0;
    StageFrameState frameState_;

    StudioBackground* background_;
    WaitingPanel* waiting_;
    ResizableFrame* frame_;
    CameraLayer* camera_;
    Reticle* reticle_;

    QElapsedTimer clock_;
    FrameTicker ticker_;
    double frozenPhase_ = -1;
    bool pressed_ = false;
};

}  // namespace vorka
