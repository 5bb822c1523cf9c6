#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace vorka {

// The camera frame's limits on the stage.
inline constexpr QSizeF kFrameMinSize {220.0, 140.0};
inline constexpr double kFrameAspectRatio = 16.0 / 9.0;

// The centred 16:9 frame, 55 % of the stage width; on a stage too flat for that, as tall as
// the stage, so the whole camera is in view from its first frame.
QRectF defaultStageFrame(const QSizeF& stage);

// The size limited to minSize..bounds first, then the position limited to inside bounds.
QRectF clampFrame(const QRectF& rect, const QSizeF& bounds, const QSizeF& minSize);

// What the stage keeps of its frame between layouts.
struct StageFrameState {
    std::optional<QRectF> frame;
    bool selected = true;
    int epoch = 0;
    std::optional<QSizeF> lastSize;
};

// The stage's layout pass for a stage of this size: a new epoch or the first layout gives
// the default frame; a size change clamps it, or resets it when the stage grew by more
// than 1.8 times and the frame became small.
void layoutStageFrame(StageFrameState& state, const QSizeF& stage, int stageEpoch);

// The eight handles of the frame, in drawing order.
enum class FrameHandle { tl, tr, bl, br, t, b, l, r };
inline constexpr std::array<FrameHandle, 8> kFrameHandles = {FrameHandle::tl, FrameHandle::tr, FrameHandle::bl,
    FrameHandle::br, FrameHandle::t, FrameHandle::b, FrameHandle::l, FrameHandle::r};
inline constexpr double kHandleSize = 14.0;

// The handle's anchor as an alignment (-1, 0 or 1 on each axis).
QPointF handleAlignment(FrameHandle handle);
bool isCornerHandle(FrameHandle handle);
// The 14 x 14 square of the handle, centred on its corner or edge midpoint.
QRectF handleRect(const QRectF& frame, FrameHandle handle);
// The handle under a point; only the part of a handle inside the frame counts, and later
// handles lie above earlier ones. Nothing outside the frame.
std::optional<FrameHandle> handleAt(const QRectF& frame, const QPointF& point);

// A body drag: the rect shifted and clamped.
QRectF moveFrame(const QRectF& rect, const QPointF& delta, const QSizeF& bounds, const QSizeF& minSize);
// A handle drag: edges moved, minimum size, 16:9 for corners (the width leads), then each
// edge kept inside bounds. Not clamped afterwards: a corner drag can end below minSize.height.
QRectF resizeFrame(const QRectF& rect, FrameHandle handle, const QPointF& delta, const QSizeF& bounds,
    const QSizeF& minSize, double aspectRatio);

// The frame's rect after its parent passed new values: a changed rect replaces the user's
// and is clamped; changed bounds or minimum clamp the current one; otherwise it stays.
QRectF frameRectAfterParentUpdate(const QRectF& current, const QRectF& oldRect, const QRectF& newRect,
    const QSizeF& oldBounds, const QSizeF& newBounds, const QSizeF& oldMin, const QSizeF& newMin);

// "640 × 360": the rounded width and height, halves away from zero.
QString frameSizeLabel(const QSizeF& size);

// The size a frame is scaled to, keeping its shape, so that it just covers a box (whole
// pixels, at least the box's); the frame's own size when that already covers it or the box
// is empty or invalid (frames are never scaled up).
QSize coverScaledSize(QSize frame, QSize box);

}  // namespace vorka
