/*
 * Keeps named operation requests as personal transformations on the main form.
 * KeepPersonalTransform asks a name, turns line breaks in the coefficients into spaces and hands
 * the transformation to AddPersonalTransform. AddPersonalTransform appends its text lines to the
 * main form's PersonalTransforms list and adds a menu action that reruns it on the active plot
 * window. Loading parses a file's lines and adds each transformation found in the same way. Saving
 * writes the accumulated lines as they stand, so the list and the menu must grow together through
 * AddPersonalTransform.
 */
#include "PersonalTransformCommands.h"

#include "FrenchFileDialog.h"
#include "CurveOperations.h"
#include "RvcFile.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TParamOperation.h"

#include <QInputDialog>
#include <QMenu>

using namespace relvista;

std::function<QString(QWidget*)> AskPersonalTransformName = [](QWidget* parent) {
  return QInputDialog::getText(parent, QStringLiteral("Sauvegarde de la transformation"),
                               QStringLiteral("Sous quel nom ?"))
      .trimmed();
};

std::function<QString(QWidget*, bool)> ChoosePersonalTransformFile = [](QWidget* parent, bool save) {
  const QString filter = QStringLiteral("Transformations personnelles (*.txt)");
  return save ? frenchSaveFileName(parent, QStringLiteral("Transformations personnelles"), QString(), filter)
              : frenchOpenFileName(parent, QStringLiteral("Transformations personnelles"), QString(), filter);
};

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

void tell(TMainForm* m, const QString& text) {
  if (m && m->showMessage) m->showMessage(text);
}

} // namespace

bool KeepPersonalTransform(TMainForm* m, QWidget* parent, const UnaryOperationRequest& rq) {
  if (!m) return false;
  // A name is one menu caption and one line of the file.
  QString name = AskPersonalTransformName(parent).simplified();
  // Cancelling the dialog gives an empty text, and so does a name made only of spaces; both add
  // nothing and return false.
  if (name.isEmpty()) return false;
  PersonalTransform t;
  t.Name = name.toStdString();
  t.Code = rq.code;
  t.Coefficients = rq.params;
  // Any carriage return or line feed inside a coefficient becomes a space, so no coefficient
  // carries a line break into the stored lines.
  for (std::string& c : t.Coefficients)
    for (char& ch : c)
      if (ch == '\r' || ch == '\n') ch = ' ';
  AddPersonalTransform(m, t);
  return true;
}

void AddPersonalTransform(TMainForm* m, const PersonalTransform& t) {
  if (!m) return;
  // The lines are appended before the menu check, so a main form without a personal menu still
  // keeps the transformation and can save it.
  for (const std::string& l : PersonalTransformLines(t)) m->PersonalTransforms << qs(l);
  if (!m->PersonalMenu) return;
  // The lambda holds its own copy of t, and it looks up the active window each time it is
  // triggered rather than when the action is added.
  m->PersonalMenu->addAction(qs(t.Name), m, [m, t] {
    auto* w = qobject_cast<TForm1*>(m->activeWindow());
    if (!w) {
      tell(m, QStringLiteral("Aucune fenêtre de tracé active !"));
      return;
    }
    RunPersonalTransform(w, t);
  });
  m->PersonalMenu->menuAction()->setVisible(true);
}

int LoadPersonalTransforms(TMainForm* m, const QString& path) {
  std::vector<std::string> lines;
  std::string error;
  // When the read fails, the error text is shown, nothing is added and 0 is returned.
  if (!LoadRvcLines(path.toStdString(), lines, error)) {
    tell(m, qs(error));
    return 0;
  }
  const auto found = ParsePersonalTransforms(lines);
  // Nothing compares names, so loading the same file twice adds every transformation and menu
  // entry a second time.
  for (const PersonalTransform& t : found) AddPersonalTransform(m, t);
  return static_cast<int>(found.size());
}

bool SavePersonalTransforms(TMainForm* m, const QString& path) {
  if (!m) return false;
  // This check repeats the command's own check, so a direct caller gets the same message instead
  // of an empty file.
  if (m->PersonalTransforms.isEmpty()) {
    tell(m, QStringLiteral("Aucune transformation personnelle à enregistrer !"));
    return false;
  }
  std::vector<std::string> lines;
  for (const QString& l : m->PersonalTransforms) lines.push_back(l.toStdString());
  std::string error;
  if (!SaveRvcLines(path.toStdString(), lines, error)) {
    tell(m, qs(error));
    return false;
  }
  return true;
}

void LoadPersonalTransformsCommand(TForm1* w) {
  TMainForm* m = w ? w->mainForm() : nullptr;
  if (!m) return;
  const QString path = ChoosePersonalTransformFile(w, false);
  if (!path.isEmpty()) LoadPersonalTransforms(m, path);
}

void SavePersonalTransformsCommand(TForm1* w) {
  TMainForm* m = w ? w->mainForm() : nullptr;
  if (!m) return;
  // The list is checked before the file dialog opens, so the user is never asked for a path when
  // there is nothing to write.
  if (m->PersonalTransforms.isEmpty()) {
    tell(m, QStringLiteral("Aucune transformation personnelle à enregistrer !"));
    return;
  }
  const QString path = ChoosePersonalTransformFile(w, true);
  if (!path.isEmpty()) SavePersonalTransforms(m, path);
}

bool RunPersonalTransform(TForm1* w, const PersonalTransform& t) {
  // The request is built from the operation code alone, then the saved coefficients replace its
  // parameters and the name becomes its comment.
  UnaryOperationRequest rq = RequestWithoutDialog(t.Code);
  rq.params = t.Coefficients;
  rq.comment = t.Name;
  return RunOneCurveRequest(w, rq);
}
