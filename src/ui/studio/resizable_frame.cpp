/*
 * Lets the user move and resize a rectangle with the mouse and paints its decoration in two
 * layers. Mouse events run through a small state machine, from press to pending to body or handle
 * drag; each drag step computes a new rectangle, applies it and then emits it. Values from the
 * parent come in through setConfig and are applied without a signal. Both routes end in applyRect,
 * which keeps the chrome, the content's geometry and the repainted area in step with rect_. The
 * shadows are painted by the frame itself, while border, handles and label belong to the chrome
 * widget on top.
 */
#include "ui/studio/resizable_frame.h"
#include "ui/theme/palette.h"

#include "ui/theme/animation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vorka {

namespace {

using palette::mix;

constexpr int kLookMs = 180;
constexpr qreal kDragStartDistance = 2;  // a press that moves less is a tap
constexpr qreal kLabelGap = 26;          // from the frame's bottom edge to the label's bottom
constexpr int kPaintReach = 60;          // glow, shadow, handles and label around the rect

const BoxShadow kDropShadow {palette::color(palette::dropShadow), QPointF(0, 8), 20, 0};

// The accent at alpha 0x73, 115 of 255 or about 45%. The handles' halo reuses this colour with a
// smaller blur.
BoxShadow accentGlow(const QColor& accent)
{
    QColor c = accent;
    c.setAlpha(0x73);
    return BoxShadow {c, QPointF(0, 0), 18, 0};
}

Qt::CursorShape cursorFor(FrameHandle handle)
{
    switch (handle) {
    case FrameHandle::tl:
    case FrameHandle::br:
        return Qt::SizeFDiagCursor;
    case FrameHandle::tr:
    case FrameHandle::bl:
        return Qt::SizeBDiagCursor;
    case FrameHandle::t:
    case FrameHandle::b:
        return Qt::SizeVerCursor;
    case FrameHandle::l:
    case FrameHandle::r:
        return Qt::SizeHorCursor;
    }
    return Qt::ArrowCursor;
}

}  // namespace

// Border, handles and size label: drawn above the child.
class ResizableFrame::Chrome : public QWidget {
public:
    explicit Chrome(ResizableFrame* frame)
        : QWidget(frame)
        , frame_(frame)
    {
        // The chrome covers the whole frame, so without this it would take the presses and moves
        // that the frame handles.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        frame_->paintChrome(p);
    }

private:
    ResizableFrame* frame_;
};

// The glow reads config_.accent here, which works because config_ is declared before glow_ and so
// already holds its defaults.
ResizableFrame::ResizableFrame(QWidget* parent)
    : QWidget(parent)
    , chrome_(new Chrome(this))
    , dropShadow_(kBodyRadius, kDropShadow)
    , glow_(kBodyRadius, accentGlow(config_.accent))
{
    // Moves must arrive with no button held, or the cursor could not follow the handles on hover.
    setMouseTracking(true);
    lookAnimation_.setStartValue(0.0);
    lookAnimation_.setEndValue(1.0);
    connect(&lookAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        look_ = value.toReal();
        update(paintArea(rect_));
    });
}

ResizableFrame::~ResizableFrame()
{
    // The guarded pointer is null if the content was already destroyed along with the parent, and
    // deleting null does nothing.
    delete child_;  // not a child of the frame's own
}

// The content is normally the frame's sibling, so Qt does not show or hide it along with the
// frame.
void ResizableFrame::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (child_)
        child_->setVisible(visible);
}

void ResizableFrame::setConfig(const Config& config)
{
    const Config old = config_;
    config_ = config;
    if (config.accent != old.accent) {
        glow_ = NinePatchShadow(kBodyRadius, accentGlow(config.accent));
        // An empty image makes the next paintChrome draw the handle again in the new accent.
        handleImage_ = QImage();
    }
    // The first configuration takes its look at once, without a fade, and its rect unclamped. The
    // geometry is set before applyRect, which sizes the chrome from it.
    if (!configured_) {
        configured_ = true;
        look_ = config.selected ? 1 : 0;
        setGeometry(0, 0, int(std::ceil(config.bounds.width())), int(std::ceil(config.bounds.height())));
        applyRect(config.rect);
        return;
    }
    if (config.bounds != old.bounds)
        setGeometry(0, 0, int(std::ceil(config.bounds.width())), int(std::ceil(config.bounds.height())));
    if (config.selected != old.selected) {
        lookAnimation_.stop();
        const int duration = scaledDurationMs(kLookMs);
        if (duration <= 0) {
            look_ = config.selected ? 1 : 0;
        } else {
            lookAnimation_.setDuration(duration);
            // Starts from the look on screen, so a change of selection in mid-fade turns back
            // without a jump: deselecting at 0.4 runs from 0.4 to 0.
            lookAnimation_.setStartValue(look_);
            lookAnimation_.setEndValue(config.selected ? 1.0 : 0.0);
            lookAnimation_.start();
        }
        update(paintArea(rect_));
    }
    // rect_ may have moved away from old.rect through dragging, so the current rectangle is passed
    // along with the old and new values from the parent.
    applyRect(frameRectAfterParentUpdate(
        rect_, old.rect, config.rect, old.bounds, config.bounds, old.minSize, config.minSize));
}

// Takes ownership: the previous content is deleted later, from the event loop, and the current one
// in the destructor.
void ResizableFrame::setChild(QWidget* child)
{
    if (child_ == child)
        return;
    if (child_)
        child_->deleteLater();
    child_ = child;
    if (child_) {
        child_->setParent(parentWidget() ? parentWidget() : this);
        child_->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (parentWidget())
            child_->stackUnder(this);
        placeChild();
        // Changing a widget's parent hides it, so it has to be shown again, after it has been
        // placed. isHidden() tells whether the frame itself was hidden; isVisible() would also be
        // false while an ancestor is not shown yet.
        child_->setVisible(!isHidden());
    }
}

QRect ResizableFrame::paintArea(const QRectF& rect) const
{
    // Reaches 60 pixels on each side and 86 below, where the label hangs.
    return rect.toAlignedRect().adjusted(-kPaintReach, -kPaintReach, kPaintReach, kPaintReach + int(kLabelGap));
}

void ResizableFrame::applyRect(const QRectF& rect)
{
    // The chrome's geometry is checked too, because new bounds can resize the frame while the
    // rectangle stays the same.
    if (rect == rect_ && chrome_->geometry() == QRect(QPoint(0, 0), size()))
        return;
    const QRect before = paintArea(rect_);
    rect_ = rect;
    chrome_->setGeometry(QRect(QPoint(0, 0), size()));
    placeChild();
    // The old area is included so that the shadow, handles and label are erased from where they
    // were.
    update(before.united(paintArea(rect_)));
}

void ResizableFrame::placeChild()
{
    if (!child_)
        return;
    // Whole pixels, rounded edge by edge so neighbouring frames never gap.
    const QPoint topLeft(qRound(rect_.left()), qRound(rect_.top()));
    const QPoint bottomRight(qRound(rect_.right()), qRound(rect_.bottom()));
    // QRect's bottom right is the last pixel inside, hence the minus one. With a shared edge at
    // 100.5, rounded to 101, the left frame ends at pixel 100 and its neighbour starts at 101.
    const QRect inFrame(topLeft, bottomRight - QPoint(1, 1));
    // rect_ is in the frame's coordinates; a sibling needs the frame's position added.
    child_->setGeometry(child_->parentWidget() == this ? inFrame : inFrame.translated(pos()));
}

void ResizableFrame::emitRect(const QRectF& rect)
{
    // Applied before the signal, so a slot that calls frameRect() or setConfig() already meets the
    // new rectangle.
    applyRect(rect);
    emit changed(rect);
}

void ResizableFrame::updateCursor(const QPointF& pos)
{
    if (!rect_.contains(pos)) {
        unsetCursor();
        return;
    }
    // Handles count only while selected. Otherwise the whole rectangle shows the move cursor,
    // matching what a press there would do.
    const std::optional<FrameHandle> handle = config_.selected ? handleAt(rect_, pos) : std::nullopt;
    setCursor(handle ? cursorFor(*handle) : Qt::SizeAllCursor);
}

void ResizableFrame::mousePressEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    if (event->button() != Qt::LeftButton || !rect_.contains(pos)) {
        event->ignore();  // outside the frame: the stage behind gets it
        return;
    }
    grab_ = Grab::pending;
    // The handle is chosen once, at the press, so passing over another one during the drag changes
    // nothing.
    grabHandle_ = config_.selected ? handleAt(rect_, pos) : std::nullopt;
    pressPos_ = lastPos_ = pos;
    event->accept();
}

void ResizableFrame::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    if (grab_ == Grab::none) {
        updateCursor(pos);
        event->ignore();
        return;
    }
    if (grab_ == Grab::pending) {
        if (QLineF(pressPos_, pos).length() < kDragStartDistance)
            return;
        // The movement so far counts towards the first step.
        grab_ = grabHandle_ ? Grab::handle : Grab::body;
        // A press at x = 10 followed by moves to 11 and 13 does nothing at first, then steps by 3,
        // so the frame does not lag behind the pointer.
        lastPos_ = pressPos_;
    }
    const QPointF delta = pos - lastPos_;
    lastPos_ = pos;
    // Each step is applied to the current rect_, not to the one at the press. The handle state is
    // entered only when grabHandle_ is set, so it holds a value below.
    if (grab_ == Grab::body)
        emitRect(moveFrame(rect_, delta, config_.bounds, config_.minSize));
    else
        emitRect(resizeFrame(rect_, *grabHandle_, delta, config_.bounds, config_.minSize, config_.aspectRatio));
}

void ResizableFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (grab_ == Grab::none) {
        event->ignore();
        return;
    }
    // Read before the state is reset. The signal comes last, so its slots find the frame idle.
    const bool tap = grab_ == Grab::pending;
    grab_ = Grab::none;
    grabHandle_.reset();
    updateCursor(event->position());
    if (tap)
        emit tapped();
}

void ResizableFrame::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

void ResizableFrame::paintEvent(QPaintEvent*)
{
    // Behind the child: the drop shadow and, fading with the selection, the accent glow.
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    // Only around the frame: where the content is transparent (a keyed-out background)
    // the stage behind shows untinted.
    dropShadow_.paintAroundBox(p, rect_, dpr);
    // The same look_ value drives the glow's opacity here and the border's colour and width in
    // paintChrome, so they fade together.
    if (look_ > 0) {
        p.setOpacity(look_);
        glow_.paintAroundBox(p, rect_, dpr);
    }
}

void ResizableFrame::paintChrome(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal dpr = devicePixelRatioF();
    const qreal width = 1 + look_;
    // Moves the stroke inside the rectangle. When selected the width is 2, the inset 1 and the
    // outline's radius 13, so the border's outer edge keeps the body's radius of 14.
    const qreal inset = width / 2;
    const QColor border = mix(palette::color(palette::white12), config_.accent, look_);
    outline_.paint(p, {rect_.adjusted(inset, inset, -inset, -inset), kBodyRadius - inset, border, width}, dpr);
    if (!config_.selected)
        return;

    // Handles: a white square with an accent border and glow, centred on its anchor.
    const int glowReach = 10;
    // One image serves all the handles and is redrawn only when it was dropped or the pixel ratio
    // changed, which saves a blur on every paint.
    if (handleImage_.isNull() || handleImageDpr_ != dpr) {
        handleImageDpr_ = dpr;
        const BoxShadow glow {accentGlow(config_.accent).color, QPointF(0, 0), 8, 0};
        const ShadowImage halo = renderBoxShadow(QSizeF(kHandleSize, kHandleSize), 4, glow, dpr);
        const qreal side = kHandleSize + 2 * glowReach;
        handleImage_ = QImage((QSizeF(side, side) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        handleImage_.setDevicePixelRatio(dpr);
        handleImage_.fill(Qt::transparent);
        QPainter h(&handleImage_);
        h.setRenderHint(QPainter::Antialiasing);
        h.drawImage(QPointF(glowReach, glowReach) + halo.origin, halo.image);
        h.setBrush(Qt::white);
        h.setPen(QPen(config_.accent, 2));
        // The inset of 1 is half the pen's width, so the border's outer edge fills exactly the
        // handle's size.
        h.drawRoundedRect(QRectF(glowReach + 1, glowReach + 1, kHandleSize - 2, kHandleSize - 2), 3, 3);
    }
    // The image has a margin of glowReach for the halo; subtracting it puts the square itself on
    // the handle's rectangle.
    for (FrameHandle handle : kFrameHandles)
        p.drawImage(handleRect(rect_, handle).topLeft() - QPointF(glowReach, glowReach), handleImage_);

    // Size label: a dark pill centred under the frame, its bottom 26 below the frame's.
    const QString label = frameSizeLabel(rect_.size());
    QFont font = p.font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    // Leaves 8 at each end of the text and 3 above and below it.
    const QSizeF pill(metrics.horizontalAdvance(label) + 16, metrics.height() + 6);
    const QRectF box(
        rect_.center().x() - pill.width() / 2, rect_.bottom() + kLabelGap - pill.height(), pill.width(), pill.height());
    p.setPen(Qt::NoPen);
    p.setBrush(palette::color(palette::frameBadge));
    p.drawRoundedRect(box, pill.height() / 2, pill.height() / 2);
    p.setPen(palette::color(palette::white90));
    p.drawText(box, Qt::AlignCenter, label);
}

}  // namespace vorka
