#include "MenuConfig.h"

#include <QAction>
#include "BoundedFile.h"

#include <QFile>
#include <QMenu>
#include <QSaveFile>
#include <QStringDecoder>
#include <functional>

namespace {

// Visits the items depth first: each item, then its own sub-items.
void walk(const QList<QAction*>& items, int depth, const std::function<void(QAction*, int)>& visit) {
  for (QAction* a : items) {
    if (a->isSeparator()) continue;
    visit(a, depth);
    if (QMenu* m = a->menu()) walk(m->actions(), depth + 1, visit);
  }
}

} // namespace

QStringList menuConfigLines(const QList<QAction*>& topMenus) {
  QStringList lines;
  walk(topMenus, 0, [&](QAction* a, int depth) {
    lines << (a->isVisible() ? QStringLiteral("+") : QStringLiteral("-")) + QString(2 * depth, QLatin1Char(' ')) +
                 a->text();
  });
  return lines;
}

void applyMenuConfigLines(const QStringList& lines, const QList<QAction*>& topMenus) {
  int index = 0;
  // Enabled only when the parent is: the parents' states are kept per depth.
  QList<bool> parentEnabled{true};
  walk(topMenus, 0, [&](QAction* a, int depth) {
    if (index >= lines.size()) return;
    const QString& line = lines[index++];
    const bool plus = line.startsWith(QLatin1Char('+'));
    while (parentEnabled.size() > depth + 1) parentEnabled.removeLast();
    const bool enabled = plus && parentEnabled.value(depth, true);
    a->setEnabled(enabled);
    a->setVisible(plus);
    QString caption = line.mid(1);
    int k = 0;
    while (k < caption.size() && caption[k] == QLatin1Char(' ')) ++k;
    a->setText(caption.mid(k));
    parentEnabled.append(enabled);
  });
}

bool readMenuConfigFile(const QString& path, QStringList& lines) {
  // A menu file is a few kilobytes; anything huge, a pipe or a device is not one.
  std::string raw, error;
  if (!relvista::ReadBoundedFile(QFile::encodeName(path).toStdString(), 4u << 20, raw, error)) return false;
  const QByteArray bytes = QByteArray::fromStdString(raw);
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  if (utf8.hasError()) {
    QStringDecoder latin(QStringDecoder::Latin1);
    text = latin(bytes); // the Windows version's files: Windows-1252 differs only in 0x80..0x9F
  }
  lines.clear();
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    lines << line;
  }
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return true;
}

bool writeMenuConfigFile(const QString& path, const QStringList& lines) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  for (const QString& l : lines) f.write((l + QStringLiteral("\r\n")).toUtf8());
  return f.commit();
}
