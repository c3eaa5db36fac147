#include "platform/collation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/windows_tables.h"

namespace platform {
namespace {

using windows_tables::kSortChars;
using windows_tables::TSortChar;
using windows_tables::TSortElement;

constexpr std::uint8_t kSeparator = 0x01;
constexpr std::uint8_t kTerminator = 0x00;
constexpr std::uint8_t kMinWeight = 0x02;  // trailing minimum weights are left out of a key

// Longer texts are compared through their whole keys: a special weight's position word is
// 16 bits wide, and past this many elements before it its high byte may be 0, which the
// section-by-section comparison below does not expect.
constexpr std::size_t kSectionwiseLimit = 32000;

const TSortChar& SortChar(char c) {
  return kSortChars[static_cast<unsigned char>(c)];
}

std::uint16_t PrimaryOf(const TSortElement& e) {
  return static_cast<std::uint16_t>(e.script << 8 | e.primary);
}

std::uint8_t CaseOf(const TSortElement& e, bool ignore_case) {
  return ignore_case ? e.case_weight_ignoring_case : e.case_weight;
}

// The position word of a special weight preceded by `elements` elements: -(elements) - 1 in
// 16 bits, so that an earlier mark sorts later ("co-op" after "coo-p").
std::uint16_t PositionWord(std::size_t elements) {
  return static_cast<std::uint16_t>(0xFFFF - elements);
}

// Walks the elements of a text in order, the two of an expansion one after the other.
class TElementCursor final {
 public:
  explicit TElementCursor(std::string_view text)
      : at_(text.data()), end_(text.data() + text.size()) {}

  // The next element, or null at the end of the text.
  const TSortElement* Next() {
    while (at_ != end_) {
      const TSortChar& c = SortChar(*at_);
      if (sub_ < c.element_count) {
        return &c.elements[sub_++];
      }
      ++at_;
      sub_ = 0;
    }
    return nullptr;
  }

 private:
  const char* at_;
  const char* end_;
  std::uint8_t sub_ = 0;
};

// Walks the special weights of a text, each as its four key bytes in one number.
class TSpecialCursor final {
 public:
  explicit TSpecialCursor(std::string_view text)
      : at_(text.data()), end_(text.data() + text.size()) {}

  // False at the end of the text.
  bool Next(std::uint32_t& entry) {
    for (; at_ != end_; ++at_) {
      const TSortChar& c = SortChar(*at_);
      if (c.special) {
        entry = static_cast<std::uint32_t>(PositionWord(elements_)) << 16 |
                static_cast<std::uint32_t>(c.special_weight[0]) << 8 | c.special_weight[1];
        ++at_;
        return true;
      }
      elements_ += c.element_count;
    }
    return false;
  }

 private:
  const char* at_;
  const char* end_;
  std::size_t elements_ = 0;
};

int Sign(int value) {
  return (value > 0) - (value < 0);
}

// The alphanumeric sections: the first different weight decides, and a text whose elements
// run out first is less (its separator is below every script member).
int ComparePrimary(std::string_view a, std::string_view b) {
  TElementCursor ca(a);
  TElementCursor cb(b);
  for (;;) {
    const TSortElement* ea = ca.Next();
    const TSortElement* eb = cb.Next();
    if (ea == nullptr || eb == nullptr) {
      return (ea != nullptr) - (eb != nullptr);
    }
    const std::uint16_t pa = PrimaryOf(*ea);
    const std::uint16_t pb = PrimaryOf(*eb);
    if (pa != pb) {
      return pa < pb ? -1 : 1;
    }
  }
}

// The diacritic and case sections of two texts whose alphanumeric sections are equal, so that
// both have the same number of elements: trimming trailing minimum weights then changes no
// outcome, and the sections compare weight by weight. The diacritic section runs from the last
// element when the locale reverses it, so there the last difference decides.
int CompareDiacriticsAndCase(std::string_view a, std::string_view b, bool ignore_case) {
  TElementCursor ca(a);
  TElementCursor cb(b);
  int diacritic = 0;
  int case_weight = 0;
  for (;;) {
    const TSortElement* ea = ca.Next();
    const TSortElement* eb = cb.Next();
    if (ea == nullptr || eb == nullptr) {
      break;
    }
    if (ea->diacritic != eb->diacritic && (diacritic == 0 || windows_tables::kReverseDiacritics)) {
      diacritic = ea->diacritic < eb->diacritic ? -1 : 1;
    }
    if (case_weight == 0 && CaseOf(*ea, ignore_case) != CaseOf(*eb, ignore_case)) {
      case_weight = CaseOf(*ea, ignore_case) < CaseOf(*eb, ignore_case) ? -1 : 1;
    }
  }
  return diacritic != 0 ? diacritic : case_weight;
}

// The special sections: entry by entry, and the text whose entries run out first is less (its
// terminator is below every position word of a text under the length limit).
int CompareSpecial(std::string_view a, std::string_view b) {
  TSpecialCursor ca(a);
  TSpecialCursor cb(b);
  for (;;) {
    std::uint32_t ea = 0;
    std::uint32_t eb = 0;
    const bool more_a = ca.Next(ea);
    const bool more_b = cb.Next(eb);
    if (!more_a || !more_b) {
      return more_a - more_b;
    }
    if (ea != eb) {
      return ea < eb ? -1 : 1;
    }
  }
}

void AppendTrimmed(std::string& key, const std::string& weights) {
  std::size_t end = weights.size();
  while (end > 0 && static_cast<std::uint8_t>(weights[end - 1]) == kMinWeight) {
    --end;
  }
  key.append(weights, 0, end);
}

}  // namespace

std::string AnsiSortKey(std::string_view text, bool ignore_case) {
  std::string primary;
  std::string diacritics;
  std::string cases;
  std::string special;
  std::size_t elements = 0;
  for (const char c : text) {
    const TSortChar& sc = SortChar(c);
    if (sc.special) {
      const std::uint16_t word = PositionWord(elements);
      special.push_back(static_cast<char>(word >> 8));
      special.push_back(static_cast<char>(word & 0xFF));
      special.push_back(static_cast<char>(sc.special_weight[0]));
      special.push_back(static_cast<char>(sc.special_weight[1]));
    }
    for (std::size_t i = 0; i < sc.element_count; ++i) {
      const TSortElement& e = sc.elements[i];
      primary.push_back(static_cast<char>(e.script));
      primary.push_back(static_cast<char>(e.primary));
      diacritics.push_back(static_cast<char>(e.diacritic));
      cases.push_back(static_cast<char>(CaseOf(e, ignore_case)));
    }
    elements += sc.element_count;
  }
  if (windows_tables::kReverseDiacritics) {
    std::reverse(diacritics.begin(), diacritics.end());
  }
  std::string key = primary;
  key.push_back(static_cast<char>(kSeparator));
  AppendTrimmed(key, diacritics);
  key.push_back(static_cast<char>(kSeparator));
  AppendTrimmed(key, cases);
  key.push_back(static_cast<char>(kSeparator));
  key.push_back(static_cast<char>(kSeparator));  // the extra weights of East Asian scripts
  key += special;
  key.push_back(static_cast<char>(kTerminator));
  return key;
}

int CompareByWindowsWeights(std::string_view a, std::string_view b, bool ignore_case) {
  if (a.size() > kSectionwiseLimit || b.size() > kSectionwiseLimit) {
    return Sign(AnsiSortKey(a, ignore_case).compare(AnsiSortKey(b, ignore_case)));
  }
  // Equal leading bytes give equal leading elements.
  const std::size_t common = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
      a.begin());
  if (common == a.size() && common == b.size()) {
    return 0;
  }
  if (const int primary = ComparePrimary(a.substr(common), b.substr(common)); primary != 0) {
    return primary;
  }
  if (const int weights = CompareDiacriticsAndCase(a, b, ignore_case); weights != 0) {
    return weights;
  }
  return CompareSpecial(a, b);
}

}  // namespace platform
