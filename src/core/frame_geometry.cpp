/*
 * Works out where the camera frame sits on the stage and how the user's drags change it, and also
 * the size label and the scaled picture size. The functions return new values, except
 * layoutStageFrame, which updates the state its caller keeps between layouts. The signs from
 * handleAlignment both place the handle squares and tell resizeFrame which edges to move. Moves,
 * layouts and parent updates go through clampFrame, while resizeFrame limits its edges itself.
 */
#include "core/frame_geometry.h"

#include <algorithm>
#include <cmath>

namespace vorka {

namespace {

// Limited to lo..hi; lo wins when the range is empty (a stage smaller than the minimum).
double limit(double value, double lo, double hi)
{
    return std::max(lo, std::min(hi, value));
}

bool isLeftSide(FrameHandle h)
{
    return h == FrameHandle::tl || h == FrameHandle::bl || h == FrameHandle::l;
}

bool isTopSide(FrameHandle h)
{
    return h == FrameHandle::tl || h == FrameHandle::tr || h == FrameHandle::t;
}

}  // namespace

// A 1000 x 900 stage gives a frame of 550 x 309.375; a 1000 x 180 stage gives 320 x 180.
QRectF defaultStageFrame(const QSizeF& stage)
{
    // 55 % of the width, unless that would be taller than a flat stage: then the stage's height.
    const double w = std::min(0.55 * stage.width(), stage.height() * kFrameAspectRatio);
    const double h = w * 9.0 / 16.0;
    return QRectF((stage.width() - w) / 2.0, (stage.height() - h) / 2.0, w, h);
}

QRectF clampFrame(const QRectF& rect, const QSizeF& bounds, const QSizeF& minSize)
{
    const double w = limit(rect.width(), minSize.width(), bounds.width());
    const double h = limit(rect.height(), minSize.height(), bounds.height());
    // The size has to be settled first, because the room left for the position depends on it. When
    // the minimum is larger than the stage, that room is negative and limit() gives 0, so the
    // frame starts at the edge and runs past the far side.
    const double left = limit(rect.left(), 0.0, bounds.width() - w);
    const double top = limit(rect.top(), 0.0, bounds.height() - h);
    return QRectF(left, top, w, h);
}

void layoutStageFrame(StageFrameState& state, const QSizeF& stage, int stageEpoch)
{
    // A fresh state has epoch 0, so a first layout with epoch 0 skips this block and gets its
    // frame from the next test.
    if (stageEpoch != state.epoch) {
        state.epoch = stageEpoch;
        state.frame = defaultStageFrame(stage);
        state.selected = true;
    }
    if (!state.frame)
        state.frame = defaultStageFrame(stage);
    // A layout at an unchanged size leaves the frame alone, so repeated passes don't disturb it.
    if (!state.lastSize || *state.lastSize != stage) {
        const std::optional<QSizeF> old = state.lastSize;
        state.lastSize = stage;
        // Growth is measured against the previous layout only: a width going from 500 to 1000 at
        // once counts, but 500 to 800 to 1000 doesn't, as the steps are 1.6 and 1.25.
        const bool grewMuch = old && (stage.width() > 1.8 * old->width() || stage.height() > 1.8 * old->height());
        const bool small = state.frame->width() < 0.22 * stage.width() || state.frame->height() < 0.18 * stage.height();
        // Clamping wouldn't enlarge a frame that already meets the minimum. A 220 wide frame on a
        // stage going from 500 to 1100 is below 0.22 * 1100 = 242, so it starts again from the
        // default.
        if (grewMuch && small) {
            state.frame = defaultStageFrame(stage);
            state.selected = true;
        } else {
            state.frame = clampFrame(*state.frame, stage, kFrameMinSize);
        }
    }
}

QPointF handleAlignment(FrameHandle handle)
{
    switch (handle) {
    case FrameHandle::tl:
        return {-1, -1};
    case FrameHandle::tr:
        return {1, -1};
    case FrameHandle::bl:
        return {-1, 1};
    case FrameHandle::br:
        return {1, 1};
    case FrameHandle::t:
        return {0, -1};
    case FrameHandle::b:
        return {0, 1};
    case FrameHandle::l:
        return {-1, 0};
    case FrameHandle::r:
        return {1, 0};
    }
    return {};
}

bool isCornerHandle(FrameHandle handle)
{
    return handle == FrameHandle::tl || handle == FrameHandle::tr || handle == FrameHandle::bl
        || handle == FrameHandle::br;
}

QRectF handleRect(const QRectF& frame, FrameHandle handle)
{
    const QPointF a = handleAlignment(handle);
    const QPointF anchor(
        frame.center().x() + a.x() * frame.width() / 2.0, frame.center().y() + a.y() * frame.height() / 2.0);
    return QRectF(anchor.x() - kHandleSize / 2.0, anchor.y() - kHandleSize / 2.0, kHandleSize, kHandleSize);
}

std::optional<FrameHandle> handleAt(const QRectF& frame, const QPointF& point)
{
    if (!frame.contains(point))
        return std::nullopt;
    // The search runs backwards through the drawing order, so the topmost handle wins where
    // squares overlap.
    for (auto it = kFrameHandles.rbegin(); it != kFrameHandles.rend(); ++it) {
        // The squares are centred on the frame's border, so a corner handle answers only in its
        // inner 7 x 7 part.
        if (handleRect(frame, *it).intersected(frame).contains(point))
            return *it;
    }
    return std::nullopt;
}

QRectF moveFrame(const QRectF& rect, const QPointF& delta, const QSizeF& bounds, const QSizeF& minSize)
{
    return clampFrame(rect.translated(delta), bounds, minSize);
}

QRectF resizeFrame(const QRectF& rect, FrameHandle handle, const QPointF& delta, const QSizeF& bounds,
    const QSizeF& minSize, double aspectRatio)
{
    double left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
    const QPointF a = handleAlignment(handle);
    if (a.x() < 0)
        left += delta.x();
    if (a.x() > 0)
        right += delta.x();
    if (a.y() < 0)
        top += delta.y();
    if (a.y() > 0)
        bottom += delta.y();

    // The dragged edge gives way and the opposite one stays put: with right at 500 and a minimum
    // of 220, the left edge stops at 280.
    if (right - left < minSize.width()) {
        if (isLeftSide(handle))
            left = right - minSize.width();
        else
            right = left + minSize.width();
    }
    if (bottom - top < minSize.height()) {
        if (isTopSide(handle))
            top = bottom - minSize.height();
        else
            bottom = top + minSize.height();
    }
    // For corners the vertical drag is discarded and the height follows the width, with the
    // opposite horizontal edge held. This comes after the minimum test, so a width of 220 gives a
    // height of 123.75 at 16:9, even with a minimum of 140.
    if (isCornerHandle(handle) && aspectRatio > 0) {
        const double h = (right - left) / aspectRatio;
        if (handle == FrameHandle::tl || handle == FrameHandle::tr)
            top = bottom - h;
        else
            bottom = top + h;
    }
    // Cutting each edge by itself leaves the opposite edge in place, where clampFrame would shift
    // the whole frame.
    left = std::max(left, 0.0);
    top = std::max(top, 0.0);
    right = std::min(right, bounds.width());
    bottom = std::min(bottom, bounds.height());
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF frameRectAfterParentUpdate(const QRectF& current, const QRectF& oldRect, const QRectF& newRect,
    const QSizeF& oldBounds, const QSizeF& newBounds, const QSizeF& oldMin, const QSizeF& newMin)
{
    // The parent's old and new values are compared with each other, not with the current rect, so
    // passing the same rect again doesn't undo a drag.
    const bool rectChanged = newRect != oldRect;
    if (!rectChanged && newBounds == oldBounds && newMin == oldMin)
        return current;
    return clampFrame(rectChanged ? newRect : current, newBounds, newMin);
}

QString frameSizeLabel(const QSizeF& size)
{
    // std::round rounds halves away from zero.
    return QStringLiteral("%1 \u00d7 %2").arg(qint64(std::round(size.width()))).arg(qint64(std::round(size.height())));
}

QSize coverScaledSize(QSize frame, QSize box)
{
    // This also keeps zero sides out of the divisions below.
    if (frame.isEmpty() || box.isEmpty())
        return frame;
    // The larger ratio is the one that makes both sides reach the box: 1920 x 1080 for a 320 x 240
    // box takes 240 / 1080 and gives 427 x 240.
    const double scale = std::max(double(box.width()) / frame.width(), double(box.height()) / frame.height());
    if (scale >= 1)
        return frame;
    // A hair below the exact product, so a side that the scale fits exactly does not round up.
    auto side = [scale](int length, int least) { return std::max(least, int(std::ceil(length * scale - 1e-6))); };
    return {side(frame.width(), box.width()), side(frame.height(), box.height())};
}

}  // namespace vorka
