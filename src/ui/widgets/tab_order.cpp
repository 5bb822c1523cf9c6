#include "ui/widgets/tab_order.h"

#include "ui/widgets/anim_in.h"

#include <QLayout>
#include <QWidget>

namespace vorka {

namespace {

void collect(QWidget* widget, QList<QWidget*>& stops);

void collect(const QLayout* layout, QList<QWidget*>& stops)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            collect(widget, stops);
        else if (const QLayout* inner = item->layout())
            collect(inner, stops);
    }
}

void collect(QWidget* widget, QList<QWidget*>& stops)
{
    if (auto* entrance = qobject_cast<AnimIn*>(widget))
        widget = entrance->child();
    if (!widget)
        return;
    if (widget->focusPolicy() & Qt::TabFocus)
        stops << widget;
    else if (const QLayout* layout = widget->layout())
        collect(layout, stops);
}

}  // namespace

QList<QWidget*> tabStopsIn(const QLayout* layout)
{
    QList<QWidget*> stops;
    collect(layout, stops);
    return stops;
}

void setTabOrderChain(const QList<QWidget*>& widgets)
{
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

}  // namespace vorka
