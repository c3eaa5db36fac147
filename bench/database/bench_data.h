// The data both sides of the database benchmark store and look up, the figures each side
// reports, and the clock. Header-only so that the peer executables, each linked against a
// different SQLite build, make exactly the same rows.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace bench {

constexpr int kRecords = 100000;
constexpr int kLookups = 10000;
constexpr int kChanges = 10000;  // records modified, and as many other records deleted
constexpr int kBlobSize = 200;
constexpr char kPassword[] = "benchmark";

using TClock = std::chrono::steady_clock;

struct TRow {
  std::string name;
  std::int32_t n;
  double f;
  std::vector<std::uint8_t> blob;  // kBlobSize bytes, partly compressible
};

inline std::vector<TRow> MakeRows() {
  std::mt19937 random(42);
  std::vector<TRow> rows;
  rows.reserve(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    TRow row;
    char name[48];
    std::snprintf(name, sizeof name, "Client %08u %d", static_cast<unsigned>(random()), i);
    row.name = name;
    row.n = static_cast<std::int32_t>(random());
    row.f = static_cast<double>(random()) / 7.0;
    row.blob.resize(kBlobSize);
    for (int k = 0; k < kBlobSize; ++k) {
      row.blob[static_cast<std::size_t>(k)] =
          static_cast<std::uint8_t>((k % 16 == 0) ? random() : k + i);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Row numbers to look up by name, the same for every side.
inline std::vector<int> MakeLookups() {
  std::mt19937 random(7);
  std::vector<int> lookups;
  for (int i = 0; i < kLookups; ++i) {
    lookups.push_back(static_cast<int>(random() % kRecords));
  }
  return lookups;
}

// Distinct row numbers: the first kChanges to modify by name, the next kChanges to delete by
// name, the same for every side.
inline std::vector<int> MakeChanges() {
  std::vector<int> order(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    order[static_cast<std::size_t>(i)] = i;
  }
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  order.resize(2 * kChanges);
  return order;
}

inline double Seconds(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

// Seconds each phase took; 0 when a side did not run the phase.
struct TFigures {
  double append_s = 0;
  double read_s = 0;       // every field, BLOB values included
  double read_lazy_s = 0;  // the fixed-size fields; BLOB values not fetched
  double lookup_s = 0;     // kLookups lookups by name, each reading the whole record
  double modify_s = 0;     // kChanges records found by name and given new N and F
  double delete_s = 0;     // kChanges other records found by name and deleted
};

}  // namespace bench
