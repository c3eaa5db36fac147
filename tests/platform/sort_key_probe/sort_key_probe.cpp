// Answers what the portable text comparison makes of Windows-1252 texts, line for line as
// scripts/windows_comparison_probe.c answers under Windows:
//   HEX       the text's sort keys without and with case ignored, in hexadecimal
//   HEX HEX   the signs of the comparison of the two texts without and with case ignored
// scripts/check_windows_comparison.sh sets the two side by side.

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/collation.h"

namespace {

std::string Unhex(std::string_view hex) {
  const auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string text;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    text.push_back(static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1])));
  }
  return text;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
    hex.push_back(kDigits[static_cast<unsigned char>(c) & 0xF]);
  }
  return hex;
}

int Sign(int value) {
  return (value > 0) - (value < 0);
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) {
      const std::string text = Unhex(line);
      std::cout << Hex(platform::AnsiSortKey(text, false)) << ' '
                << Hex(platform::AnsiSortKey(text, true)) << '\n';
    } else {
      const std::string a = Unhex(line.substr(0, blank));
      const std::string b = Unhex(line.substr(blank + 1));
      std::cout << Sign(platform::AnsiCompareText(a, b, false)) << ' '
                << Sign(platform::AnsiCompareText(a, b, true)) << '\n';
    }
  }
  return 0;
}
