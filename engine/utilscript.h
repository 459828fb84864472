// Text-level services in front of the expression engine and the typesetter:
// the keystroke syntax checker, the conversion of typed formulas to layout
// markup, and the decoder of the packed right-to-left message texts.
//
// Everything here is a pure function of its arguments, with no Qt.
// Texts are UTF-8. Positions are 0-based counts of Unicode characters (code
// points), not bytes: "x²²" reports its fault at position 2. A byte that is
// not valid UTF-8 counts as one character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Result of the syntax check and of the markup conversion. Codes 17 and 18 come
// only from the conversion.
enum class TErr_express : std::uint8_t {
  _ok = 0,
  _err_invalid_closeParth = 1,
  _err_invalid_fnct_var_symb = 2,
  _err_att_p_m_nbr_fnct_var_OpenParth = 3,
  _err_att_nbr_fnct_var_OpenParth = 4,
  _err_Parth_vide = 5,
  _err_att_OpenParth = 6,
  _err_att_oper_OpenParth = 7,
  _err_invalid_OpenParth = 8,
  _err_att_nbr = 9,
  _err_space_invalid = 10,
  _err_space_avan_prod_div_puiss = 11,
  _err_space_avan_carr_cube = 12,
  _err_space_avan_verg = 13,
  _err_2puiss = 14,
  _err_att_p_m_nbr_fnct_var_Parth = 15,
  _err_att_nbr_fnct_var_parth = 16,
  _err_invalid_closeLatex = 17,
  _err_invalid_openLatex = 18,
};

struct SyntaxCheckResult {
  TErr_express code = TErr_express::_ok;
  // Character index of the fault; the text's length in characters for _ok and
  // for faults found at the end of the text.
  int position = 0;
  // The unknown name for _err_invalid_fnct_var_symb, else empty.
  std::string name;
};

struct MarkupResult {
  std::string markup; // "0" on failure
  TErr_express code = TErr_express::_ok;
};

// What a caller lets a formula hold beyond the common grammar. The function
// names are always those the engine computes.
struct SyntaxRules {
  // The one-letter variables allowed, in lower case ("x" for a plotted
  // function, "xy" for a line), letter case ignored; the constants e and pi
  // are then the only other names. Empty: every one-letter name, "ans" and
  // the Greek names, as the calculators read them.
  std::string_view Variables;
  // A number followed by "e" or "E", an optional sign and digits is one
  // number, a power of ten (the calculators: 1E15, 2.5e-3).
  bool ScientificNumbers = false;
};

// The rules of the two calculators and of the plotter's editors.
inline constexpr SyntaxRules kCalculatorSyntax{{}, true};
inline constexpr SyntaxRules kFunctionSyntax{"x", false};
inline constexpr SyntaxRules kLineSyntax{"xy", false};

// Reports the first fault of a typed formula. An empty text is _ok at 0.
SyntaxCheckResult CheckSyntax(std::string_view text);
SyntaxCheckResult CheckSyntax(std::string_view text, const SyntaxRules& rules);

// The French sentence telling the user what is wrong with `text` at the
// fault `check` reported, naming the character or the name and, for a name
// other programs use, the one to write instead ("sqrt" → "rac"). Empty for
// _ok.
std::string SyntaxMessage(std::string_view text, const SyntaxCheckResult& check);

// CheckSyntax, code only.
TErr_express SyntaxCode(std::string_view text);

// Converts a typed formula (possibly mixed with markup) to layout markup:
// roots, absolute values, superscripts, fractions, "\times ", Greek letters and
// stretchy parentheses. On failure the markup is "0" and the code tells why.
MarkupResult ToMarkup(std::string_view text);

// Decodes a packed right-to-left text: entries "1"+byte or "2"+low byte+high
// byte, each decoded character put in front of the previous ones. The input is
// a byte string, not UTF-8.
std::u16string DecodePacked(std::string_view packed);
