#pragma once
// Conversions between the single-byte code pages the product's files use and the host's
// UTF-8. Inside the engines a text is a std::string of Windows-1252 (ANSI) bytes; archive
// names may come in code page 850 (OEM); host file names and terminals are UTF-8.

#include <string>
#include <string_view>

namespace platform {

// Code page 850 bytes to Windows-1252 bytes; characters 1252 lacks become '?'.
std::string Oem850ToAnsi(std::string_view oem);

// The system's OEM code page to its ANSI code page, as archive names are converted. Windows
// converts with its own tables (OEM 850 and ANSI 1252 on a French Windows, and its best fit for
// what the ANSI page lacks); elsewhere it is Oem850ToAnsi.
std::string OemToAnsi(std::string_view oem);

// Windows-1252 bytes to UTF-8. Every byte maps (the five unassigned ones to the C1 controls of
// the same number, as Windows maps them).
std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 to Windows-1252 bytes; characters 1252 lacks, and malformed sequences, become '?'.
std::string Utf8ToAnsi(std::string_view utf8);

// Windows-1252 bytes to UTF-16 code units, the wide text that Windows' own formats store.
// Every byte maps, as in AnsiToUtf8.
std::u16string AnsiToUtf16(std::string_view ansi);

// UTF-16 code units to Windows-1252 bytes; characters 1252 lacks, and unpaired surrogates,
// become '?'.
std::string Utf16ToAnsi(std::u16string_view utf16);

}  // namespace platform
