#pragma once
// "Editeur": the program's shared text editor window. The graphical entry
// tools write their points into it, one line per point; commands show
// descriptions in it.
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

class TEditForm : public QWidget {
  Q_OBJECT
public:
  // The one editor of the program, created on first use.
  static TEditForm& shared();

  QPlainTextEdit* editor() const { return edit_; }
  void clear();
  void appendLine(const QString& line);
  QStringList lines() const;
  // Writes the lines (CR LF) to a new file, then puts it in place; false when it cannot be written.
  bool saveTo(const QString& path) const;
  // Fills the editor with a text, caret at the start, not modified.
  void showText(const QStringList& lines);

private:
  explicit TEditForm(QWidget* parent = nullptr);
  QPlainTextEdit* edit_;
};

// The help text shown when a graphical entry tool starts: the file's text and
// "Ne plus afficher ce message.". Returns true when the user asked not to see it again.
bool ShowHelpText(QWidget* parent, const QString& title, const QString& text);
