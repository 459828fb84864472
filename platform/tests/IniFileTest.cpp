#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(IniFile, KeepsSpellingAndOrderAndIgnoresCaseOnLookup) {
  IniFile ini({});
  ini.parse("[Options]\nUpgrade=1\n[Oldfiles]\n1=/a/b.cbl\n2=/c.cbl\nbroken line\n");
  EXPECT_EQ(ini.readString("options", "UPGRADE"), "1");
  EXPECT_EQ(ini.readInteger("Oldfiles", "2", 0), 0) << "not a number gives the default";
  EXPECT_EQ(ini.readString("Oldfiles", "2"), "/c.cbl");
  EXPECT_EQ(ini.readString("Missing", "x", "def"), "def");
  ini.writeString("OPTIONS", "upgrade", "0");
  ini.writeString("New", "Key", "Valeur é");
  EXPECT_EQ(ini.text(), "[Options]\nUpgrade=0\n\n[Oldfiles]\n1=/a/b.cbl\n2=/c.cbl\n\n[New]\nKey=Valeur é\n\n");
  EXPECT_EQ(ini.keys("oldfiles"), QStringList({"1", "2"}));
  ini.deleteKey("Oldfiles", "1");
  ini.eraseSection("new");
  EXPECT_EQ(ini.sections(), QStringList({"Options", "Oldfiles"}));
  EXPECT_FALSE(ini.valueExists("Oldfiles", "1"));
}

TEST(IniFile, SurvivesARoundTripThroughTheDisk) {
  QTemporaryDir dir;
  const QString path = dir.filePath("courbalis.ini");
  {
    IniFile ini(path);
    EXPECT_TRUE(ini.sections().isEmpty());
    ini.writeBool("Options", "Upgrade", true);
    ini.writeString("Oldfiles", "1", "/tmp/été.cbl");
    ASSERT_TRUE(ini.save());
  }
  IniFile again(path);
  EXPECT_TRUE(again.readBool("Options", "Upgrade"));
  EXPECT_EQ(again.readString("Oldfiles", "1"), "/tmp/été.cbl");
}

TEST(IniFile, ReadsAnsiFiles) {
  QTemporaryDir dir;
  const QString path = dir.filePath("old.ini");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Oldfiles]\r\n1=C:\\Mes documents\\\xE9t\xE9.cbl\r\n");
  f.close();
  IniFile ini(path);
  EXPECT_EQ(ini.readString("Oldfiles", "1"), QString::fromUtf8("C:\\Mes documents\\été.cbl"));
}

// Large files once took seconds to read because every key and section
// header looked through all those before it. The cases also fix the merging
// rules: a repeated key keeps its first spelling and place with the last
// value; a repeated section header (in any case) continues that section.
TEST(IniFile, ReadsManyKeysAndSectionsWithTheirMergingRules) {
  constexpr int n = 16000;
  QString keys = "[Big]\n", sections;
  for (int i = 0; i < n; ++i) {
    keys += QStringLiteral("Key%1=%1\n").arg(i);
    sections += QStringLiteral("[S%1]\nk=%1\n").arg(i);
  }
  keys += "KEY7=again\n[big]\nkey8=later\n";
  sections += "[s5]\nextra=1\n";

  IniFile ini({});
  ini.parse(keys);
  ASSERT_EQ(ini.keys("Big").size(), n);
  EXPECT_EQ(ini.keys("Big")[7], "Key7");
  EXPECT_EQ(ini.readString("Big", "key7"), "again");
  EXPECT_EQ(ini.readString("Big", "Key8"), "later");
  EXPECT_EQ(ini.readString("Big", "Key15999"), "15999");

  ini.parse(sections);
  ASSERT_EQ(ini.sections().size(), n);
  EXPECT_EQ(ini.keys("S5"), QStringList({"k", "extra"}));
  EXPECT_EQ(ini.readInteger("s15999", "K", -1), 15999);
}

// A settings path that is no regular file gives the defaults at once: a pipe
// would block the program before its window shows, /dev/zero never ends.
TEST(IniFile, WhatIsNoRegularFileIsNotRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fifo = dir.filePath("tube.ini");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString zero = dir.filePath("zero.ini");
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
  ASSERT_TRUE(QDir(dir.path()).mkdir("dossier.ini"));
  for (const QString& path : {fifo, zero, dir.filePath("dossier.ini")}) {
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Menus", "menu", "defaut"), "defaut") << path.toStdString();
  }
}
