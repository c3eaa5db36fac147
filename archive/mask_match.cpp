/*
 * Matches names against masks with '*' and '?', comparing letters without regard to case; both
 * wildcards also match '/' and '\'. TMatcher walks the name and the mask together. At each '*' it
 * tries the rest of the mask from later name positions, storing each result per pair of positions,
 * so at most (N+1)(M+1) results are computed. MatchesMask rewrites the mask and name in DOS style
 * before matching.
 */
#include "archive/mask_match.h"

#include <array>
#include <string>
#include <vector>

#include "platform/letter_case.h"

namespace archive {
namespace {

class TMatcher {
 public:
  TMatcher(std::string_view name, std::string_view mask)
      : name_(name), mask_(mask), memo_((name.size() + 1) * (mask.size() + 1), 0) {}

  bool Match(std::size_t n, std::size_t m) {
    std::uint8_t& known = memo_[n * (mask_.size() + 1) + m];
    if (known != 0) {
      return known == 1;
    }
    const bool result = Compute(n, m);
    known = result ? 1 : 2;
    return result;
  }

 private:
  bool Compute(std::size_t n, std::size_t m) {
    while (true) {
      const std::string_view rest_mask = mask_.substr(m);
      // This test runs before the end-of-name test, so a final lone '*' may match nothing: "a*"
      // against "a" reaches n = 1, m = 1 and succeeds.
      if (rest_mask == "*") {
        return true;
      }
      if (n == name_.size()) {
        return m == mask_.size();
      }
      if (m == mask_.size()) {
        return false;
      }
      if (mask_[m] == '*') {
        // The rest of the mask against the rest of the name from each of its positions; the
        // empty rest of the name is not tried.
        for (std::size_t start = n; start < name_.size(); ++start) {
          if (Match(start, m + 1)) {
            return true;
          }
        }
        return false;
      }
      if (mask_[m] != '?' && !SameMaskChar(mask_[m], name_[n])) {
        return false;
      }
      ++n;
      ++m;
    }
  }

  std::string_view name_;
  std::string_view mask_;
  std::vector<std::uint8_t> memo_;  // per (name position, mask position): 0 unknown, 1, 2
};

}  // namespace

bool SameMaskChar(char a, char b) {
  return a == b || platform::AnsiUpperChar(a) == platform::AnsiUpperChar(b);
}

bool WildcardMatch(std::string_view name, std::string_view mask) {
  // The exact mask "*.*" accepts every name, with or without a dot.
  if (mask == "*.*") {
    return true;
  }
  TMatcher matcher(name, mask);
  return matcher.Match(0, 0);
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  std::string m(mask);
  // Only the first "*.*" becomes "*", so "a*.*" turns into "a*".
  if (const std::size_t star = m.find("*.*"); star != std::string::npos) {
    m = m.substr(0, star) + "*" + m.substr(star + 3);
  }
  const bool dot_mask = !m.empty() && m.back() == '.';
  if (dot_mask) {
    m.pop_back();
  }
  std::string_view n = name;
  if (!n.empty() && n.back() == '.') {
    n.remove_suffix(1);
  }
  if (!WildcardMatch(n, m)) {
    return false;
  }
  // A mask ending in '.' accepts only names with no dot after the last separator, or ending in
  // '.'. With "*.", "a" and "dir.x/a" pass but "a.txt" fails.
  if (dot_mask) {
    const std::size_t last_separator = name.find_last_of("\\/");
    const std::size_t last_dot = name.find_last_of('.');
    const bool has_extension =
        last_dot != std::string_view::npos &&
        (last_separator == std::string_view::npos || last_dot > last_separator);
    return !has_extension || last_dot == name.size() - 1;
  }
  return true;
}

}  // namespace archive
