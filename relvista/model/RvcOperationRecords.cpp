/*
 * Writes and reads the head-line fields of operation curves and transformed plates, and links such
 * curves to their mothers once reading is done. Classes are told apart by dynamic_cast, so a curve
 * of another class gets no fields written and reads back as success. Readers return "" on success
 * or a French error text, and they assign nothing until every checked field is valid.
 */
#include "RvcOperationRecords.h"

#include "GCOperBinaire.h"
#include "GCOperUnaire.h"

#include <algorithm>
#include <charconv>

namespace relvista {

namespace {

// from_chars accepts no leading "+", no spaces and no trailing text, so "+7" and "7 " both fail. A
// number too large for int fails through ec.
bool integer(const std::string& text, int low, int high, int& out) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, out);
  return r.ec == std::errc() && r.ptr == end && out >= low && out <= high;
}

} // namespace

// A unary operation gets its code, its parameter texts and its sub-type; a binary operation gets
// its code and its parameter texts only.
void WriteOperationHeadFields(const GCCourbe& c, std::string& head) {
  if (const auto* u = dynamic_cast<const GCOperUnaire*>(&c)) {
    head += std::to_string(u->Operation) + ";";
    for (const std::string& p : u->P) head += p + ";";
    head += std::to_string(u->SousType) + ";";
  } else if (const auto* o = dynamic_cast<const GCOperBinaire*>(&c)) {
    head += std::to_string(o->Operation) + ";";
    for (const std::string& p : o->P) head += p + ";";
  }
}

bool OperationHasExtraLines(const GCCourbe& c) {
  const auto* u = dynamic_cast<const GCOperUnaire*>(&c);
  return u && c.Type == 'Q' && u->Operation == 17;
}

std::string ReadOperationHeadFields(GCCourbe& c, const std::vector<std::string>& f) {
  int code = 0;
  if (auto* u = dynamic_cast<GCOperUnaire*>(&c)) {
    // A short record and a bad code give the same message. For example, 17;a;b;c;d;e;f;3 sets code
    // 17, the six texts a..f and sub-type 3.
    if (f.size() < 8 || !integer(f[0], 0, 62, code)) return "code d'op\xC3\xA9ration incorrect";
    int sub = 0;
    if (!integer(f[7], 0, 255, sub)) return "sous-type d'op\xC3\xA9ration incorrect";
    u->Operation = code;
    for (int i = 0; i < 6; ++i) u->P[i] = f[1 + i];
    u->SousType = static_cast<std::uint8_t>(sub);
    return "";
  }
  if (auto* o = dynamic_cast<GCOperBinaire*>(&c)) {
    if (f.size() < 4 || !integer(f[0], 0, 16, code)) return "code d'op\xC3\xA9ration incorrect";
    o->Operation = code;
    for (int i = 0; i < 3; ++i) o->P[i] = f[1 + i];
    return "";
  }
  return "";
}

void WriteTransformedPlateFields(const GCCourbe& c, std::string& head) {
  const auto* k = dynamic_cast<const GCtrA*>(&c);
  if (!k) return;
  head += std::to_string(k->Fermeture) + ";" + std::to_string(k->Operation) + ";";
  for (const std::string& t : k->Coefficients) head += t + ";";
}

std::string ReadTransformedPlateFields(GCCourbe& c, const std::vector<std::string>& f) {
  auto* k = dynamic_cast<GCtrA*>(&c);
  if (!k) return "";
  int closing = 0, code = 0;
  // Fewer than eight fields is reported with the closing-mode message.
  if (f.size() < 8 || !integer(f[0], 0, 2, closing)) return "fermeture de la plaque incorrecte";
  if (!integer(f[1], 0, 62, code)) return "code d'op\xC3\xA9ration incorrect";
  k->Fermeture = static_cast<std::uint8_t>(closing);
  k->Operation = static_cast<std::uint8_t>(code);
  for (int i = 0; i < 6; ++i) k->Coefficients[static_cast<std::size_t>(i)] = f[2 + static_cast<std::size_t>(i)];
  return "";
}

bool LinkOperationMothers(GCCourbe& c, GCCourbe& mother, const std::function<GCCourbe*(const std::string&)>& find) {
  // Kind K is picked out by Type before any class test, and it only copies the mother's point
  // file.
  if (c.Type == 'K') {
    c.FichierPoints = mother.FichierPoints;
    return true;
  }
  auto* u = dynamic_cast<GCOperUnaire*>(&c);
  auto* o = dynamic_cast<GCOperBinaire*>(&c);
  if (!u && !o) return true;
  if (o) {
    // The second mother is looked up by the Mere2 stamp; the link fails when it is missing or is
    // the curve itself. The curve joins the second mother's derived list only when that mother
    // differs from the first and the curve isn't listed yet, so it appears there once.
    GCCourbe* second = find(c.Mere2);
    if (!second || second == &c) return false;
    if (second != &mother && std::find(second->Derivees.begin(), second->Derivees.end(), &c) == second->Derivees.end())
      second->Derivees.push_back(&c);
  }
  // Unary operation 17 copies Params 0..8 and keeps its own Params[9]; every other operation
  // copies all ten.
  const int kept = u && u->Operation == 17 ? 9 : 10;
  for (int i = 0; i < kept; ++i) c.Params[i] = mother.Params[i];
  return true;
}

} // namespace relvista
