/*
 * Remembers how its owner last got the focus and strokes a ring while that was by keyboard. An
 * event filter on the owner keeps one flag up to date; shows() combines it with the live focus, so
 * losing focus needs no handling here, and paint() draws nothing unless shows() agrees.
 */
#include "ui/widgets/focus_ring.h"

#include "ui/theme/palette.h"

#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace vorka {

FocusRing::FocusRing(QWidget* owner)
    : QObject(owner)
    , owner_(owner)
{
    owner->installEventFilter(this);
}

bool FocusRing::shows() const
{
    return fromKeyboard_ && owner_->hasFocus();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // A window or a popup giving the focus back keeps the ring as it was.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            fromKeyboard_
                = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    } else if (event->type() == QEvent::MouseButtonPress && fromKeyboard_) {
        // A press on a control that already has focus brings no new FocusIn, so the flag has to be
        // cleared here.
        fromKeyboard_ = false;
        owner_->update();
    }
    return QObject::eventFilter(watched, event);
}

void FocusRing::paint(QPainter& painter, const QRectF& box, qreal radius) const
{
    if (!shows())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette::color(palette::cyan), kWidthPx));
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

}  // namespace vorka
