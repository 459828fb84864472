#pragma once
// Windows-1252 ("ANSI") text in documents, to and from UTF-8.
#include <string>

// Characters outside Windows-1252 become "?".
std::string Utf8ToAnsi(const std::string& utf8);
// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D (unassigned) map to the same code points.
std::string AnsiToUtf8(const std::string& ansi);
