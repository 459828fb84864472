// Menu configuration files over a menu tree.
#include "MenuConfig.h"
#include "ToolBarDesignation.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fichier holds the submenu Ouvrir with two items, a separator and Imprimer; Edition holds Couper
// and Copier. The bar owns the menus, so the three pointers stay valid as long as the Tree does.
struct Tree {
  QMenuBar bar;
  QMenu* file;
  QMenu* open;
  QMenu* edit;
  Tree() {
    file = bar.addMenu(QStringLiteral("&Fichier"));
    open = file->addMenu(QStringLiteral("&Ouvrir"));
    open->addAction(QStringLiteral("Fichier de &Courbes"));
    open->addAction(QStringLiteral("Fichier son (&Wav)"));
    file->addSeparator();
    file->addAction(QStringLiteral("&Imprimer"));
    edit = bar.addMenu(QStringLiteral("&Edition"));
    edit->addAction(QStringLiteral("Couper"));
    edit->addAction(QStringLiteral("Copier"));
  }
  // These top-level actions, one per menu, are what the configuration functions walk.
  QList<QAction*> tops() const { return bar.actions(); }
};

} // namespace

// Each item gives one line, depth first: "+" when visible, "-" when hidden, and two spaces per
// level before the caption. The separator gives no line, so Imprimer follows Fichier son directly.
TEST(MenuConfig, LinesFollowTheTreeDepthFirst) {
  Tree t;
  t.edit->actions()[1]->setVisible(false);
  EXPECT_EQ(menuConfigLines(t.tops()), (QStringList{"+&Fichier", "+  &Ouvrir", "+    Fichier de &Courbes",
                                                      "+    Fichier son (&Wav)", "+  &Imprimer", "+&Edition",
                                                      "+  Couper", "-  Copier"}));
}

// Lines are matched to items by their order in the walk, and the caption after the sign and indent
// replaces the item's text, as Imprimer becomes Im&pression. The last line has no indent, yet it
// still sets Copier, the eighth item. A "-" on Ouvrir leaves that submenu both hidden and
// disabled.
TEST(MenuConfig, ReadingSetsStateAndCaptions) {
  Tree t;
  applyMenuConfigLines({"+&Fichier", "-  &Ouvrir", "+    Fichier de &Courbes", "+    Fichier son (&Wav)",
                        "+  Im&pression", "+&Edition", "-  Couper", "+Copier"},
                       t.tops());
  const QList<QAction*> open = t.open->actions();
  EXPECT_FALSE(t.open->menuAction()->isEnabled());
  EXPECT_FALSE(t.open->menuAction()->isVisible());
  // A "+" item under a disabled parent is visible but not enabled.
  EXPECT_TRUE(open[0]->isVisible());
  EXPECT_FALSE(open[0]->isEnabled());
  EXPECT_EQ(t.file->actions().last()->text(), QStringLiteral("Im&pression"));
  EXPECT_TRUE(t.file->actions().last()->isEnabled());
  EXPECT_FALSE(t.edit->actions()[0]->isEnabled());
  EXPECT_EQ(t.edit->actions()[1]->text(), QStringLiteral("Copier"));
  EXPECT_TRUE(t.edit->actions()[1]->isEnabled());
}

// Reading stops at the end of the list. An empty list therefore changes nothing, as the last check
// shows with Fichier still visible.
TEST(MenuConfig, AShorterFileLeavesTheRemainingItemsUnchanged) {
  Tree t;
  t.edit->actions()[1]->setEnabled(false);
  applyMenuConfigLines({"+&Fichier", "-  &Ouvrir"}, t.tops());
  EXPECT_FALSE(t.open->menuAction()->isVisible());
  // The items after the last line keep their state, captions included.
  EXPECT_TRUE(t.open->actions()[0]->isEnabled());
  EXPECT_EQ(t.edit->actions()[0]->text(), QStringLiteral("Couper"));
  EXPECT_TRUE(t.edit->actions()[0]->isEnabled());
  EXPECT_FALSE(t.edit->actions()[1]->isEnabled());
  applyMenuConfigLines({}, t.tops());
  EXPECT_TRUE(t.file->menuAction()->isVisible());
}

// The written file has CRLF line ends and reads back as the same lines. Reading a missing file
// returns false.
TEST(MenuConfig, FilesRoundTripAndMissingFilesAreReported) {
  QTemporaryDir dir;
  Tree t;
  t.edit->actions()[0]->setVisible(false);
  const QString path = dir.filePath("perso.txt");
  ASSERT_TRUE(writeMenuConfigFile(path, menuConfigLines(t.tops())));
  QFile raw(path);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  EXPECT_TRUE(raw.readAll().startsWith("+&Fichier\r\n+  &Ouvrir\r\n"));
  QStringList lines;
  ASSERT_TRUE(readMenuConfigFile(path, lines));
  EXPECT_EQ(lines, menuConfigLines(t.tops()));
  EXPECT_FALSE(readMenuConfigFile(dir.filePath("absent.txt"), lines));
  // A Windows-1252 file from the Windows version.
  QFile old(dir.filePath("old.txt"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // The byte 0xE9 is not valid UTF-8, so it is decoded as the Windows-1252 é.
  old.write("+&Rep\xE9rage\r\n");
  old.close();
  ASSERT_TRUE(readMenuConfigFile(old.fileName(), lines));
  EXPECT_EQ(lines, QStringList{QStringLiteral("+&Repérage")});
}

// With no caption, the group counts top menus from 1, so 1 is Fichier and 2 is Edition. In the
// tag, the tens digit is the item index from 0, with the separator counted as an item, and the
// units digit is the sub-item from 1, where 0 means the item itself. So 31 is the fourth item,
// Enregistrer, and then its first sub-item. With a caption and group 0, the submenu of that
// caption is searched instead, and an absent caption gives nullptr.
TEST(ToolBarDesignation, GroupAndTagDesignateAnItem) {
  QMenuBar bar;
  QMenu* file = bar.addMenu(QStringLiteral("&Fichier"));
  file->addAction(QStringLiteral("&Nouvelle"));
  QMenu* open = file->addMenu(QStringLiteral("&Ouvrir"));
  QAction* curves = open->addAction(QStringLiteral("Fichier de &Courbes"));
  file->addSeparator();
  QMenu* save = file->addMenu(QStringLiteral("&Enregistrer"));
  QAction* windows = save->addAction(QStringLiteral("&Fenêtres"));
  QMenu* edit = bar.addMenu(QStringLiteral("&Edition"));
  QAction* cut = edit->addAction(QStringLiteral("Couper"));
  QAction* copy = edit->addAction(QStringLiteral("Copier"));
  QMenu* ops = edit->addMenu(QStringLiteral("&Opérations sur 1 courbe"));
  QAction* first = ops->addAction(QStringLiteral("&Opposée : - f  "));
  QAction* second = ops->addAction(QStringLiteral("&Inverse : 1/f"));
  const QList<QAction*> tops = bar.actions();
  EXPECT_EQ(designatedItem(tops, {}, 1, 11), curves);
  EXPECT_EQ(designatedItem(tops, {}, 1, 31), windows); // the separator counts as item 2
  EXPECT_EQ(designatedItem(tops, {}, 2, 0), cut);
  EXPECT_EQ(designatedItem(tops, {}, 2, 10), copy);
  EXPECT_EQ(designatedItem(tops, QStringLiteral("&Opérations sur 1 courbe"), 0, 0), first);
  EXPECT_EQ(designatedItem(tops, QStringLiteral("&Opérations sur 1 courbe"), 0, 10), second);
  EXPECT_EQ(designatedItem(tops, {}, 1, 110), nullptr); // no such item
  EXPECT_EQ(designatedItem(tops, {}, 1, 12), nullptr);  // no such sub-item
  EXPECT_EQ(designatedItem(tops, {}, 9, 0), nullptr);   // no such top menu
  EXPECT_EQ(designatedItem(tops, QStringLiteral("&Transformées"), 0, 0), nullptr);
}
