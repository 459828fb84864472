/*
 * Holds a settings file in memory as ordered sections of ordered key-value entries. reload reads
 * the file and parse splits the text; the read and write methods look sections and keys up
 * case-insensitively in that list; save writes text() back as UTF-8 through QSaveFile. Nothing
 * reaches the disk until save is called. settingsFilePath chooses where such a file lives.
 */
#include "IniFile.h"

#include "ShippedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

// The constructor already reads the file, so a new object reflects what is on disk.
IniFile::IniFile(QString path) : path_(std::move(path)) { reload(); }

void IniFile::reload() {
  // Cleared first, so every early return below leaves empty settings.
  sections_.clear();
  QFile f(path_);
  // Settings files are small; refuse anything absurd rather than load it.
  // Only a regular file is opened: a pipe would block the program and a
  // device such as /dev/zero would never end (its size says 0).
  constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
  const QFileInfo info(path_);
  if (path_.isEmpty() || !info.isFile() || info.size() > kMaxBytes || !f.open(QIODevice::ReadOnly)) return;
  // One byte past the limit is asked for, so a file that has grown since its size was checked is
  // caught below.
  const QByteArray bytes = f.read(kMaxBytes + 1);
  if (bytes.size() > kMaxBytes) return;
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  // Files written by older Windows versions are ANSI.
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  parse(text);
}

void IniFile::parse(const QString& text) {
  sections_.clear();
  // Sections and keys found so far, by case-folded name, so that a file of
  // many keys or sections reads in linear time.
  QHash<QString, size_t> sectionIndex;
  std::vector<QHash<QString, size_t>> keyIndex;
  // Lines before the first header have no section and are skipped.
  size_t current = 0;
  bool inSection = false;
  for (QString line : text.split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      const QString name = line.mid(1, line.size() - 2);
      const QString folded = name.toCaseFolded();
      auto it = sectionIndex.constFind(folded);
      // A repeated header reopens the first section of that name, so its keys merge into it;
      // keyIndex stays parallel to sections_.
      if (it == sectionIndex.constEnd()) {
        sections_.push_back({name, {}});
        keyIndex.emplace_back();
        it = sectionIndex.insert(folded, sections_.size() - 1);
      }
      current = *it;
      inSection = true;
      continue;
    }
    const int eq = line.indexOf(QLatin1Char('='));
    // A line without '=', or one that starts with it, has no key and is dropped.
    if (!inSection || eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    // The value keeps what follows '=' untrimmed: "A = 1" gives key "A" and value " 1".
    const QString value = line.mid(eq + 1);
    auto& entries = sections_[current].entries;
    const QString folded = key.toCaseFolded();
    const auto found = keyIndex[current].constFind(folded);
    if (found != keyIndex[current].constEnd()) {
      // A repeated key keeps its first position and spelling but takes the last value.
      entries[*found].value = value;
    } else {
      keyIndex[current].insert(folded, entries.size());
      entries.push_back({key, value});
    }
  }
}

// Each section is followed by a blank line; comments and dropped lines of the file that was read
// are not kept.
QString IniFile::text() const {
  QString out;
  for (const auto& s : sections_) {
    out += QLatin1Char('[') + s.name + QLatin1String("]\n");
    for (const auto& e : s.entries) out += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
    out += QLatin1Char('\n');
  }
  return out;
}

bool IniFile::save() const {
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = text().toUtf8();
  // A short write is abandoned, so the old file stays as it was.
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

IniFile::Section* IniFile::find(const QString& section) {
  for (auto& s : sections_)
    if (s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

const IniFile::Section* IniFile::find(const QString& section) const {
  return const_cast<IniFile*>(this)->find(section);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
  if (const Section* s = find(section))
    for (const auto& e : s->entries)
      if (e.key.compare(key, Qt::CaseInsensitive) == 0) return e.value;
  return def;
}

// The text is trimmed, then read as hexadecimal after "0x" ("0x1F" gives 31) or else as decimal; a
// missing key, or text such as "abc", gives def.
int IniFile::readInteger(const QString& section, const QString& key, int def) const {
  QString v = readString(section, key).trimmed();
  bool ok = false;
  int n = v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? v.mid(2).toInt(&ok, 16)
                                                                   : v.toInt(&ok, 10);
  return ok ? n : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
  // Any non-zero integer is true, "2" included; text that is no integer gives def.
  return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  Section* s = find(section);
  // A new section goes at the end, with the spelling given here.
  if (!s) {
    sections_.push_back({section, {}});
    s = &sections_.back();
  }
  // An existing key keeps its original spelling; only its value changes.
  for (auto& e : s->entries)
    if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
      e.value = value;
      return;
    }
  s->entries.push_back({key, value});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
  writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
  writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const { return find(section) != nullptr; }

bool IniFile::valueExists(const QString& section, const QString& key) const {
  if (const Section* s = find(section))
    for (const auto& e : s->entries)
      if (e.key.compare(key, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QStringList IniFile::sections() const {
  QStringList out;
  for (const auto& s : sections_) out << s.name;
  return out;
}

QStringList IniFile::keys(const QString& section) const {
  QStringList out;
  if (const Section* s = find(section))
    for (const auto& e : s->entries) out << e.key;
  return out;
}

void IniFile::eraseSection(const QString& section) {
  std::erase_if(sections_,
                [&](const Section& s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
}

void IniFile::deleteKey(const QString& section, const QString& key) {
  if (Section* s = find(section))
    std::erase_if(s->entries,
                  [&](const Entry& e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
}

QString settingsFilePath(const QString& fileName) {
  const QString exeDir = QCoreApplication::applicationDirPath();
  const QFileInfo beside(QDir(exeDir).filePath(fileName));
  // The file goes beside the executable only when that folder takes files and the file there is
  // missing or writable; a read-only file there sends the settings to the user's folder.
  if (!exeDir.isEmpty() && programFolderTakesFiles(exeDir) && (!beside.exists() || beside.isWritable()))
    return beside.filePath();
  return QDir(userSettingsFolder()).filePath(fileName);
}
