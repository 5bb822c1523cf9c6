/*
 * Paints a button whose look follows the recording phase held by BroadcastCommands. A click only
 * asks that object to toggle; the answer comes back through jobChanged, and clockTicked keeps the
 * time moving. Both lead to refresh(), which sets the label and, on a new phase, the gate, the
 * colour blend and the breathing. The glow has two separate inputs: onBreath() sets its opacity,
 * and refreshGlow() makes its picture on a resize or when the colour blend has settled.
 */
#include "ui/sidebar/record_button.h"

#include "core/clock_text.h"
#include "host/broadcast_commands.h"
#include "ui/theme/animation.h"
#include "ui/theme/palette.h"
#include "ui/theme/shadow_image.h"
#include "ui/widgets/glow_layer.h"
#include "ui/widgets/look_animation.h"
#include "ui/widgets/text_style.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vorka {

namespace {

using palette::mix;

constexpr int kButtonHeightPx = 64;
constexpr qreal kButtonRadius = 18;
constexpr int kLookChangeMs = 320;
constexpr int kBreathHalfMs = 1200;
constexpr QRgb kRecordFrom = palette::recordRed;
constexpr QRgb kRecordTo = palette::recordCrimson;
constexpr QRgb kIdleFrom = palette::blue;
constexpr QRgb kIdleTo = palette::violet;

}  // namespace

RecordButton::RecordButton(BroadcastCommands* commands, QWidget* parent)
    : QAbstractButton(parent)
    , commands_(commands)
    , look_(new LookAnimation(this, kLookChangeMs, QEasingCurve::InOutCubic))
    , glow_(new GlowLayer(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);  // a click gives no focus ring, Tab does
    // The glow is not blended like the fill: it has one colour, picked from the target look, and
    // is rendered again once the blend is over instead of on each frame.
    connect(look_, &LookAnimation::settled, this, &RecordButton::refreshGlow);
    // The breathing value runs 0 -> 1 -> 0 without end; it only shows while recording,
    // so it runs only then, on the window's shared frame clock (which stops while nobody
    // sees the window).
    connect(&breathTicker_, &FrameTicker::tick, this, [this] {
        // Folds the elapsed time into a triangle wave. With a 2400 ms cycle, 600 ms gives t = 0.25
        // and a breath of 0.5, 1200 ms gives 1, and 1800 ms gives 0.5 again.
        const double t = double(breathClock_.elapsed() % breathCycleMs_) / breathCycleMs_;
        onBreath(1.0 - std::abs(2.0 * t - 1.0));
    });
    connect(this, &QAbstractButton::clicked, commands_, &BroadcastCommands::toggleRecord);
    connect(commands_, &BroadcastCommands::jobChanged, this, &RecordButton::refresh);
    connect(commands_, &BroadcastCommands::clockTicked, this, [this](CaptureJob job) {
        if (job == CaptureJob::recording)
            refresh();
    });
    // shownPhase_ is still empty here and so differs from any phase, which makes this first call
    // apply the gate and the look even when idle.
    refresh();
}

QString RecordButton::labelText(JobPhase phase, std::chrono::seconds elapsed)
{
    switch (phase) {
    case JobPhase::running:
        return tr("DURDUR") + QStringLiteral("  ") + recordClockText(elapsed);
    case JobPhase::stopping:
        return tr("DURDURULUYOR...");
    // Starting keeps the idle label. The cases are listed without a default, so the compiler can
    // warn when a new phase is left out.
    case JobPhase::idle:
    case JobPhase::starting:
        break;
    }
    return tr("KAYDI BASLAT");
}

void RecordButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QAbstractButton::changeEvent(event);
}

QSize RecordButton::sizeHint() const
{
    return {240, kButtonHeightPx};
}

QSize RecordButton::minimumSizeHint() const
{
    return {160, kButtonHeightPx};
}

// Stopping still counts as recording, so the red look stays until the phase moves on; starting
// keeps the idle look.
bool RecordButton::recordingLook() const
{
    const JobPhase phase = commands_->recordPhase();
    return phase == JobPhase::running || phase == JobPhase::stopping;
}

void RecordButton::refresh()
{
    const JobPhase phase = commands_->recordPhase();
    // The label is also the accessible name.
    const QString label = labelText(phase, commands_->recordElapsed());
    if (label != text())
        setText(label);
    // The return comes after the label update: on a clock tick the phase is the same but the time
    // in the label has changed.
    if (phase == shownPhase_)
        return;
    shownPhase_ = phase;
    gate_.apply(this, phase);
    const bool recording = recordingLook();
    look_->setTarget(recording);
    // A scaled length of 0 turns the breathing off, which also keeps a zero divisor out of the
    // ticker's modulo.
    const int breathMs = scaledDurationMs(2 * kBreathHalfMs);
    if (recording && breathMs > 0) {
        // Going from running to stopping finds the ticker active and leaves its clock alone, so
        // the breath does not jump back to 0.
        if (!breathTicker_.isActive()) {
            breathCycleMs_ = breathMs;
            breathClock_.start();
            breathTicker_.start();
        }
    } else {
        breathTicker_.stop();
        breath_ = 0;
    }
    onBreath(breath_);
    update();
}

void RecordButton::onBreath(double value)
{
    breath_ = value;
    // Glow factor g breathes between 0.85 and 1 while recording; the glow shows at g x 50 %.
    const double g = recordingLook() ? 0.85 + 0.15 * breath_ : 1.0;
    // While recording, a breath of 0 gives 0.85 x 0.5 = 0.425 and a breath of 1 gives 0.5, which
    // is also the steady idle opacity.
    glow_->setOpacity(g * 0.5);
}

void RecordButton::refreshGlow()
{
    if (width() <= 0)
        return;
    const BoxShadow shadow {palette::color(look_->target() ? palette::red : palette::blue), QPointF(0, 8), 24, 0};
    const ShadowImage glow = renderBoxShadow(size(), kButtonRadius, shadow, devicePixelRatioF());
    glow_->setGlow(QPixmap::fromImage(glow.image), glow.origin);
}

void RecordButton::resizeEvent(QResizeEvent* event)
{
    refreshGlow();
    QAbstractButton::resizeEvent(event);
}

void RecordButton::keyPressEvent(QKeyEvent* event)
{
    // Space is the button's own key; Enter presses it too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // animateClick() shows the press and then emits clicked, so Enter takes the same path to
        // toggleRecord() as the mouse.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void RecordButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const double look = look_->value();
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, mix(kIdleFrom, kRecordFrom, look));
    fill.setColorAt(1, mix(kIdleTo, kRecordTo, look));
    QPainterPath path;
    path.addRoundedRect(box, kButtonRadius, kButtonRadius);
    p.fillPath(path, fill);
    // The shades go over the fill but under the mark and the label, which are drawn later.
    if (isDown())
        p.fillPath(path, palette::color(palette::pressShade));
    if (!isEnabled())
        p.fillPath(path, palette::color(palette::disabledShade));
    // The focus ring is for keyboard users, as in the platform's own buttons.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        QPainterPath ring;
        // The 2 px pen is centred on a path 1 px inside the edge, so the ring stays within the
        // button; the radius shrinks by the same 1 px to run parallel.
        ring.addRoundedRect(box.adjusted(1, 1, -1, -1), kButtonRadius - 1, kButtonRadius - 1);
        p.strokePath(ring, QPen(palette::color(palette::white70), 2));
    }

    // The mark and the label, centred together as one row.
    const QString label = text();
    QFont font = pixelFont(15, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    const QFontMetricsF fm(font);
    constexpr qreal markPx = 14;
    constexpr qreal gapPx = 10;
    // With a 120 px label the row is 14 + 10 + 120 = 144 px wide; in a 240 px button it starts at
    // 48 and the text at 72.
    const qreal rowWidth = markPx + gapPx + fm.horizontalAdvance(label);
    const qreal left = (box.width() - rowWidth) / 2;
    const QRectF mark(left, (box.height() - markPx) / 2, markPx, markPx);
    const QColor ink = isEnabled() ? QColor(Qt::white) : palette::color(palette::white70);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The mark changes shape at once with the target, while the fill is still blending.
    if (look_->target())
        p.drawRoundedRect(mark, 3, 3);
    else
        p.drawEllipse(mark);
    p.setPen(ink);
    p.setFont(font);
    p.drawText(QRectF(left + markPx + gapPx, 0, box.width(), box.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
}

}  // namespace vorka
