#pragma once
// A program's help page as its tests read it: the one the program opens,
// its section ids and the text of each section.
#include "HelpPages.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

struct HelpPage {
  QString Path = helpIndexPath();
  QString Text;
  QStringList Ids;
  bool Utf8 = false;

  HelpPage() {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return;
    QStringDecoder utf8(QStringDecoder::Utf8);
    Text = utf8(file.readAll());
    Utf8 = !utf8.hasError();
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (const auto& m : id.globalMatch(Text))
      Ids << m.captured(1);
  }

  bool Has(const QString& topic) const { return Ids.contains(topic); }

  // The text of <section id="topic">, empty when there is none.
  QString Section(const QString& topic) const {
    const qsizetype from = Text.indexOf(QStringLiteral("<section id=\"%1\">").arg(topic));
    if (from < 0) return {};
    return Text.mid(from, Text.indexOf(QStringLiteral("</section>"), from) - from);
  }

  // The links of the page that land on no id.
  QStringList DeadLinks() const {
    static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    QStringList dead;
    for (const auto& m : link.globalMatch(Text))
      if (!Ids.contains(m.captured(1))) dead << m.captured(1);
    return dead;
  }

  // The names a section lists as functions, marked <code class="fn">.
  static QStringList FunctionNames(const QString& section) {
    static const QRegularExpression fn(QStringLiteral("<code class=\"fn\">([^<]+)</code>"));
    QStringList names;
    for (const auto& m : fn.globalMatch(section))
      names << m.captured(1);
    return names;
  }
};
