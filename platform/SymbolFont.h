#pragma once
// The Windows "Symbol" font places Greek letters and mathematical signs on
// ordinary character codes ("p" is pi, 163 is less-or-equal). Text written for
// it is translated here to the Unicode characters it shows, so that any
// installed font with those characters can draw it.
#include <QString>

// The Unicode character the "Symbol" font shows for a character code; codes
// outside 0..255 and codes without a glyph come back unchanged.
QChar symbolCharToUnicode(QChar code);

// The whole text translated character by character.
QString symbolTextToUnicode(const QString& codes);

// An installed family that has every character of the table.
QString symbolFontStandIn();
