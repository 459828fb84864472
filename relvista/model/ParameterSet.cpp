/*
 * Holds and edits the program's parameters: ten standard parameters named by letters, the personal
 * parameters in PersonalParams, and 26 key lists that bind letters to personal parameter indices.
 * StepByKey is the keyboard path. A lowercase letter steps up, and an uppercase one steps down,
 * both the standard parameter of that letter and each personal parameter bound to it, all through
 * StepStandard. Adding and removing personal parameters keeps the key lists' indices in step with
 * the vector. Parameter tables are read and written as fixed-size records, and auxiliary function
 * files as ten lines, both written through writeWhole.
 */
#include "ParameterSet.h"

#include "NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace relvista {

// StandardParams is indexed 0 to 9 in the order of Letters; KeyLists[k] holds the personal indices
// bound to letter 'A' + k.
std::array<StandardParam, 10> StandardParams{};
std::array<std::vector<int>, 26> KeyLists{};

namespace {

// Letter i names standard parameter i, and ParamIndexOfLetter searches this string.
constexpr const char* Letters = "abcdghklmp";

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Writes beside the target and renames once complete, so that a failed write
// leaves the previous file whole.
bool writeWhole(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "Impossible de cr\xC3\xA9" "er le fichier " + path;
      return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // close flushes the stream, so a write failure may show only after it, which is why the stream
    // is tested after closing.
    out.close();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      error = "Impossible d'\xC3\xA9" "crire le fichier " + path;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    error = "Impossible d'\xC3\xA9" "crire le fichier " + path;
    return false;
  }
  return true;
}

// Files larger than this are no parameter table nor auxiliary-function file.
constexpr std::uintmax_t MaxFileSize = 16u << 20;

bool readWhole(const std::string& path, std::string& bytes, std::string& error) {
  std::error_code ec;
  // Anything that is not a regular file, including a missing path, reports the not-found text,
  // which ReadAuxFile recognises by its value.
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "Fichier introuvable";
    return false;
  }
  const auto size = std::filesystem::file_size(path, ec);
  // A size error, or a file over 16 MiB, is reported as unreadable before anything is read.
  if (ec || size > MaxFileSize) {
    error = "Fichier " + path + " illisible.";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "Fichier introuvable";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

// The value of a personal parameter's text; false when it does not evaluate.
bool valueOf(const std::string& text, double& v) {
  // EvalFailed is cleared before evaluating so an earlier failure does not count here, and cleared
  // after so this check leaves no failure behind.
  EvalFailed = false;
  v = EvaluateConstantText(text);
  // Infinite and NaN results count as failures too.
  const bool ok = !EvalFailed && std::isfinite(v);
  EvalFailed = false;
  return ok;
}

} // namespace

int ParamIndexOfLetter(char letter) {
  // Case is ignored, so 'M' and 'm' both give index 8.
  const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (int i = 0; i < 10; ++i)
    if (Letters[i] == l) return i;
  return -1;
}

std::string ParamRowName(int index) { return std::string(1, ParamLetter(index)) + "=a" + std::to_string(index); }

void ResetParameters() {
  StandardParams = {};
  for (auto& k : KeyLists) k.clear();
}

NameCheck CheckPersonalName(const std::string& name) {
  // Empty names and names holding an operator sign are refused before the duplicate check.
  if (name.empty() || name.find_first_of("+-*/^") != std::string::npos) return NameCheck::NotAllowed;
  const std::string u = upper(name);
  // Names are compared without case, so "rate" exists when "RATE" does.
  for (const GCParamPerso& p : PersonalParams)
    if (upper(p.Name) == u) return NameCheck::Exists;
  const char first = u[0];
  if (first < 'A' || first > 'Z') return NameCheck::NotAllowed;
  // A single letter is reserved unless it is Q, S, U, V or W.
  if (u.size() == 1) return std::string("QSUVW").find(first) != std::string::npos ? NameCheck::Allowed : NameCheck::Reserved;
  if (u.size() == 2) {
    const char second = u[1];
    // One of the ten parameter letters followed by a digit or a prime is reserved, as are PI and
    // RD, all compared without case.
    if (std::string("ABCDGHKLMP").find(first) != std::string::npos &&
        (second == '\'' || (second >= '0' && second <= '9')))
      return NameCheck::Reserved;
    if (u == "PI" || u == "RD") return NameCheck::Reserved;
  }
  return NameCheck::Allowed;
}

std::string NameCheckMessage(NameCheck check) {
  switch (check) {
  case NameCheck::Reserved: return "Ce nom est r\xC3\xA9serv\xC3\xA9 \xC3\xA0 Relvista.";
  case NameCheck::Exists: return "Ce nom existe d\xC3\xA9j\xC3\xA0, utilisez Modifier.";
  case NameCheck::NotAllowed: return "Ce nom n'est pas autoris\xC3\xA9!";
  case NameCheck::Allowed: break;
  }
  return {};
}

// Returns the first key, from A on, whose list holds the index, or 0 when no list does.
char KeyOfPersonal(int index) {
  for (int k = 0; k < 26; ++k)
    if (std::find(KeyLists[k].begin(), KeyLists[k].end(), index) != KeyLists[k].end()) return static_cast<char>('A' + k);
  return 0;
}

void BindPersonalKey(int index, char key) {
  // The index leaves every list before it is bound, so rebinding moves it; a key outside A to Z
  // only unbinds it.
  for (auto& list : KeyLists) list.erase(std::remove(list.begin(), list.end(), index), list.end());
  const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  if (k >= 'A' && k <= 'Z') KeyLists[k - 'A'].push_back(index);
}

void RemovePersonalParams(std::vector<int> indices) {
  // Duplicates are dropped and removal runs from the highest index down, so each removal shifts
  // only indices above it, never one still waiting to be removed.
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
    const int gone = *it;
    if (gone < 0 || static_cast<std::size_t>(gone) >= PersonalParams.size()) continue;
    PersonalParams.erase(PersonalParams.begin() + gone);
    for (auto& list : KeyLists) {
      // The removed index leaves every key list and the higher indices drop by one to follow the
      // vector: removing 2 turns a binding of 5 into 4.
      list.erase(std::remove(list.begin(), list.end(), gone), list.end());
      for (int& i : list)
        if (i > gone) --i;
    }
  }
}

std::size_t AddPersonalParams(const std::vector<GCParamPerso>& params, const std::vector<char>& keys) {
  std::unordered_set<std::string> names;
  names.reserve(PersonalParams.size() + params.size());
  for (const GCParamPerso& p : PersonalParams) names.insert(upper(p.Name));
  PersonalParams.reserve(PersonalParams.size() + params.size());
  std::size_t added = 0;
  for (std::size_t i = 0; i < params.size(); ++i) {
    // Empty names and names already present (compared without case, including earlier ones in the
    // same batch) are skipped, and their keys ignored.
    if (params[i].Name.empty() || !names.insert(upper(params[i].Name)).second) continue;
    PersonalParams.push_back(params[i]);
    ++added;
    // A new index is in no key's list yet: binding it is one append.
    const char k = i < keys.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(keys[i]))) : 0;
    if (k >= 'A' && k <= 'Z') KeyLists[static_cast<std::size_t>(k - 'A')].push_back(static_cast<int>(PersonalParams.size()) - 1);
  }
  return added;
}

std::vector<int> SortedPersonalIndices() {
  std::vector<int> out(PersonalParams.size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int>(i);
  // stable_sort keeps names that are equal without case in their vector order.
  std::stable_sort(out.begin(), out.end(), [](int a, int b) {
    return upper(PersonalParams[static_cast<std::size_t>(a)].Name) < upper(PersonalParams[static_cast<std::size_t>(b)].Name);
  });
  return out;
}

std::string PersonalLine(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= PersonalParams.size()) return {};
  const GCParamPerso& p = PersonalParams[static_cast<std::size_t>(index)];
  std::string line = p.Name + " = " + p.Value;
  // The key is appended in parentheses only when one is bound.
  if (const char k = KeyOfPersonal(index)) line += std::string(" (") + k + ")";
  return line;
}

double StepStandard(const StandardParam& p, bool up) {
  double v = up ? p.Value + p.Step : p.Value - p.Step;
  // Increments such as 0.05 do not add up exactly: a value that lands within a
  // hair of a bound (or of zero) is taken as that value.
  const double hair = std::abs(p.Step) * 1e-9;
  if (std::abs(v) < hair) v = 0;
  // Overshooting the top stops at Max, but a value already above Max stays where it is instead of
  // dropping to Max; the bottom works the same way.
  if (up && v > p.Max) v = std::max(p.Value, p.Max);
  if (!up && v < p.Min) v = std::min(p.Value, p.Min);
  // With Value 0.95, Step 0.05 and Max 1, the sum can miss 1 by a rounding error; that is within
  // the hair of 5e-11, so it becomes exactly 1.
  if (std::abs(v - p.Max) < hair) v = p.Max;
  if (std::abs(v - p.Min) < hair) v = p.Min;
  return v;
}

bool StepPersonal(GCParamPerso& p, bool up) {
  double v = 0, step = 0, lo = 0, hi = 0;
  // All four texts must evaluate; otherwise the parameter is left unchanged and not reported as
  // stepped.
  if (!valueOf(p.Value, v) || !valueOf(p.Step, step) || !valueOf(p.Min, lo) || !valueOf(p.Max, hi)) return false;
  StandardParam s;
  s.Value = v, s.Step = step, s.Min = lo, s.Max = hi;
  // The stepped value is stored back as formatted text.
  p.Value = FormatReal(StepStandard(s, up));
  return true;
}

KeyStep StepByKey(char key) {
  KeyStep out;
  const unsigned char u = static_cast<unsigned char>(key);
  // Only ASCII letters step anything; any other key returns an empty result.
  if (!std::isalpha(u) || u >= 0x80) return out;
  // Lowercase steps up, uppercase steps down.
  const bool up = std::islower(u) != 0;
  const int index = ParamIndexOfLetter(key);
  if (index >= 0) {
    StandardParam& p = StandardParams[static_cast<std::size_t>(index)];
    p.Value = StepStandard(p, up);
    out.standard = index;
  }
  const int k = std::toupper(u) - 'A';
  // Every personal parameter bound to that key steps too, and only those whose texts evaluated are
  // reported.
  for (int i : KeyLists[static_cast<std::size_t>(k)]) {
    if (i < 0 || static_cast<std::size_t>(i) >= PersonalParams.size()) continue;
    if (StepPersonal(PersonalParams[static_cast<std::size_t>(i)], up)) out.personal.push_back(i);
  }
  return out;
}

std::vector<std::string> KeyListLines() {
  std::vector<std::string> out;
  out.push_back("Touche <--> Param\xC3\xA8tre(s)");
  for (int i = 0; i < 10; ++i)
    out.push_back(std::string(1, static_cast<char>(std::toupper(ParamLetter(i)))) + " <--> " + ParamRowName(i));
  bool other = false;
  for (int k = 0; k < 26; ++k) {
    const auto& list = KeyLists[static_cast<std::size_t>(k)];
    if (list.empty()) continue;
    bool first = true;
    for (int i : list) {
      // Out-of-range indices are skipped; the first valid name shows the key letter, and the rest
      // are indented under it.
      if (i < 0 || static_cast<std::size_t>(i) >= PersonalParams.size()) continue;
      const std::string& name = PersonalParams[static_cast<std::size_t>(i)].Name;
      if (first) out.push_back(std::string(1, static_cast<char>('A' + k)) + " <--> " + name);
      else out.push_back("      " + name);
      first = false;
      other = true;
    }
  }
  if (!other) out.push_back("Pas d'autre association.");
  return out;
}

std::string EncodeDtaRecords(const std::vector<ParamRow>& rows) {
  std::string out;
  out.reserve(rows.size() * DtaRecordSize);
  for (const ParamRow& r : rows) {
    // Each record is these five fields in this order, each DtaFieldSize bytes: a length byte, then
    // the text cut to DtaFieldSize − 1 bytes, padded with zero bytes.
    for (const std::string* f : {&r.Name, &r.Value, &r.Min, &r.Step, &r.Max}) {
      const std::size_t n = std::min<std::size_t>(f->size(), DtaFieldSize - 1);
      std::string field(DtaFieldSize, '\0');
      field[0] = static_cast<char>(n);
      field.replace(1, n, f->substr(0, n));
      out += field;
    }
  }
  return out;
}

bool DecodeDtaRecords(const std::string& bytes, std::vector<ParamRow>& rows, std::string& error) {
  rows.clear();
  // A size that is not a whole number of records is refused outright, and rows stays empty.
  if (bytes.size() % DtaRecordSize != 0) {
    error = "Fichier param\xC3\xA8tres incorrect.";
    return false;
  }
  for (std::size_t at = 0; at < bytes.size(); at += DtaRecordSize) {
    ParamRow r;
    std::string* fields[5] = {&r.Name, &r.Value, &r.Min, &r.Step, &r.Max};
    for (int f = 0; f < 5; ++f) {
      const std::size_t base = at + static_cast<std::size_t>(f) * DtaFieldSize;
      // A length byte larger than the field is capped, so a field never reads into the next one.
      const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(bytes[base]), DtaFieldSize - 1);
      *fields[f] = bytes.substr(base + 1, n);
    }
    rows.push_back(r);
  }
  return true;
}

bool WriteDtaFile(const std::string& path, const std::vector<ParamRow>& rows, std::string& error) {
  return writeWhole(path, EncodeDtaRecords(rows), error);
}

bool ReadDtaFile(const std::string& path, std::vector<ParamRow>& rows, std::string& error) {
  std::string bytes;
  if (!readWhole(path, bytes, error)) return false;
  return DecodeDtaRecords(bytes, rows, error);
}

std::array<std::string, 10> ParseAuxLines(const std::vector<std::string>& lines) {
  std::array<std::string, 10> out;
  // Missing lines and lines that fail to compile leave their slot at "0".
  out.fill("0");
  // The slots are only borrowed for the check: what they held is put back.
  for (std::size_t i = 0; i < 10 && i < lines.size(); ++i) {
    std::string text = lines[i];
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    FormulaNode probe;
    const bool saved = YIsArgument;
    YIsArgument = false;
    const bool ok = !text.empty() && CompileFormula(text, probe);
    YIsArgument = saved;
    // The trial formula is disposed whether or not it compiled; only the text is kept.
    DisposeFormula(probe);
    out[i] = ok ? text : "0";
  }
  return out;
}

bool ReadAuxFile(const std::string& path, std::array<std::string, 10>& texts, std::string& error) {
  std::string bytes;
  if (!readWhole(path, bytes, error)) {
    // Only the not-found text is reworded to name the path; the unreadable message already names
    // it.
    if (error == "Fichier introuvable") error = path + " : Fichier introuvable!";
    return false;
  }
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  // At most ten lines are read, and the rest of the file is ignored.
  for (std::string l; lines.size() < 10 && std::getline(in, l);) lines.push_back(l);
  texts = ParseAuxLines(lines);
  return true;
}

bool WriteAuxFile(const std::string& path, const std::array<std::string, 10>& texts, std::string& error) {
  std::string bytes;
  // Empty texts are written as "0", which is what ParseAuxLines gives for them, each on a line
  // ending in CR LF.
  for (const std::string& t : texts) bytes += (t.empty() ? std::string("0") : t) + "\r\n";
  return writeWhole(path, bytes, error);
}

} // namespace relvista
