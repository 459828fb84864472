#pragma once
// Which menu item of a plot window a tool bar button stands for. With group g
// not 0 it is the g-th top menu (counted from 1), else the menu whose caption
// matches the bar; then item t div 10 of that menu and, when t mod 10 is not 0,
// sub-item (t mod 10) - 1 of that item. Separators count as items.
#include <QList>
#include <QString>

class QAction;

QAction* designatedItem(const QList<QAction*>& topMenus, const QString& barMenu, int group, int tag);
