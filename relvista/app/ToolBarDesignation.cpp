/*
 * Resolves a tool bar button's group and tag to a menu action: a top menu is taken by position or
 * found by caption, then an item and an optional sub-item are read from the tag's digits. Any
 * index out of range gives null.
 */
#include "ToolBarDesignation.h"

#include <QAction>
#include <QMenu>

namespace {

// Searches depth first and returns the first sub-menu whose caption matches, however deeply
// nested.
QMenu* findMenu(const QList<QAction*>& items, const QString& caption) {
  for (QAction* a : items)
    if (QMenu* m = a->menu()) {
      if (a->text() == caption) return m;
      if (QMenu* inner = findMenu(m->actions(), caption)) return inner;
    }
  return nullptr;
}

} // namespace

QAction* designatedItem(const QList<QAction*>& topMenus, const QString& barMenu, int group, int tag) {
  QMenu* menu = nullptr;
  if (group != 0) {
    if (group < 1 || group > topMenus.size()) return nullptr;
    menu = topMenus[group - 1]->menu();
  } else {
    menu = findMenu(topMenus, barMenu);
  }
  if (!menu || tag < 0) return nullptr;
  const QList<QAction*> items = menu->actions();
  // Tag 23 gives item 2 and then entry 2 of its sub-menu (index 1); tag 20 gives item 2 itself.
  const int item = tag / 10, sub = tag % 10;
  if (item >= items.size()) return nullptr;
  QAction* a = items[item];
  if (sub == 0) return a;
  QMenu* subMenu = a->menu();
  if (!subMenu || sub - 1 >= subMenu->actions().size()) return nullptr;
  return subMenu->actions()[sub - 1];
}
