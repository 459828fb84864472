#pragma once
// The hide/show dialog of the plot window: one tick per curve, plate, area or
// text; the visibility follows the ticks at once, and cancelling puts every
// item back as it was.
#include <QDialog>
#include <QStringList>
#include <functional>

class QListWidget;

class TVisuCach : public QDialog {
  Q_OBJECT
public:
  // `apply(i, visible)` shows or hides item i and repaints.
  TVisuCach(const QString& title, const QString& source, const QStringList& lines, const QList<bool>& visible,
            std::function<void(int, bool)> apply, QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  // Ticks or unticks item i as a click does.
  void setTicked(int i, bool on);
  // Puts every item back as it was when the dialog opened.
  void restore();

private:
  QListWidget* list_;
  QList<bool> initial_;
  std::function<void(int, bool)> apply_;
};

// Runs a modal dialog; tests replace the runner to fill and close dialogs.
extern std::function<int(QDialog&)> DialogRunner;
int RunDialog(QDialog& dialog);
