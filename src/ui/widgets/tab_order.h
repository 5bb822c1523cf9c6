#pragma once

#include <QList>

class QLayout;
class QWidget;

namespace vorka {

// The widgets under a layout that Tab stops at, in the layout's order (for the app's
// column and row layouts, the order on screen). A card wrapped in its entrance counts as
// the card; a widget that takes focus itself is one stop, whatever it holds.
QList<QWidget*> tabStopsIn(const QLayout* layout);

// Chains the tab order of the widgets in the order listed.
void setTabOrderChain(const QList<QWidget*>& widgets);

}  // namespace vorka
