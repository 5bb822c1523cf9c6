#pragma once

#include "ui/theme/frame_ticker.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include <array>

namespace vorka {

// The slowly drifting coloured background behind the host screen: the background
// gradient and three soft blobs on an 18-second cycle. Content goes into its layout
// (set one and add the child), stretched over the whole area; the blobs take no input.
// Only the parts not covered by child widgets are repainted on each tick.
class AuroraBackground : public QWidget {
    Q_OBJECT
public:
    explicit AuroraBackground(QWidget* parent = nullptr);

    // The animation's value v in [0, 1).
    double phase() const;
    // Freezes the animation at a value (tests and offscreen renders).
    void freezeAt(double phase);

    static constexpr int kCycleMs = 18000;

    struct BlobPlacement {
        QRectF box;
        QRgb color;
        double opacity;
    };
    // The three blobs' boxes for a phase in an area of the given size.
    static std::array<BlobPlacement, 3> blobsAt(double phase, QSizeF area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    QRegion uncoveredRegion() const;
    const QPixmap& blobPixmap(int index, const BlobPlacement& blob);

    QElapsedTimer clock_;
    FrameTicker ticker_;
    double frozenPhase_ = -1;
    QPixmap backdrop_;
    std::array<QPixmap, 3> blobCache_;
};

}  // namespace vorka
