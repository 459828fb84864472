#pragma once
// The curves of one plot window, in drawing order.
#include "GCCourbe.h"

#include <memory>
#include <string>
#include <vector>

namespace relvista {

class GCDessin {
public:
  explicit GCDessin(int window) : Fenetre(window) {}
  std::uint8_t Visible = 255; // nothing is drawn while 0
  int Fenetre;

  // Appends to this window, to the program's curves and to the list of point files.
  GCCourbe* add(std::unique_ptr<GCCourbe> curve);
  // The curve with that number; otherwise tells "Courbe n°N introuvable !" and returns nullptr.
  GCCourbe* find(int number) const;
  // The same without the message.
  GCCourbe* lookup(int number) const;
  // Releases the first curve with that number.
  bool remove(int number);
  // Takes the first curve with that number out of the list without releasing it.
  std::unique_ptr<GCCourbe> take(int number);
  // Prepares the frame and draws every curve in order.
  void drawAll(Canvas& canvas, GCRepere& frame, bool prepareFrame = true);
  // Lines "window;number\KIND : desc1; desc2;name" for the curves whose kind is in `kinds`.
  std::vector<std::string> listByKinds(const std::string& kinds) const;
  // Fills the program's candidate list and lets the user choose; nullptr when
  // there is none (the message says so) or the choice was cancelled.
  GCCourbe* chooseByKinds(const std::string& kinds) const;
  std::string nameOf(int number) const;
  bool extremeOrdinates(double& ymin, double& ymax) const;

  std::size_t size() const { return items_.size(); }
  GCCourbe& at(std::size_t i) const { return *items_[i]; }
  const std::vector<std::unique_ptr<GCCourbe>>& items() const { return items_; }

private:
  std::vector<std::unique_ptr<GCCourbe>> items_;
};

// Draws a curve (computing it where its kind computes), the problems it raises
// told once per change of its definition and kept in its Problem.
bool DrawCurveTelling(GCCourbe& curve, Canvas& canvas, GCRepere& frame);

// The curve number of a candidate line: between the first ";" and the following backslash.
int CandidateNumber(const std::string& line);

} // namespace relvista
