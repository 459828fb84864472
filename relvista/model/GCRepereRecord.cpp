// The frame's record in window files: fields ended by ";", booleans "v;"/"f;",
// reals in the general format read back with the formula evaluator.
#include "ColorNames.h"
#include "FontText.h"
#include "Formula.h"
#include "GCRepere.h"
#include "NumberFormat.h"

#include <cmath>
#include <stdexcept>

namespace relvista {
namespace {

// Booleans are written as "v;" or "f;"; when reading, Fields::boolean also accepts the capitals
// "V" and "F".
std::string flag(bool b) { return b ? "v;" : "f;"; }

// Splits a line at each ";" and drops carriage returns, so lines with CRLF endings read the same.
// A trailing piece with no ";" still counts as a field, but an empty one does not: "a;;b" gives
// "a", "", "b", while "a;" gives only "a".
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ';') {
      out.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The constructor without an argument carries the generic message; readRecord copies what() into
// its error text.
struct Corrupt : std::runtime_error {
  Corrupt() : std::runtime_error("File is corrupt.") {}
  explicit Corrupt(const std::string& why) : std::runtime_error(why) {}
};

// Reads the fields of one line in order, failing on anything missing or unreadable.
class Fields {
public:
  explicit Fields(const std::string& line) : f_(fieldsOf(line)) {}
  // Each getter takes the next field in turn. Asking past the last field throws Corrupt, so a
  // short line fails the whole record.
  std::string text() {
    if (i_ >= f_.size()) throw Corrupt();
    return f_[i_++];
  }
  bool boolean() {
    const std::string t = text();
    if (t == "v" || t == "V") return true;
    if (t == "f" || t == "F") return false;
    throw Corrupt();
  }
  // The whole field must parse and lie in [lo, hi]. For example, "12x" fails because stol uses 2
  // of its 3 characters. stol's own exceptions, for no digits or out of long range, become
  // Corrupt.
  int integer(int lo, int hi) {
    const std::string t = text();
    std::size_t used = 0;
    long v;
    try {
      v = std::stol(t, &used);
    } catch (...) {
      throw Corrupt();
    }
    if (used != t.size() || v < lo || v > hi) throw Corrupt();
    return static_cast<int>(v);
  }
  // The field is evaluated as a constant expression. EvalFailed is cleared first so that only this
  // evaluation's failure counts. NaN and infinities are rejected too.
  double real() {
    EvalFailed = false;
    const double v = EvaluateConstantText(text());
    if (EvalFailed || !std::isfinite(v)) throw Corrupt();
    return v;
  }
  TColor color() {
    TColor c;
    if (!TextToColor(text(), c)) throw Corrupt();
    return c;
  }
  // A font spans seven fields; they are joined again with ";" into one text for TextToFont.
  Font font() {
    std::string t;
    for (int k = 0; k < 7; ++k) t += text() + ";";
    Font f;
    TextToFont(t, f);
    return f;
  }
  // Lets readRecord treat trailing fields as optional: the unit, the false text and Drapeau.
  bool more() const { return i_ < f_.size(); }

private:
  std::vector<std::string> f_;
  std::size_t i_ = 0;
};

} // namespace

// Writes a head line starting with "$": origin, then height before width, the two grid offsets and
// the ten parameters. Each axis then gets an axis line and a name line, plus two lines more when
// it has conditions. An eye line follows only for a projective horizontal scale, and one line of
// five flags ends the record. readRecord expects exactly this order.
std::vector<std::string> GCRepere::writeRecord(const std::array<double, 10>& params) const {
  std::vector<std::string> lines;
  std::string head = "$" + std::to_string(OrigineX) + ";" + std::to_string(OrigineY) + ";" + std::to_string(Hauteur) +
                     ";" + std::to_string(Largeur) + ";" + std::to_string(GrH.Decalage) + ";" +
                     std::to_string(GrV.Decalage) + ";";
  for (double p : params) head += FormatReal(p) + ";";
  lines.push_back(head);
  for (const GCGrille* g : {&GrH, &GrV}) {
    std::string a = std::string(GCGrille::scaleWord(g->Echelle)) + ";" + g->XinfTexte + ";" + g->XsupTexte + ";" +
                    g->Debut + ";" + g->Pas1 + ";" + g->Pas2 + ";" + flag(g->Axe.Visible) +
                    ColorToText(g->Axe.Couleur) + ";" + std::to_string(g->Axe.Epaisseur) + ";" +
                    std::to_string(g->Axe.Style) + ";";
    // A hidden grid writes only "f;", leaving out colour, thickness and style; the reader takes
    // those three fields only after a true flag.
    if (g->Visible)
      a += "v;" + ColorToText(g->Couleur) + ";" + std::to_string(g->Epaisseur) + ";" + std::to_string(g->Style) + ";";
    else
      a += "f;";
    a += flag(g->Lateral) + flag(g->Graduation) + FontToText(g->FonteGrad) + g->Unite + ";";
    lines.push_back(a);
    const GCTexte& n = g->Nom;
    // The condition count tells the reader how many fields to take from the next line.
    lines.push_back(FontToText(n.Fonte) + n.Modele + ";" + std::to_string(g->Format) + ";" + std::to_string(n.DecalH) +
                    ";" + std::to_string(n.DecalV) + ";" + std::to_string(n.Attribut.Conditions.size()) + ";");
    if (!n.Attribut.Conditions.empty()) {
      std::string c;
      for (const auto& line : n.Attribut.Conditions) c += line + ";";
      lines.push_back(c);
      lines.push_back(FontToText(n.Attribut.FonteFaux) + n.Attribut.TexteFaux + ";");
    }
  }
  if (GrH.Echelle == ScaleProj)
    lines.push_back(HauteurOeilTexte + ";" + DistanceOeilTexte + ";" + std::to_string(Horizon) + ";");
  lines.push_back(flag(Ortho) + flag(Polaire) + flag(GrV.VecteurUnitaire) + flag(GrH.VecteurUnitaire) + flag(Drapeau));
  return lines;
}

bool GCRepere::readRecord(const std::vector<std::string>& lines, std::size_t& pos, std::array<double, 10>& params,
                          std::string& error, bool withNames) {
  // All reading goes into f and the local index at, so pos and *this change only after the whole
  // record has parsed.
  GCRepere f = *this; // filled in a copy, so that a corrupt record changes nothing
  std::array<double, 10> p{};
  std::size_t at = pos;
  auto next = [&]() -> const std::string& {
    if (at >= lines.size()) throw Corrupt();
    return lines[at++];
  };
  try {
    const std::string& head = next();
    if (head.empty() || head[0] != '$') throw Corrupt();
    Fields h(head.substr(1));
    f.OrigineX = h.integer(-100000, 100000);
    f.OrigineY = h.integer(-100000, 100000);
    h.integer(0, 100000); // plot height and width are worked out again on resize
    h.integer(0, 100000);
    const int offH = h.integer(0, 100000);
    const int offV = h.integer(0, 100000);
    // Each of the ten parameters goes through the evaluator, like any other real field.
    for (double& v : p) v = h.real();
    for (GCGrille* g : {&f.GrH, &f.GrV}) {
      Fields a(next());
      g->Echelle = GCGrille::scaleFromText(a.text());
      // The bounds stay as text until the rest of the line has been read, then setBounds applies
      // them.
      const std::string inf = a.text(), sup = a.text();
      g->Debut = a.text();
      g->Pas1 = a.text();
      g->Pas2 = a.text();
      g->Axe.Visible = a.boolean();
      g->Axe.Couleur = a.color();
      g->Axe.Epaisseur = a.integer(0, 100);
      g->Axe.Style = static_cast<std::uint8_t>(a.integer(0, 4));
      g->Visible = a.boolean();
      if (g->Visible) {
        g->Couleur = a.color();
        g->Epaisseur = a.integer(0, 100);
        g->Style = static_cast<std::uint8_t>(a.integer(0, 4));
      }
      g->Lateral = a.boolean();
      g->Graduation = a.boolean();
      g->FonteGrad = a.font();
      g->Unite = a.more() ? a.text() : std::string();
      // When setBounds refuses, both bounds are evaluated again so RangeProblem can give a
      // specific message. If it returns none, the generic message is used. EvalFailed is cleared
      // afterwards so the failure does not carry over to later evaluations.
      if (!g->setBounds(inf, sup)) {
        EvalFailed = false;
        const std::string problem = GCGrille::RangeProblem(EvaluateConstantText(inf), EvaluateConstantText(sup));
        EvalFailed = false;
        if (!problem.empty()) throw Corrupt(problem);
        throw Corrupt();
      }
      g->Decalage = g == &f.GrH ? offH : offV;
      // Older files have no name line, so the names keep the values copied from this frame.
      if (!withNames) continue;
      Fields b(next());
      g->Nom.Fonte = b.font();
      g->Nom.Modele = b.text();
      g->Format = static_cast<std::uint8_t>(b.integer(0, 5));
      g->Nom.DecalH = b.integer(-100000, 100000);
      g->Nom.DecalV = b.integer(-100000, 100000);
      const int conditions = b.integer(0, 1000);
      g->Nom.Attribut.Conditions.clear();
      // The conditions line is followed by the false-text line; the true text and font are taken
      // from the name's model and font.
      if (conditions > 0) {
        Fields c(next());
        for (int k = 0; k < conditions; ++k) g->Nom.Attribut.Conditions.push_back(c.text());
        Fields d(next());
        g->Nom.Attribut.FonteFaux = d.font();
        g->Nom.Attribut.TexteFaux = d.more() ? d.text() : std::string();
        g->Nom.Attribut.TexteVrai = g->Nom.Modele;
        g->Nom.Attribut.FonteVrai = g->Nom.Fonte;
      }
    }
    if (f.GrH.Echelle == ScaleProj) {
      Fields e(next());
      const std::string height = e.text(), distance = e.text();
      if (!f.setEye(height, distance)) throw Corrupt();
      f.Horizon = e.integer(-100000, 100000);
    }
    Fields z(next());
    f.Ortho = z.boolean();
    f.Polaire = z.boolean();
    f.GrV.VecteurUnitaire = z.boolean();
    f.GrH.VecteurUnitaire = z.boolean();
    // Drapeau defaults to 1 when the fifth flag is absent.
    f.Drapeau = z.more() ? z.boolean() : 1;
  } catch (const Corrupt& e) {
    error = e.what();
    return false;
  }
  f.OnOrthoLost = OnOrthoLost;
  *this = std::move(f);
  // LargeurClient and HauteurClient come from the copy, since the record never sets them, so the
  // layout is redone for the current client size.
  resize(LargeurClient, HauteurClient);
  params = p;
  pos = at;
  return true;
}

} // namespace relvista
