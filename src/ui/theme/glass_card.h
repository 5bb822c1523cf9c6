#pragma once

#include "ui/theme/shadow_image.h"

#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace vorka {

// A rounded card face: filled box with a 1-pixel border, drawn once into a pixmap.
// The fill is given in the box's own coordinates.
QPixmap renderCardFace(QSize size, qreal radius, const std::function<QBrush(const QRectF& box)>& fill,
    const QColor& border, qreal devicePixelRatio);

// The dark card with a gradient face, a hairline border and soft shadows that frames
// the sidebar, its cards and the studio controls. Its shadows reach beyond its own
// rectangle, so they are painted on the parent widget, just before the parent's own
// paint; the face is painted by the card itself. Both are cached per size.
class GlassCard : public QWidget {
    Q_OBJECT
public:
    explicit GlassCard(QMargins inset, bool glow = false, QWidget* parent = nullptr, qreal radius = 18);

    // The card's content goes into this layout (its margins are the inset).
    QVBoxLayout* body() const { return body_; }
    bool glow() const { return glow_; }
    qreal radius() const { return radius_; }

    // Fades the shadows with the card (entrance animations).
    void setShadowOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchParent();
    void invalidateShadowArea(const QRect& cardRect);
    // In the parent's coordinates: where the card's face hides its shadows.
    QRegion hiddenByFace() const;
    const ShadowImage& shadow();

    QVBoxLayout* body_;
    bool glow_;
    qreal radius_;
    qreal shadowOpacity_ = 1.0;
    QPointer<QWidget> watchedParent_;
    QPixmap face_;
    ShadowImage shadow_;
    QSize shadowSize_;
    qreal shadowDpr_ = 0;
};

}  // namespace vorka
