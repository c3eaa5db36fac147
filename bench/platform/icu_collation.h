#pragma once
// The text comparison before it followed Windows' weights (ICU), the comparator of
// collation_bench.cpp.

#include <string_view>

namespace bench {

int IcuCompareText(std::string_view a, std::string_view b, bool ignore_case);

}  // namespace bench
