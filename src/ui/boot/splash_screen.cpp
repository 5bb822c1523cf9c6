/*
 * Plays the splash from two clocks that feed intro_ and loop_; during the intro their ticks ask
 * the composition layer for a repaint, and paintComposition derives the frame from those values.
 * The intro clock runs once and ends in done, while the loop clock turns the rings and the
 * shimmer. The icon and the white word mark are rendered into caches, so a frame only has to scale
 * and tint them. Neither clock starts until the event loop runs, and a freezeAt before that keeps
 * them stopped.
 */
#include "ui/boot/splash_screen.h"

#include "ui/boot/splash_rings.h"
#include "ui/theme/animation.h"
#include "ui/theme/aurora_background.h"
#include "ui/theme/cached_picture.h"
#include "ui/theme/palette.h"
#include "ui/widgets/gradient_text.h"
#include "ui/widgets/text_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>

#include <algorithm>

namespace vorka {

namespace {

constexpr double kCanvasPx = 520;
constexpr double kIconPx = 220;
constexpr double kIconCirclePx = 276;
constexpr double kGlowReachPx = 90;
// Measured up from the bottom edge of the area, as is kBarBottomPx: at a height of 720 the
// tagline's box ends at 610 and the bar runs from 645 to 648.
constexpr double kBannerBottomPx = 110;
constexpr double kBannerRisePx = 40;
constexpr double kBannerGapPx = 10;
constexpr double kBarWidthPx = 320;
constexpr double kBarHeightPx = 3;
constexpr double kBarBottomPx = 72;
constexpr double kBarGlowPx = 10;
constexpr double kOutroZoom = 0.08;

const QString kWordMark = QStringLiteral("VORKA");
const QString kTagline = QStringLiteral("Mobile Camera.  Desktop Capture.");

QFont wordMarkFont()
{
    QFont font = pixelFont(88, QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 16);
    return font;
}

QFont taglineFont()
{
    QFont font = pixelFont(14, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    return font;
}

// The icon in its circle with the circle's two soft glows, drawn once.
QPixmap renderIcon(qreal dpr)
{
    // Room for the glows' reach and their offsets, so no gradient is cut at the edge.
    const double side = kIconCirclePx + 2 * (kGlowReachPx + 20);
    // side is 496, so at a ratio of 1.5 the pixmap holds 744 device pixels a side. With the ratio
    // set on it, the painter below keeps working in logical pixels.
    QPixmap pixmap(QSizeF(QSizeF(side, side) * dpr).toSize());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF c(side / 2, side / 2);
    const double r = kIconCirclePx / 2;
    auto glow = [&](QRgb rgb, double opacity, QPointF offset) {
        QRadialGradient g(c + offset, r + kGlowReachPx);
        g.setColorAt(0, palette::withOpacity(rgb, opacity));
        // The middle stop lies 30 px inside the circle's edge, at 108 / 228 or about 0.47; from
        // there the glow drops from 80 % of its opacity to nothing at its reach.
        g.setColorAt((r - 30) / (r + kGlowReachPx), palette::withOpacity(rgb, opacity * 0.8));
        g.setColorAt(1, palette::withOpacity(rgb, 0));
        p.fillRect(QRectF(0, 0, side, side), g);
    };
    glow(palette::blue, 0.55, QPointF(-12, -8));
    glow(palette::violet, 0.45, QPointF(14, 16));
    const QImage icon(QStringLiteral(":/images/app_icon.png"));
    if (!icon.isNull()) {
        const QRectF box(c.x() - kIconPx / 2, c.y() - kIconPx / 2, kIconPx, kIconPx);
        p.drawImage(box, icon);
    }
    return pixmap;
}

}  // namespace

// The moving composition over the background: a transparent layer that paints the frame.
class SplashScreen::Composition : public QWidget {
public:
    explicit Composition(SplashScreen* splash)
        : QWidget(splash)
        , splash_(splash)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        splash_->paintComposition(p, size());
    }

private:
    SplashScreen* splash_;
};

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent)
    , background_(new AuroraBackground(this))
    , composition_(new Composition(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    introClock_.setStartValue(0.0);
    introClock_.setEndValue(1.0);
    introClock_.setDuration(scaledDurationMs(kIntroMs));
    connect(&introClock_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        intro_ = v.toDouble();
        composition_->update();
    });
    connect(&introClock_, &QVariantAnimation::finished, this, [this] {
        // The end state is complete before done goes out, because the receiver may act on the
        // splash at once.
        intro_ = 1;
        introFinished_ = true;
        composition_->update();
        emit done();
    });
    loopClock_.setStartValue(0.0);
    loopClock_.setEndValue(1.0);
    // At least 1 ms, whatever the scaling gives: the clock repeats without end, and a loop of zero
    // length has nothing to repeat.
    loopClock_.setDuration(std::max(1, scaledDurationMs(kLoopMs)));
    loopClock_.setLoopCount(-1);
    connect(&loopClock_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        loop_ = v.toDouble();
        if (!introFinished_)
            composition_->update();
    });
    // Both clocks start from the event loop, so the owner is connected to `done` first.
    QTimer::singleShot(0, this, [this] {
        if (introFinished_ || introClock_.state() != QAbstractAnimation::Stopped)
            return;
        // At speed 0 only the loop is left out: the intro clock still has to run, since done comes
        // from its end.
        if (animationSpeed() > 0)
            loopClock_.start();
        introClock_.start();
    });
}

void SplashScreen::freezeAt(double intro, double loop)
{
    // Stopped before the values are set, so no later tick overwrites the frozen frame.
    introClock_.stop();
    loopClock_.stop();
    introFinished_ = true;  // a frozen splash never reports the end
    intro_ = intro;
    loop_ = loop;
    background_->freezeAt(0.3);
    composition_->update();
}

void SplashScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    background_->setGeometry(rect());
    composition_->setGeometry(rect());
}

void SplashScreen::hideEvent(QHideEvent* event)
{
    // Hidden once it has faded: the shimmer and the rings have nobody to turn for.
    loopClock_.stop();
    QWidget::hideEvent(event);
}

void SplashScreen::paintComposition(QPainter& painter, const QSize& area)
{
    const SplashTimeline t = timeline();
    const double fade = 1 - t.outro;
    if (fade <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(area.width() / 2.0, area.height() / 2.0);
    // Zooms about the centre: at outro 0.5 the factor is 1.04, so a point 100 px from the centre
    // is drawn 104 px away, at half opacity.
    const double zoom = 1 + kOutroZoom * t.outro;
    painter.translate(centre);
    painter.scale(zoom, zoom);
    painter.translate(-centre);

    painter.setOpacity(fade);
    painter.save();
    painter.translate(centre - QPointF(kCanvasPx / 2, kCanvasPx / 2));
    SplashRings::paint(painter, QSizeF(kCanvasPx, kCanvasPx), t.rings, loop_);
    painter.restore();

    // setOpacity replaces the value instead of multiplying it, so each part brings in fade itself.
    // Only the opacity is clamped; paintIcon gets markIn as it is, and a value above 1 would still
    // enlarge the icon.
    painter.setOpacity(fade * std::clamp(t.markIn, 0.0, 1.0));
    paintIcon(painter, centre, t.markIn);

    painter.setOpacity(fade * std::clamp(t.bannerIn, 0.0, 1.0));
    painter.save();
    // Starts 40 px low and rises into place: bannerIn 0.75 leaves 10 px to go.
    painter.translate(0, (1 - t.bannerIn) * kBannerRisePx);
    paintBanner(painter, area);
    painter.restore();

    painter.setOpacity(fade);
    paintProgress(painter, area);
}

void SplashScreen::paintIcon(QPainter& painter, const QPointF& centre, double markIn)
{
    if (painter.opacity() <= 0)
        return;
    if (!cacheFits(icon_, devicePixelRatioF()))
        icon_ = renderIcon(devicePixelRatioF());
    // Grows from 40 % to full size: markIn 0.5 gives 0.7, or about 347 of the 496 px.
    const double scale = 0.4 + 0.6 * markIn;
    const QSizeF side = icon_.deviceIndependentSize() * scale;
    painter.drawPixmap(
        QRectF(centre - QPointF(side.width() / 2, side.height() / 2), side), icon_, QRectF(icon_.rect()));
}

// Only the glyphs' coverage matters here; white is the base that paintBanner colours anew for each
// frame.
const QImage& SplashScreen::wordMark()
{
    if (!cacheFits(wordMarkGlyphs_, devicePixelRatioF()))
        wordMarkGlyphs_ = renderTintedText(
            kWordMark, wordMarkFont(), [](const QRectF&) { return QBrush(Qt::white); }, devicePixelRatioF());
    return wordMarkGlyphs_;
}

void SplashScreen::paintBanner(QPainter& painter, const QSize& area)
{
    if (painter.opacity() <= 0)
        return;
    const QFont tagFont = taglineFont();
    const QSizeF markBox = QSizeF(tintedTextBox(kWordMark, wordMarkFont()));
    const QFontMetricsF tagMetrics(tagFont);
    const QSizeF tagBox(tagMetrics.horizontalAdvance(kTagline), tagMetrics.height());
    const double bottom = area.height() - kBannerBottomPx;
    const double top = bottom - tagBox.height() - kBannerGapPx - markBox.height();

    // The shimmer: white, cyan, violet, white, with its band centred at 2 * shimmer - 1 in
    // the word mark's own -1..1 coordinates; beyond its ends the glyphs stay white.
    QImage mark = wordMark().copy();
    {
        // SourceIn replaces the colour and keeps the glyphs' alpha. The inner scope ends this
        // painter before the image is drawn.
        QPainter tint(&mark);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        const double w = markBox.width();
        // At loop_ 0.25 the gradient runs from -0.25 w to 0.75 w, with cyan at 0.15 w and violet
        // at 0.35 w.
        QLinearGradient shimmer(QPointF((loop_ - 0.5) * w, 0), QPointF((loop_ + 0.5) * w, 0));
        shimmer.setColorAt(0, Qt::white);
        shimmer.setColorAt(0.4, palette::color(palette::cyan));
        shimmer.setColorAt(0.6, palette::color(palette::violet));
        shimmer.setColorAt(1, Qt::white);
        tint.fillRect(QRectF(QPointF(0, 0), markBox), shimmer);
    }
    painter.drawImage(QPointF((area.width() - markBox.width()) / 2, top), mark);

    painter.setFont(tagFont);
    painter.setPen(palette::color(palette::white60));
    const QRectF tagRect(
        (area.width() - tagBox.width()) / 2, bottom - tagBox.height(), tagBox.width(), tagBox.height());
    painter.drawText(tagRect, Qt::AlignCenter, kTagline);
}

void SplashScreen::paintProgress(QPainter& painter, const QSize& area)
{
    const QRectF track(
        (area.width() - kBarWidthPx) / 2, area.height() - kBarBottomPx - kBarHeightPx, kBarWidthPx, kBarHeightPx);
    painter.save();
    QPainterPath outline;
    outline.addRoundedRect(track, 4, 4);
    // Cuts off the tail near the end: at intro_ 1 it starts at the track's right edge and none of
    // it shows. The restore below drops the clip.
    painter.setClipPath(outline);
    painter.fillRect(track, palette::color(palette::white12));
    // intro_ 0.25 fills 80 of the 320 px; at 0 the tail is left out together with the fill.
    const double fillWidth = std::clamp(intro_, 0.0, 1.0) * track.width();
    if (fillWidth > 0) {
        const QRectF fill(track.topLeft(), QSizeF(fillWidth, track.height()));
        // The cyan glow only shows inside the track: a soft tail ahead of the fill.
        QLinearGradient tail(QPointF(fill.right(), 0), QPointF(fill.right() + kBarGlowPx, 0));
        tail.setColorAt(0, palette::withOpacity(palette::cyan, 0.6));
        tail.setColorAt(1, palette::withOpacity(palette::cyan, 0));
        painter.fillRect(QRectF(fill.right(), track.top(), kBarGlowPx, track.height()), tail);
        painter.fillRect(fill, palette::brandGradient(fill));
    }
    painter.restore();
}

}  // namespace vorka
