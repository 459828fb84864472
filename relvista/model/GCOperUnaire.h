#pragma once
// A curve derived from one mother curve (kinds U and Q): at each drawing it
// reads the mother's points file, transforms its records point by point or as
// a whole as its operation code says, writes its own points file and error
// file, and draws the result.
#include "GCCourbe.h"
#include "GCOperations.h"
#include "Regression.h"

#include <array>
#include <string>
#include <vector>

namespace relvista {

class GCOperUnaire : public GCOperation { // Q, U
public:
  GCOperUnaire(char kind, int number, int window);

  int Operation = 0;
  std::array<std::string, 6> P{"0", "0", "0", "0", "0", "0"};

  // Folder where the spectrum data files of the discrete Fourier transform go
  // (the current working folder unless the program says otherwise).
  static std::string SpectrumFolder;

  // Sets the code with what the code implies at creation (name and
  // connection of the point constructions).
  void setOperation(int code);
  // Takes the mother: its stamp as reference 1, and this curve in its derived list.
  void attach(GCCourbe& mother);

  void assign(const GCCourbe& other) override;
  std::unique_ptr<GCCourbe> clone(int number, int window) const override;
  void describe(std::vector<std::string>& out) const override;

  // Why the Gaussian smoothing (operation 44) cannot be computed with that
  // band width and deviation (empty when it can): its dialog and its
  // computation refuse alike.
  static std::string SmoothingProblem(double bandWidth, double deviation);

  // The last regression fitted (operation 10).
  const RegressionResult& regression() const { return regression_; }

private:
  struct Output {
    std::vector<PointRecord> points;
    std::vector<std::string> errors;
    bool hadFailure = false;
    // A failed record: pen state 3, and its line in the error file.
    void fail(double t, const std::string& message);
  };
  bool compute(GCCourbe& mother, const std::vector<PointRecord>& in, const GCRepere& frame, Output& out);
  bool drawFromMothers(Canvas& canvas, GCRepere& frame) override;

  std::array<double, 6> v_{};
  RegressionResult regression_;
};

} // namespace relvista
