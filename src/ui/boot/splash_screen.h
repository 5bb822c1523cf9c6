#pragma once

#include "ui/boot/splash_timeline.h"

#include <QImage>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

class QPainter;

namespace vorka {

class AuroraBackground;

// The animated title of every start: rings, app icon, the shimmering word mark and a
// progress bar over the drifting background. After 3.6 s the composition has faded out,
// `done` is emitted once, and the background goes on until the owner hides the splash.
// It takes no input of its own.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    static constexpr int kIntroMs = 3600;
    static constexpr int kLoopMs = 6000;

    SplashTimeline timeline() const { return SplashTimeline::at(intro_); }
    double loopValue() const { return loop_; }
    bool introFinished() const { return introFinished_; }
    // Stops both clocks at the given values (offscreen renders).
    void freezeAt(double intro, double loop);

signals:
    void done();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Composition;

    void paintComposition(QPainter& painter, const QSize& area);
    void paintIcon(QPainter& painter, const QPointF& centre, double markIn);
    void paintBanner(QPainter& painter, const QSize& area);
    void paintProgress(QPainter& painter, const QSize& area);
    const QImage& wordMark();

    AuroraBackground* background_;
    QWidget* composition_;
    QVariantAnimation introClock_;
    QVariantAnimation loopClock_;
    double intro_ = 0;
    double loop_ = 0;
    bool introFinished_ = false;
    QPixmap icon_;
    QImage wordMarkGlyphs_;
};

}  // namespace vorka
