// Evaluating a filter expression's node tree against the bound record: comparisons under the
// filter options, arithmetic, the date functions and the string functions. It stays one file
// past the usual size because every operator and function is one case of the same evaluation,
// which reads best whole; the node types are in expr_node.h and expr_types.h.

#include "database/access/expr_parser_base.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "database/access/access_error.h"
#include "database/access/expr_types.h"
#include "database/storage/calendar.h"
#include "database/storage/optim_blob_stream.h"
#include "database/storage/record_format.h"
#include "platform/collation.h"
#include "platform/letter_case.h"

namespace database::access {
namespace {

using storage::TFieldType;

// Milliseconds in one day. A DateTime value holds milliseconds, so dividing by this gives its day
// number and the remainder its time of day.
constexpr double kMsPerDay = 86400000.0;

// Any byte at or below the space, control characters included, counts as blank for the Trim
// functions. The unsigned cast keeps bytes from 128 up from reading as negative and so as blank.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// LIKE: "%" any run of characters (also none), "_" exactly one. Greedy with one step of
// backtracking to the last "%", so any pattern takes at most text × pattern steps.
bool Like(std::string_view text, std::string_view pattern, bool ignore_case) {
  // Tries the exact byte first, and compares upper-cased forms only when the filter is
  // case-insensitive.
  const auto same = [&](char a, char b) {
    return a == b || (ignore_case && platform::AnsiUpperChar(a) == platform::AnsiUpperChar(b));
  };
  std::size_t t = 0;
  std::size_t p = 0;
  // star is the last "%" seen and star_text the text position it was last tried from; on a
  // mismatch that "%" swallows one more character. Trace "abc" against "a%c": "a" matches, "%" is
  // noted at text 1, "c" fails on "b", so "%" takes "b" and "c" then matches, giving true.
  std::size_t star = std::string_view::npos;
  std::size_t star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '%') {
      star = p++;
      star_text = t;
    } else if (p < pattern.size() && (pattern[p] == '_' || same(pattern[p], text[t]))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  // Once the text is used up only trailing "%"s may remain, and they match nothing: "ab" against
  // "ab%%" is true, against "ab_" false.
  while (p < pattern.size() && pattern[p] == '%') {
    ++p;
  }
  return p == pattern.size();
}

// The day number of a Date or DateTime value.
std::int64_t DayNumberOf(const TExprNode& node) {
  // A Date already holds its day number. A DateTime holds milliseconds, floored so a negative
  // value lands on the earlier day: -1 ms gives day -1, not 0.
  if (node.data_type == storage::ftDate) {
    return node.value.integer;
  }
  return SaturatingInteger(std::floor(node.value.real / kMsPerDay));
}

// The milliseconds since midnight of a Time or DateTime value.
std::int64_t TimeOfDayOf(const TExprNode& node) {
  if (node.data_type == storage::ftTime) {
    return node.value.integer;
  }
  // fmod keeps the sign of the dividend, so a negative DateTime is moved into 0..86399999: -1 ms
  // gives 86399999.
  const double ms = std::fmod(node.value.real, kMsPerDay);
  return SaturatingInteger(ms < 0 ? ms + kMsPerDay : ms);
}

// A numeric or date-time value as a double, a Date widened to the DateTime form when the
// other side is a DateTime.
double AsReal(const TExprNode& node, TFieldType other) {
  if (IsRealType(node.data_type)) {
    return node.value.real;
  }
  // A Date is scaled to milliseconds only against a DateTime, e.g. day 3 becomes 259200000;
  // against anything else it stays a plain day count.
  if (node.data_type == storage::ftDate && other == storage::ftDateTime) {
    return static_cast<double>(node.value.integer) * kMsPerDay;
  }
  return static_cast<double>(node.value.integer);
}

// Three-way comparison using only operator<, so for doubles a NaN on either side gives 0, equal.
template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Wrapping arithmetic on the 64-bit form, then cut to 32 bits for the Integer kinds.
std::int64_t IntegerArithmetic(TCANOperator op, std::int64_t a, std::int64_t b, TFieldType type) {
  // The sum, difference and product are taken on unsigned copies, which wrap modulo 2^64 instead
  // of overflowing signed values. Every operator other than coADD and coSUB multiplies.
  const auto ua = static_cast<std::uint64_t>(a);
  const auto ub = static_cast<std::uint64_t>(b);
  std::uint64_t r = 0;
  switch (op) {
    case coADD:
      r = ua + ub;
      break;
    case coSUB:
      r = ua - ub;
      break;
    default:
      r = ua * ub;
      break;
  }
  if (type == storage::ftLargeint) {
    return static_cast<std::int64_t>(r);
  }
  // For the narrower kinds only the low 32 bits are kept and read as signed: 2147483647 + 1 gives
  // -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(r));
}

}  // namespace

// Truncates toward zero. NaN gives 0, and anything from 9.2e18 outward, infinities included,
// clamps to the int64 limits; the bound lies just inside ±2^63, so the final cast never gets an
// out-of-range double.
std::int64_t SaturatingInteger(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= 9.2e18) {
    return std::numeric_limits<std::int64_t>::max();
  }
  if (value <= -9.2e18) {
    return std::numeric_limits<std::int64_t>::min();
  }
  return static_cast<std::int64_t>(value);
}

void TExprParserBase::Parse(std::string_view text) {
  // The root is dropped before anything can raise, so a parse that throws leaves Root() null.
  root_ = nullptr;
  nodes_.Clear();
  SetSource(text);
  NextToken();
  TExprNode& root = ParseExpression();
  // Any token after one complete expression raises, e.g. a second operand with no operator
  // between.
  if (Token() != TTokenKind::End) {
    RaiseAccessError(TAccessMessage::FilterIncorrectlyTerminated);
  }
  // Set only after the whole text parsed, so root_ never points into a half-built tree.
  root_ = &root;
}

bool TExprParserBase::Evaluate(TFilterOptions options) {
  if (root_ == nullptr) {
    return false;
  }
  // Kept in the member because Compare and the LIKE case read them during the walk.
  options_ = options;
  EvaluateNode(*root_);
  const TExprNode& root = *root_;
  // A textual result is true when it is non-empty and its first character is not a zero byte.
  if (IsTextualType(root.data_type)) {
    return !root.value.text.empty() && root.value.text[0] != '\0';
  }
  if (IsRealType(root.data_type)) {
    // A real result is written in the storage float format and its first stored byte decides. An
    // integer result is decided by its low byte alone.
    std::uint8_t bytes[8];
    storage::StoreFloat(bytes, root.value.real);
    return bytes[0] != 0;
  }
  return (root.value.integer & 0xFF) != 0;
}

void TExprParserBase::EvaluateNode(TExprNode& node) {
  // Each case writes the node's own value; a constant keeps the value it was given when parsed.
  switch (node.kind) {
    case enField:
      EvaluateField(node);
      break;
    case enConst:
      break;
    case enFunc:
      EvaluateFunction(node);
      break;
    case enOperator:
      EvaluateOperator(node);
      break;
  }
}

void TExprParserBase::EvaluateField(TExprNode& node) {
  // BLOB bytes are copied into the node's own string so value.text views memory the node owns. A
  // field without a stream reads as empty text.
  if (node.is_blob) {
    node.text_storage.clear();
    if (node.blob != nullptr) {
      const std::span<const std::uint8_t> bytes = node.blob->Bytes();
      node.text_storage.assign(bytes.begin(), bytes.end());
    }
    node.value.text = node.text_storage;
    return;
  }
  // Fixed-size values are read from the bound slot of slot_size bytes at each evaluation, so the
  // same tree follows whatever record the slot points into.
  const std::span<const std::uint8_t> slot(node.slot, static_cast<std::size_t>(node.slot_size));
  switch (node.data_type) {
    case storage::ftSmallint:
      node.value.integer = storage::LoadSmallint(slot);
      break;
    case storage::ftWord:
      node.value.integer = storage::LoadWord(slot);
      break;
    case storage::ftBoolean:
      // A Boolean is true when its first stored byte is non-zero, and is normalised to 1 or 0.
      node.value.integer = slot[0] != 0 ? 1 : 0;
      break;
    case storage::ftInteger:
    case storage::ftAutoInc:
    case storage::ftDate:
    case storage::ftTime:
      node.value.integer = storage::LoadInteger(slot);
      break;
    case storage::ftLargeint:
      node.value.integer = storage::LoadLargeint(slot);
      break;
    case storage::ftFloat:
    case storage::ftCurrency:
    case storage::ftDateTime:
      node.value.real = storage::LoadFloat(slot);
      break;
    default: {
      // The text types run to the first zero byte, or fill the whole slot when it has none.
      const void* nul = std::memchr(slot.data(), 0, slot.size());
      const std::size_t length =
          nul == nullptr ? slot.size() : static_cast<const std::uint8_t*>(nul) - slot.data();
      node.value.text = std::string_view(reinterpret_cast<const char*>(slot.data()), length);
      break;
    }
  }
}

void TExprParserBase::EvaluateFunction(TExprNode& node) {
  // Arguments are evaluated first, in order, so each function below reads finished values.
  for (TExprNode* arg : node.args) {
    EvaluateNode(*arg);
  }
  if (node.function == efGetDate) {
    return;  // a constant since parsing
  }
  const TExprNode& first = *node.args.front();
  std::string& out = node.text_storage;
  switch (node.function) {
    case efUpper:
    case efLower:
      // The result lives in text_storage and value.text views it, so the view stays valid until
      // this node is evaluated again.
      out = node.function == efUpper ? platform::AnsiUpperCase(first.value.text)
                                     : platform::AnsiLowerCase(first.value.text);
      node.value.text = out;
      return;
    case efTrim:
    case efTrimLeft:
    case efTrimRight: {
      std::string_view text = first.value.text;
      if (node.function != efTrimRight) {
        while (!text.empty() && IsBlank(text.front())) {
          text.remove_prefix(1);
        }
      }
      if (node.function != efTrimLeft) {
        while (!text.empty() && IsBlank(text.back())) {
          text.remove_suffix(1);
        }
      }
      out.assign(text);
      node.value.text = out;
      return;
    }
    case efSubstring: {
      const std::string_view text = first.value.text;
      // The first character is 1; a start before it counts from the first.
      const std::int64_t start = std::max<std::int64_t>(node.args[1]->value.integer, 1) - 1;
      const std::int64_t length = std::max<std::int64_t>(node.args[2]->value.integer, 0);
      if (static_cast<std::uint64_t>(start) >= text.size()) {
        out.clear();
      } else {
        out.assign(text.substr(static_cast<std::size_t>(start),
                               static_cast<std::size_t>(std::min<std::int64_t>(
                                   length, static_cast<std::int64_t>(text.size())))));
      }
      node.value.text = out;
      return;
    }
    case efYear:
    case efMonth:
    case efDay: {
      const std::int64_t day_number = DayNumberOf(first);
      int year = 0;
      int month = 0;
      int day = 0;
      // Only day numbers from 1 to the int32 maximum are converted; any other leaves year, month
      // and day at 0.
      if (day_number >= 1 && day_number <= std::numeric_limits<std::int32_t>::max()) {
        storage::DayNumberToDate(static_cast<std::int32_t>(day_number), year, month, day);
      }
      node.value.integer =
          node.function == efYear ? year : (node.function == efMonth ? month : day);
      return;
    }
    case efHour:
      // The milliseconds since midnight are split by division: 37815000 gives hour 10, minute 30
      // and second 15.
      node.value.integer = TimeOfDayOf(first) / 3600000;
      return;
    case efMinute:
      node.value.integer = TimeOfDayOf(first) / 60000 % 60;
      return;
    case efSecond:
      node.value.integer = TimeOfDayOf(first) / 1000 % 60;
      return;
    // Any other function leaves the node's value as it was.
    default:
      return;
  }
}

void TExprParserBase::EvaluateOperator(TExprNode& node) {
  TExprNode& left = *node.left;
  switch (node.op) {
    // NOT, AND, OR and IN evaluate their operands themselves, so AND and OR can stop after the
    // left side and IN after the first match. The skipped right side or later items keep their
    // previous values.
    case coNOT:
      EvaluateNode(left);
      // Logical operands are read as integers: zero is false, any other value true.
      node.value.integer = left.value.integer == 0 ? 1 : 0;
      return;
    case coAND:
      EvaluateNode(left);
      if (left.value.integer == 0) {
        node.value.integer = 0;
        return;
      }
      EvaluateNode(*node.right);
      node.value.integer = node.right->value.integer != 0 ? 1 : 0;
      return;
    case coOR:
      EvaluateNode(left);
      if (left.value.integer != 0) {
        node.value.integer = 1;
        return;
      }
      EvaluateNode(*node.right);
      node.value.integer = node.right->value.integer != 0 ? 1 : 0;
      return;
    case coIN:
      EvaluateNode(left);
      node.value.integer = 0;
      for (TExprNode* item : node.args) {
        EvaluateNode(*item);
        // Items are matched with the same rules as "=", so the partial-text and case options
        // apply.
        if (Equal(left, *item)) {
          node.value.integer = 1;
          return;
        }
      }
      return;
    default:
      break;
  }
  // Every other operator evaluates both sides, left first.
  EvaluateNode(left);
  EvaluateNode(*node.right);
  const TExprNode& right = *node.right;
  switch (node.op) {
    case coEQ:
      node.value.integer = Equal(left, right) ? 1 : 0;
      return;
    case coNE:
      node.value.integer = Equal(left, right) ? 0 : 1;
      return;
    case coGT:
      node.value.integer = Compare(left, right) > 0 ? 1 : 0;
      return;
    case coLT:
      node.value.integer = Compare(left, right) < 0 ? 1 : 0;
      return;
    case coGE:
      // GE and LE are the negations of LT and GT, so a Compare result of 0 counts toward both.
      node.value.integer = Compare(left, right) < 0 ? 0 : 1;
      return;
    case coLE:
      node.value.integer = Compare(left, right) > 0 ? 0 : 1;
      return;
    case coLIKE:
      node.value.integer =
          Like(left.value.text, right.value.text, options_.Contains(foCaseInsensitive)) ? 1 : 0;
      return;
    default:
      // Any operator not listed above is arithmetic.
      EvaluateArithmetic(node);
      return;
  }
}

void TExprParserBase::EvaluateArithmetic(TExprNode& node) {
  const TExprNode& left = *node.left;
  const TExprNode& right = *node.right;
  // When the node's type is textual the two texts are joined, whatever the operator.
  if (IsTextualType(node.data_type)) {
    node.text_storage.assign(left.value.text);
    node.text_storage.append(right.value.text);
    node.value.text = node.text_storage;
    return;
  }
  // Date-time operands: the number counts in the unit of the left side's stored form (days
  // for a Date, milliseconds for a Time or a DateTime).
  if (IsRealType(node.data_type) || node.op == coDIV) {
    const TFieldType widen =
        left.data_type == storage::ftDateTime || right.data_type == storage::ftDateTime
            ? storage::ftDateTime
            : storage::ftFloat;
    const double a = AsReal(left, widen);
    const double b = AsReal(right, widen);
    switch (node.op) {
      case coADD:
        node.value.real = a + b;
        break;
      case coSUB:
        node.value.real = a - b;
        break;
      case coMUL:
        node.value.real = a * b;
        break;
      default:
        node.value.real = a / b;
        break;
    }
    return;
  }
  // Otherwise the arithmetic is on integers. A real right side is cut toward zero first, so 5 *
  // 2.9 gives 10.
  const std::int64_t a = left.value.integer;
  const std::int64_t b =
      IsRealType(right.data_type) ? SaturatingInteger(right.value.real) : right.value.integer;
  node.value.integer = IntegerArithmetic(node.op, a, b, node.data_type);
}

bool TExprParserBase::Equal(const TExprNode& left, const TExprNode& right) {
  return Compare(left, right) == 0;
}

int TExprParserBase::Compare(const TExprNode& left, const TExprNode& right) {
  // The left side's type picks the comparison. Texts are cut to partial_position characters when
  // the right side is a constant that has one and partial comparison is not switched off; with 2,
  // "Smith" equals "Sm".
  if (IsTextualType(left.data_type)) {
    std::string_view a = left.value.text;
    std::string_view b = right.value.text;
    if (right.kind == enConst && right.partial_position >= 0 &&
        !options_.Contains(foNoPartialCompare)) {
      const auto n = static_cast<std::size_t>(right.partial_position);
      a = a.substr(0, n);
      b = b.substr(0, n);
    }
    // Case is ignored only under foCaseInsensitive.
    return platform::AnsiCompareText(a, b, options_.Contains(foCaseInsensitive));
  }
  // Booleans compare by truth only, with false before true.
  if (left.data_type == storage::ftBoolean) {
    return Sign(left.value.integer != 0, right.value.integer != 0);
  }
  // Reals, and date-time values whose two types differ, compare as doubles, a Date widened to
  // milliseconds against a DateTime. A Date against a Time compares day number with milliseconds
  // as plain numbers.
  if (IsRealType(left.data_type) || IsRealType(right.data_type) ||
      (IsDateTimeType(left.data_type) && left.data_type != right.data_type)) {
    const TFieldType widen =
        left.data_type == storage::ftDateTime || right.data_type == storage::ftDateTime
            ? storage::ftDateTime
            : storage::ftFloat;
    return Sign(AsReal(left, widen), AsReal(right, widen));
  }
  // Integer kinds, and date-time values of the same type, compare their stored integers.
  return Sign(left.value.integer, right.value.integer);
}

}  // namespace database::access
