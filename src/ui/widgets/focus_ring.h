#pragma once

#include <QObject>

class QPainter;
class QRectF;
class QWidget;

namespace vorka {

// The focus ring of a self-painted control, in the palette's cyan: it shows while the
// control has focus that came from the keyboard (Tab, Backtab, a shortcut) and never
// after a click, the way browsers show :focus-visible. It watches its owner's events and
// repaints it; the owner only paints the ring where its shape wants it.
class FocusRing : public QObject {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* owner);

    bool shows() const;
    // Strokes the ring along a rounded box, when it shows.
    void paint(QPainter& painter, const QRectF& box, qreal radius) const;

    static constexpr qreal kWidthPx = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* owner_;
    bool fromKeyboard_ = false;
};

}  // namespace vorka
