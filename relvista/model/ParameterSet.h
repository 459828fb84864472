#pragma once
// The program-wide parameter settings of the curve tool: the ten standard
// parameters with their bounds and increments, the keys bound to personal
// parameters, the naming rules of personal parameters, keyboard stepping, and
// the parameter table (".dta") and auxiliary-function (".aux") files.
#include "CurveFamily.h"
#include "Formula.h"

#include <array>
#include <string>
#include <vector>

namespace relvista {

struct StandardParam {
  double Value = 0;
  double Min = -5;
  double Step = 0.05;
  double Max = 5;
  // The automatic table (start, increment, maximum).
  double AutoStart = 0;
  double AutoStep = 0.05;
  double AutoMax = 5;
};

// The ten parameters a, b, c, d, g, h, k, l, m, p (indices 0 to 9).
extern std::array<StandardParam, 10> StandardParams;
// For each letter A to Z the indices in PersonalParams of the parameters bound to it.
extern std::array<std::vector<int>, 26> KeyLists;

// The index of a parameter letter (either case), -1 for another character.
int ParamIndexOfLetter(char letter);
// The grid name of a standard parameter: "b=a1".
std::string ParamRowName(int index);

// Start values of the standard parameters; no personal parameter is bound.
void ResetParameters();

enum class NameCheck { Allowed, Reserved, Exists, NotAllowed };
NameCheck CheckPersonalName(const std::string& name);
// The message a refused name shows; empty for an allowed name.
std::string NameCheckMessage(NameCheck check);

// The key bound to a personal parameter ('A'..'Z'), 0 when none.
char KeyOfPersonal(int index);
// Binds (key 'A'..'Z') or unbinds (key 0) a personal parameter.
void BindPersonalKey(int index, char key);
// Removes personal parameters (indices in PersonalParams) and their bindings;
// the indices of the remaining ones are renumbered in the key lists.
void RemovePersonalParams(std::vector<int> indices);
// Adds, in order, the parameters whose names (case ignored) are neither defined
// nor met earlier in `params`, binding each to keys[i] ('A'..'Z'; 0 or a
// missing entry for none). Linear in the number of parameters, defined and
// new, so that a window file of many parameter lines is taken in one pass.
// Returns how many were added.
std::size_t AddPersonalParams(const std::vector<GCParamPerso>& params, const std::vector<char>& keys);
// Indices of the personal parameters sorted by name, case ignored.
std::vector<int> SortedPersonalIndices();
// "name = value", with " (K)" when bound to key K.
std::string PersonalLine(int index);

// What a letter key changed.
struct KeyStep {
  int standard = -1;          // index of the standard parameter changed, -1 for none
  std::vector<int> personal;  // personal parameters changed
  bool any() const { return standard >= 0 || !personal.empty(); }
};
// A lower-case letter adds the increment, an upper-case letter subtracts it,
// staying within the minimum and the maximum; the personal parameters bound to
// the letter change by their own increments in the same direction.
KeyStep StepByKey(char key);
// One personal parameter moved by one increment (up or down) within its
// bounds; false when one of its texts does not evaluate.
bool StepPersonal(GCParamPerso& p, bool up);
// One standard value moved by one increment within its bounds.
double StepStandard(const StandardParam& p, bool up);

// The key list shown by "&Paramètres/Touches"; empty when `anyUsed` is false.
std::vector<std::string> KeyListLines();

// Parameter table files: records of 780 bytes, five counted strings of 156 bytes.
struct ParamRow {
  std::string Name, Value, Min, Step, Max;
};
constexpr std::size_t DtaFieldSize = 156;
constexpr std::size_t DtaRecordSize = 5 * DtaFieldSize;
std::string EncodeDtaRecords(const std::vector<ParamRow>& rows);
// False with a message for a length that is not a whole number of records.
bool DecodeDtaRecords(const std::string& bytes, std::vector<ParamRow>& rows, std::string& error);
bool WriteDtaFile(const std::string& path, const std::vector<ParamRow>& rows, std::string& error);
bool ReadDtaFile(const std::string& path, std::vector<ParamRow>& rows, std::string& error);

// Auxiliary-function files: one formula per line. Lines that do not compile
// become "0"; missing lines too.
std::array<std::string, 10> ParseAuxLines(const std::vector<std::string>& lines);
bool ReadAuxFile(const std::string& path, std::array<std::string, 10>& texts, std::string& error);
bool WriteAuxFile(const std::string& path, const std::array<std::string, 10>& texts, std::string& error);

} // namespace relvista
