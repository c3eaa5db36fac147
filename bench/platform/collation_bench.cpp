// One text comparison, ours (Windows' weights from tables) beside the ICU collator it
// replaced, on the same pairs of texts of 5 to 40 characters: letters, accents, ligatures,
// digits, blanks, punctuation, hyphens and apostrophes. Half the pairs are near copies (one
// character changed), as the neighbours an index search compares mostly are.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/platform/icu_collation.h"
#include "platform/collation.h"

namespace {

std::vector<std::pair<std::string, std::string>> MakePairs() {
  static const std::string kPools[] = {
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
      "\xE0\xE2\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF9\xFB\xC0\xC7\xC9\xC8\x9C\x8C\xE6\xDF",
      "0123456789", " ", "-'", ".,;:!?()&/_*\"",
  };
  static const int kWeights[] = {60, 12, 8, 8, 4, 8};
  std::mt19937 rng(20261213);
  std::discrete_distribution<int> pool(std::begin(kWeights), std::end(kWeights));
  const auto draw_char = [&] {
    const std::string& chars = kPools[pool(rng)];
    return chars[rng() % chars.size()];
  };
  const auto draw_text = [&] {
    std::string text(5 + rng() % 36, ' ');
    for (char& c : text) {
      c = draw_char();
    }
    return text;
  };
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int i = 0; i < 4096; ++i) {
    std::string a = draw_text();
    std::string b = a;
    if (i % 2 == 0) {
      b = draw_text();
    } else {
      b[rng() % b.size()] = draw_char();
    }
    pairs.emplace_back(std::move(a), std::move(b));
  }
  return pairs;
}

const std::vector<std::pair<std::string, std::string>>& Pairs() {
  static const auto pairs = MakePairs();
  return pairs;
}

template <class Compare>
void RunComparisons(benchmark::State& state, Compare compare, const char* side) {
  const bool ignore_case = state.range(0) != 0;
  const auto& pairs = Pairs();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [a, b] = pairs[i++ & (pairs.size() - 1)];
    benchmark::DoNotOptimize(compare(a, b, ignore_case));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(std::string("pair=compare text") + (ignore_case ? " ignoring case" : "") +
                 ";side=" + side);
}

void BM_CompareOurs(benchmark::State& state) {
  RunComparisons(
      state,
      [](const std::string& a, const std::string& b, bool ic) {
        return platform::AnsiCompareText(a, b, ic);
      },
      "ours");
}

void BM_CompareIcu(benchmark::State& state) {
  RunComparisons(
      state,
      [](const std::string& a, const std::string& b, bool ic) {
        return bench::IcuCompareText(a, b, ic);
      },
      "comparator");
}

BENCHMARK(BM_CompareOurs)->Arg(0)->Arg(1);
BENCHMARK(BM_CompareIcu)->Arg(0)->Arg(1);

}  // namespace
