#pragma once

#include <QEasingCurve>
#include <QImage>
#include <QPixmap>
#include <QSizeF>
#include <QVariantAnimation>
#include <QWidget>

#include <array>

class QPainter;

namespace vorka {

class AuroraBackground;

// The value of a curved view of a 0..1 controller through the interval [begin, end]: 0 up
// to begin, 1 from end on, the curve in between (it may overshoot 1 on the way).
double curvedInterval(const QEasingCurve& curve, double begin, double end, double value);

// Where the splash's timeline stands for the intro's linear value (0 at the start, 1 at 3.6 s).
struct SplashTimeline {
    double intro = 0;     // the progress bar
    double markIn = 0;    // the icon's scale and opacity: 0..0.45, ease-out-back
    double rings = 0;     // the rings' widening: 0.2..0.85, ease-out-cubic
    double bannerIn = 0;  // the title's fade and rise: 0.45..0.85, ease-out-cubic
    double outro = 0;     // the whole composition's fade and zoom: 0.88..1, ease-in-cubic

    static SplashTimeline at(double intro);
};

// The splash's rings on their canvas: four widening, fading sweeps and three guide circles.
class SplashRings {
public:
    struct Ring {
        double radius;
        int alpha;      // blue and violet
        int pinkAlpha;  // pink
        double rotationRad;
    };
    static std::array<Ring, 4> rings(const QSizeF& canvas, double progress, double spin);
    static std::array<double, 3> guideRadii(const QSizeF& canvas);

    // Paints on a canvas whose top-left is the painter's origin.
    static void paint(QPainter& painter, const QSizeF& canvas, double progress, double spin);
};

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
    friend class SplashComposition;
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
