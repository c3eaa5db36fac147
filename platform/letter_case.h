#pragma once
// The one case mapping of the system: Windows' CharUpperBuffA and CharLowerBuffA for
// Windows-1252 texts (so "é" and "É", "œ" and "Œ", "ÿ" and "Ÿ" are pairs, while "ß" and "µ"
// have no other case in this code page). The filter language's UPPER, LOWER and LIKE, its
// keywords and the archive's masks all fold letters through it.

#include <string>
#include <string_view>

namespace platform {

char AnsiUpperChar(char c);
char AnsiLowerChar(char c);

std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);

// The two texts are equal once both are in upper case.
bool AnsiSameLetters(std::string_view a, std::string_view b);

}  // namespace platform
