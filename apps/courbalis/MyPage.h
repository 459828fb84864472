#pragma once
// The document state of the plotter's main window: which file is open and
// whether it holds unsaved changes. Setting Modified (either value) refreshes
// the caption through OnChange.
#include <QString>
#include <functional>

class TMyPage {
public:
  QString FileName; // full path; empty for an untitled document

  bool Modified() const { return Modified_; }
  void SetModified(bool value);

  // "Courbalis - <file name>" or "Courbalis - Sans titre".
  QString Caption() const;

  std::function<void(const TMyPage&)> OnChange;

private:
  bool Modified_ = false;
};
