/*
 * Lays items out in centred rows that wrap when the width runs out. One routine, arrange, does the
 * row breaking both for measuring and for placing, so the height reported for a width matches the
 * rows later laid out at that width. Empty items, such as hidden widgets, take no room.
 */
#include "ui/studio/flow_layout.h"

#include <QWidget>

namespace vorka {

FlowLayout::FlowLayout(QWidget* parent, int spacing, int rowSpacing)
    : QLayout(parent)
    , spacing_(spacing)
    , rowSpacing_(rowSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, but not the widgets inside them; an item handed out by takeAt belongs
// to the caller.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// The largest single item is enough, since the others can wrap below it.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0, height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + spacing_;
        height = std::max(height, item->sizeHint().height());
    }
    // All items in one row, less the spacing counted after the last: three of 100 with spacing 8
    // give 316. Without items the clamp gives 0.
    return QSize(std::max(0, width - spacing_), height);
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    QList<QLayoutItem*> row;
    int rowWidth = 0, rowHeight = 0;
    auto flush = [&] {
        if (row.isEmpty())
            return;
        if (apply) {
            // A row wider than the area starts at its left edge instead of a negative offset.
            int x = area.x() + std::max(0, (area.width() - rowWidth) / 2);
            for (QLayoutItem* item : row) {
                const QSize s = item->sizeHint();
                item->setGeometry(QRect(QPoint(x, y + (rowHeight - s.height()) / 2), s));
                x += s.width() + spacing_;
            }
        }
        y += rowHeight + rowSpacing_;
        row.clear();
        rowWidth = rowHeight = 0;
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        const int needed = row.isEmpty() ? s.width() : rowWidth + spacing_ + s.width();
        // With 250 available, spacing 10 and items of 100, the third would need 320 and starts a
        // new row. An item too wide for the area still gets a row of its own.
        if (!row.isEmpty() && needed > area.width())
            flush();
        // Worked out again because flush may just have emptied the row.
        rowWidth = row.isEmpty() ? s.width() : rowWidth + spacing_ + s.width();
        rowHeight = std::max(rowHeight, s.height());
        row.append(item);
    }
    flush();
    const QMargins m = contentsMargins();
    // Takes off the row spacing added after the last row: two rows of 50 with spacing 6 end at 112
    // and report 106.
    return std::max(0, y - rowSpacing_ - rect.y()) + m.bottom();
}

}  // namespace vorka
