#pragma once
// The sequences of a plot window (curve kind N, sub-types 1 to 6): their
// creation from "&Courbes" "&Définir" "&N : Suites et récurrence", families of
// sequences, and their change, through the process dialog.
#include "TsaisPrDyn.h"

class TForm1;

namespace relvista {
class GCN;
}

// The dialog's record filled from a sequence, and taken back into it.
DynDefinition SequenceDefinition(const relvista::GCN& curve);
void ApplySequenceDefinition(const DynDefinition& def, relvista::GCN& curve);
// The formulas of the process areas of every window, for "&Aire J,  M ou N".
std::vector<ExistingFormulas> ExistingProcessAreas();
// Fills the dialog's lists of "Processus &existant" from the program's curves and areas.
void WireExistingProcesses(TsaisPrDyn& dialog);
// A new sequence of a sub-type (1 to 4); true when curves were added.
bool DefineSequence(TForm1* window, int subType);
// The dialog of an existing sequence; true when it changed.
bool EditSequence(TForm1* window, relvista::GCN* curve);
// The curve's own ten parameters edited in one column "Valeurs des paramètres"; false when cancelled.
bool EditOwnParameters(QWidget* parent, std::array<std::string, 10>& params);
