// The session log of the plot window: while session recording is on, opening
// a top menu writes the time and its caption, and each command its caption,
// indented by two blanks per menu level below the top menus.
#include "TForm1.h"

#include "TMainForm.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTime>

namespace {

// A caption as the menu shows it: "&" marks the access key and "&&" is an "&".
QString shownCaption(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    else if (text[i] == QLatin1Char('&')) continue;
    out += text[i];
  }
  return out;
}

void wireMenu(TForm1* w, QMenu* menu, int depth) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    if (QMenu* sub = a->menu()) {
      wireMenu(w, sub, depth + 1);
      continue;
    }
    QObject::connect(a, &QAction::triggered, w, [w, a, depth] {
      if (TMainForm* m = w->mainForm(); m && m->Options.SessionRecording)
        m->SessionLog << QString(2 * depth, QLatin1Char(' ')) + shownCaption(a->text());
    });
  }
}

} // namespace

void TForm1::wireSessionLog() {
  for (QAction* top : menuBar_->actions()) {
    QMenu* menu = top->menu();
    if (!menu) continue;
    connect(menu, &QMenu::aboutToShow, this, [this, top] {
      if (TMainForm* m = mainForm(); m && m->Options.SessionRecording)
        m->SessionLog << QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') +
                             shownCaption(top->text());
    });
    wireMenu(this, menu, 1);
  }
  wireMenu(this, curvePopup_, 1);
  wireMenu(this, windowPopup_, 1);
}
