// The text comparison as it stood before it followed Windows' own weights: ICU's collator for
// the user's locale, with hyphens and apostrophes made light by hand. Kept as the comparator of
// the comparison benchmark.
#include "bench/platform/icu_collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/error.h"

namespace bench {
namespace {

// Windows-1252 to UTF-16: Latin-1 except 0x80-0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Converts into `out`, which holds at least ansi.size() code units.
void ToUtf16(std::string_view ansi, char16_t* out) {
  for (const char c : ansi) {
    const auto byte = static_cast<unsigned char>(c);
    *out++ = byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : static_cast<char16_t>(byte);
  }
}

// The UTF-16 form of a text, on the stack for the short texts that keys and names are.
class TUtf16Text final {
 public:
  explicit TUtf16Text(std::string_view ansi) : size_(ansi.size()) {
    char16_t* out = local_;
    if (ansi.size() > kLocalSize) {
      heap_.resize(ansi.size());
      out = heap_.data();
    }
    ToUtf16(ansi, out);
    data_ = out;
  }
  TUtf16Text(const TUtf16Text&) = delete;
  TUtf16Text& operator=(const TUtf16Text&) = delete;
  const UChar* Data() const { return reinterpret_cast<const UChar*>(data_); }
  int32_t Size() const { return static_cast<int32_t>(size_); }

 private:
  static constexpr std::size_t kLocalSize = 128;
  char16_t local_[kLocalSize];
  std::u16string heap_;
  const char16_t* data_ = nullptr;
  std::size_t size_;
};

// The hyphen and the apostrophe weigh almost nothing: "coop" and "co-op" sort together.
bool IsLightMark(char c) {
  return c == '-' || c == '\'';
}

// What a comparison needs to know of a text, found with a few wide loads: keys and names are
// short, and this runs for every step of every index search.
struct TTextTraits {
  bool light_marks = false;  // holds a hyphen or an apostrophe
  bool ascii = true;         // every byte below 0x80: the text is its own UTF-8
};

TTextTraits Traits(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const auto has_zero_byte = [](std::uint64_t w) { return ((w - kOnes) & ~w & kHighs) != 0; };
  const char* const p = text.data();
  const std::size_t n = text.size();
  TTextTraits traits;
  std::uint64_t high = 0;
  // Every byte is looked at at least once; a byte seen twice (loads that overlap) changes
  // neither answer.
  const auto scan_word = [&](std::uint64_t w) {
    high |= w;
    if (has_zero_byte(w ^ (kOnes * '-')) || has_zero_byte(w ^ (kOnes * '\''))) {
      traits.light_marks = true;
    }
  };
  const auto load64 = [](const char* at) {
    std::uint64_t w;
    std::memcpy(&w, at, sizeof w);  // byte order does not matter to these tests
    return w;
  };
  const auto load32 = [](const char* at) {
    std::uint32_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
  };
  if (n >= 16) {
#if defined(__SSE2__)
    const __m128i dash = _mm_set1_epi8('-');
    const __m128i quote = _mm_set1_epi8('\'');
    int marks16 = 0;
    int high16 = 0;
    const auto scan16 = [&](const char* at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      marks16 |= _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, dash), _mm_cmpeq_epi8(v, quote)));
      high16 |= _mm_movemask_epi8(v);
    };
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      scan16(p + i);
    }
    if (i < n) {
      scan16(p + n - 16);  // the last sixteen bytes, overlapping the step before
    }
    traits.light_marks = marks16 != 0;
    high = high16 != 0 ? kHighs : 0;
#else
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      scan_word(load64(p + i));
    }
    if (i < n) {
      scan_word(load64(p + n - 8));
    }
#endif
  } else if (n >= 8) {
    scan_word(load64(p));
    scan_word(load64(p + n - 8));
  } else if (n >= 4) {
    scan_word(load32(p) | (static_cast<std::uint64_t>(load32(p + n - 4)) << 32));
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const auto byte = static_cast<unsigned char>(p[i]);
      high |= byte;
      traits.light_marks = traits.light_marks || IsLightMark(p[i]);
    }
  }
  traits.ascii = (high & kHighs) == 0;
  return traits;
}

std::string WithoutLightMarks(std::string_view text) {
  std::string bare;
  bare.reserve(text.size());
  for (const char c : text) {
    if (!IsLightMark(c)) {
      bare.push_back(c);
    }
  }
  return bare;
}

// Orders two texts that are equal once their hyphens and apostrophes are left out: mark by
// mark, by position and then by the mark itself; a text without a further mark sorts first,
// so "coop" < "co-op".
int CompareLightMarks(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    while (i < a.size() && !IsLightMark(a[i])) {
      ++i;
    }
    while (j < b.size() && !IsLightMark(b[j])) {
      ++j;
    }
    const bool a_done = i >= a.size();
    const bool b_done = j >= b.size();
    if (a_done || b_done) {
      return a_done == b_done ? 0 : (a_done ? -1 : 1);
    }
    if (i != j) {
      return i < j ? -1 : 1;
    }
    if (a[i] != b[j]) {
      return a[i] == '\'' ? -1 : 1;
    }
    ++i;
    ++j;
  }
}

std::string UserCollationLocale() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      std::string locale(value);
      locale = locale.substr(0, locale.find_first_of(".@"));
      if (locale == "C" || locale == "POSIX") {
        return "";
      }
      return locale;
    }
  }
  return "";
}

struct TCollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};

class TCollators {
 public:
  TCollators() {
    const std::string locale = UserCollationLocale();
    case_sensitive_ = Open(locale, UCOL_TERTIARY);
    case_insensitive_ = Open(locale, UCOL_SECONDARY);
  }

  int Compare(std::string_view a, const TTextTraits& ta, std::string_view b, bool ignore_case) {
    const TTextTraits tb = Traits(b);
    if (!ta.light_marks && !tb.light_marks) {
      return Collate(a, b, ignore_case, ta.ascii && tb.ascii);
    }
    // Hyphens and apostrophes first count for nothing; only texts equal without them are
    // told apart by where their marks stand.
    const std::string bare_a = ta.light_marks ? WithoutLightMarks(a) : std::string(a);
    const std::string bare_b = tb.light_marks ? WithoutLightMarks(b) : std::string(b);
    if (const int result = Collate(bare_a, bare_b, ignore_case, ta.ascii && tb.ascii);
        result != 0) {
      return result;
    }
    return CompareLightMarks(a, b);
  }

 private:
  // `ascii`: both texts are plain ASCII, which is already UTF-8 and needs no conversion; the
  // collator orders the same characters the same way in either form.
  int Collate(std::string_view a, std::string_view b, bool ignore_case, bool ascii) {
    TThreadCollators& mine = ThreadCollators();
    if (mine.Ready()) {
      return CollateWith(ignore_case ? *mine.case_insensitive : *mine.case_sensitive, a, b, ascii);
    }
    // A thread whose copies could not be made uses the shared collators, one thread at a time.
    std::lock_guard lock(mutex_);
    return CollateWith(ignore_case ? *case_insensitive_ : *case_sensitive_, a, b, ascii);
  }

  // A collator is not safe for concurrent use of one object, so each thread compares with
  // copies of its own, made on its first comparison.
  struct TThreadCollators {
    std::unique_ptr<UCollator, TCollatorCloser> case_sensitive;
    std::unique_ptr<UCollator, TCollatorCloser> case_insensitive;
    bool tried = false;
    bool Ready() const { return case_sensitive && case_insensitive; }
  };

  TThreadCollators& ThreadCollators() {
    thread_local TThreadCollators mine;
    if (!mine.tried) {
      mine.tried = true;
      std::lock_guard lock(mutex_);
      mine.case_sensitive = Clone(case_sensitive_.get());
      mine.case_insensitive = Clone(case_insensitive_.get());
    }
    return mine;
  }

  static std::unique_ptr<UCollator, TCollatorCloser> Clone(const UCollator* collator) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, TCollatorCloser> copy(ucol_clone(collator, &status));
    if (U_FAILURE(status)) {
      copy.reset();
    }
    return copy;
  }

  static int CollateWith(UCollator& collator, std::string_view a, std::string_view b,
                         bool ascii) {
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result = UCOL_EQUAL;
    if (ascii) {
      result = ucol_strcollUTF8(&collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                static_cast<int32_t>(b.size()), &status);
    }
    if (!ascii || U_FAILURE(status)) {
      const TUtf16Text ua(a);
      const TUtf16Text ub(b);
      result = ucol_strcoll(&collator, ua.Data(), ua.Size(), ub.Data(), ub.Size());
    }
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
  }

  static std::unique_ptr<UCollator, TCollatorCloser> Open(const std::string& locale,
                                                          UColAttributeValue strength) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, TCollatorCloser> collator(ucol_open(locale.c_str(), &status));
    if (U_FAILURE(status)) {
      status = U_ZERO_ERROR;
      collator.reset(ucol_open("", &status));
    }
    if (U_FAILURE(status)) {
      throw platform::EPlatformError("No collator available for text comparison");
    }
    // Blanks, punctuation and symbols are real characters that sort before digits and
    // letters, as in the comparison the stored text index chains were ordered by.
    ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(collator.get(), UCOL_STRENGTH, strength, &status);
    return collator;
  }

  std::mutex mutex_;
  std::unique_ptr<UCollator, TCollatorCloser> case_sensitive_;
  std::unique_ptr<UCollator, TCollatorCloser> case_insensitive_;
};

TCollators& Collators() {
  static TCollators collators;
  return collators;
}

}  // namespace

int IcuCompareText(std::string_view a, std::string_view b, bool ignore_case) {
  return Collators().Compare(a, Traits(a), b, ignore_case);
}

}  // namespace bench
