#pragma once
// Sectioned settings file ("[Section]" then "Key=Value" lines). Sections and
// keys keep the spelling and order they were given; lookups ignore case, as
// the Windows settings API does.
#include <QString>
#include <QStringList>
#include <vector>

class IniFile {
public:
  explicit IniFile(QString path);

  const QString& fileName() const { return path_; }
  // Reads the file again; a missing file is an empty settings file.
  void reload();
  // Writes through a temporary file renamed over the old one, so a failure
  // never leaves a half-written settings file. Returns false on failure.
  bool save() const;

  QString readString(const QString& section, const QString& key, const QString& def = {}) const;
  int readInteger(const QString& section, const QString& key, int def = 0) const;
  bool readBool(const QString& section, const QString& key, bool def = false) const;
  void writeString(const QString& section, const QString& key, const QString& value);
  void writeInteger(const QString& section, const QString& key, int value);
  void writeBool(const QString& section, const QString& key, bool value);

  bool sectionExists(const QString& section) const;
  bool valueExists(const QString& section, const QString& key) const;
  QStringList sections() const;
  QStringList keys(const QString& section) const;
  void eraseSection(const QString& section);
  void deleteKey(const QString& section, const QString& key);

  // Parses settings text; exposed for tests and for reading from memory.
  void parse(const QString& text);
  QString text() const;

private:
  struct Entry {
    QString key, value;
  };
  struct Section {
    QString name;
    std::vector<Entry> entries;
  };
  Section* find(const QString& section);
  const Section* find(const QString& section) const;

  QString path_;
  std::vector<Section> sections_;
};

// Where a program keeps the settings file `fileName`: next to the executable
// when that folder takes the program's files (ShippedFiles.h), else in the
// user's configuration folder for the program (~/.config/<program>/).
QString settingsFilePath(const QString& fileName);
