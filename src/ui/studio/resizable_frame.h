#pragma once

#include "core/frame_geometry.h"
#include "ui/studio/nine_patch_shadow.h"
#include "ui/theme/palette.h"
#include "ui/theme/rounded_outline.h"

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace vorka {

// A rectangle holding one child that the user moves by dragging its body and resizes by
// its eight handles, always inside the bounds. It keeps its own copy of the rectangle,
// reports every change, and takes a new one whenever the parent passes a different one.
// The widget covers the whole bounds area (its parent's top left is the origin) but only
// takes pointer input inside the rectangle; everything else passes to the parent.
class ResizableFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kBodyRadius = 14;

    struct Config {
        QRectF rect;
        QSizeF bounds;
        QSizeF minSize = kFrameMinSize;
        double aspectRatio = kFrameAspectRatio;
        bool selected = true;
        QColor accent = vorka::palette::color(vorka::palette::cyan);
    };

    explicit ResizableFrame(QWidget* parent = nullptr);
    ~ResizableFrame() override;

    // New values from the parent. The first call takes the rect as it is; later calls
    // clamp a changed rect, or the current one when only bounds or minimum changed.
    void setConfig(const Config& config);
    // The content, placed over the rectangle (it is clipped by the content itself to at
    // least kBodyRadius) and made transparent for the mouse. It lives in the frame's parent,
    // just under the frame (which covers the whole bounds area): there an opaque content
    // hides what lies beneath it from Qt, so repainting it repaints nothing else (inside the
    // transparent frame it would not). It is shown and hidden with the frame.
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }

    QRectF frameRect() const { return rect_; }
    void setVisible(bool visible) override;
    bool isSelected() const { return config_.selected; }
    // The selection look, 0 (not selected) to 1, animated over 180 ms.
    qreal selectionLook() const { return look_; }

signals:
    void changed(const QRectF& rect);
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    class Chrome;
    enum class Grab { none, pending, body, handle };

    void emitRect(const QRectF& rect);
    void applyRect(const QRectF& rect);
    void placeChild();
    void updateCursor(const QPointF& pos);
    void paintChrome(QPainter& painter);
    QRect paintArea(const QRectF& rect) const;

    Config config_;
    bool configured_ = false;
    QRectF rect_;
    QPointer<QWidget> child_;
    Chrome* chrome_;
    QVariantAnimation lookAnimation_;
    qreal look_ = 1;

    Grab grab_ = Grab::none;
    std::optional<FrameHandle> grabHandle_;
    QPointF pressPos_;
    QPointF lastPos_;

    NinePatchShadow dropShadow_;
    NinePatchShadow glow_;
    RoundedOutline outline_;
    QImage handleImage_;
    qreal handleImageDpr_ = 0;
};

}  // namespace vorka
