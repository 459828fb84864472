/*
 * Holds the modified flag and builds the window caption from the file name.
 */
#include "MyPage.h"

#include <QFileInfo>

void TMyPage::SetModified(bool value) {
  Modified_ = value;
  // OnChange is called even when the value does not change.
  if (OnChange) OnChange(*this);
}

QString TMyPage::Caption() const {
  const QString title = QStringLiteral("Courbalis");
  if (FileName.isEmpty()) return title + QStringLiteral(" - Sans titre");
  // Only the file's name is shown, not its folder.
  return title + QStringLiteral(" - ") + QFileInfo(FileName).fileName();
}
