#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace vorka {

// A soft glow that reaches beyond a widget's own rectangle. It lives as a sibling just
// under the target in the target's parent, follows the target's geometry and visibility,
// and paints a cached pixmap; it takes no input. The target's own painting stays inside
// the target, so the glow is never cut at the target's edges.
class GlowLayer : public QWidget {
    Q_OBJECT
public:
    // The layer belongs to the target and is deleted with it.
    explicit GlowLayer(QWidget* target);

    // The glow as a pixmap whose top-left lies at `origin` relative to the target's
    // top-left. With excludeTarget the part over the target is left for the target to
    // paint (when it draws the glow itself between layers of its own).
    void setGlow(const QPixmap& glow, QPoint origin, bool excludeTarget = false);
    void setOpacity(qreal opacity);
    qreal opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followParent();
    void followGeometry();
    void followVisibility();

    QPointer<QWidget> target_;
    QPixmap glow_;
    QPoint origin_;
    bool excludeTarget_ = false;
    qreal opacity_ = 1.0;
};

}  // namespace vorka
