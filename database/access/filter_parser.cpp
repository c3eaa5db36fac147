// The filter language's recursive-descent grammar, one function per rule, with the binding of
// names to fields and the type check of each node as it is built. It stays one file past the
// usual size so that the grammar reads from its top rule down in one place; the scanner is
// in syntax_parser_base.cpp and the evaluation in expr_parser_base.cpp.

#include "database/access/filter_parser.h"

#include <array>
#include <charconv>

#include "database/access/access_error.h"
#include "database/access/date_literal.h"
#include "database/access/db_record_data_set.h"
#include "database/access/expr_types.h"
#include "database/access/value_convert.h"
#include "platform/letter_case.h"
#include "platform/locale_format.h"

namespace database::access {
namespace {

using storage::TFieldType;

// Pairs a function keyword with its TExprFunction; kFunctions lists thirteen of them for
// FunctionByName to search.
struct TFunctionName {
  const char* name;
  TExprFunction function;
};

constexpr std::array kFunctions = {
    TFunctionName{"UPPER", efUpper},         TFunctionName{"LOWER", efLower},
    TFunctionName{"SUBSTRING", efSubstring}, TFunctionName{"TRIM", efTrim},
    TFunctionName{"TRIMLEFT", efTrimLeft},   TFunctionName{"TRIMRIGHT", efTrimRight},
    TFunctionName{"YEAR", efYear},           TFunctionName{"MONTH", efMonth},
    TFunctionName{"DAY", efDay},             TFunctionName{"HOUR", efHour},
    TFunctionName{"MINUTE", efMinute},       TFunctionName{"SECOND", efSecond},
    TFunctionName{"GETDATE", efGetDate},
};

// Scans kFunctions in order, comparing with platform::AnsiSameLetters; efNone means the symbol
// names no function, and Primary then tries it as a boolean literal or a field.
TExprFunction FunctionByName(const std::string& name) {
  for (const TFunctionName& entry : kFunctions) {
    if (platform::AnsiSameLetters(name, entry.name)) {
      return entry.function;
    }
  }
  return efNone;
}

// Raises the type-mismatch error and never returns, so a check can call it in a branch without
// producing a value.
[[noreturn]] void Mismatch() {
  RaiseAccessError(TAccessMessage::TypeMismatch);
}

// Only a string literal qualifies: a text field or a function's text result is never converted to
// a date-time.
bool IsTextConstant(const TExprNode& node) {
  return node.kind == enConst && node.data_type == storage::ftString;
}

// The levels of a chain of equal operators ("A OR B OR C ...") count like nesting.
class TNestingGuard final {
 public:
  // A constructor that throws gets no destructor call, so the increment is undone here before
  // FilterTooDeep is raised.
  explicit TNestingGuard(int& nesting) : nesting_(nesting) {
    if (++nesting_ > TFilterParser::kMaxDepth) {
      --nesting_;
      RaiseAccessError(TAccessMessage::FilterTooDeep, std::to_string(TFilterParser::kMaxDepth));
    }
  }
  // Releases the level on every exit from the rule, normal or by exception, so nesting_ matches
  // the rules still running.
  ~TNestingGuard() { --nesting_; }
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;

 private:
  int& nesting_;
};

}  // namespace

TFilterParser::TFilterParser(TDBRecordDataSet& data_set) : data_set_(data_set) {}

// The clock given to SetClock when there is one, else access::Now().
TDateTime TFilterParser::Now() const {
  return clock_ ? clock_() : access::Now();
}

// Raises the message together with the current token's text, as TokenForMessage renders it.
void TFilterParser::Expected(TAccessMessage message) const {
  RaiseAccessError(message, TokenForMessage());
}

// Depth is one more than the deepest non-null child; NOT passes a null right. Children at depths 2
// and 5 give 6, and anything above kMaxDepth raises FilterTooDeep, which bounds long left-leaning
// chains that never re-enter Disjunction.
void TFilterParser::SetDepth(TExprNode& node, std::initializer_list<const TExprNode*> children) {
  int depth = 0;
  for (const TExprNode* child : children) {
    if (child != nullptr) {
      depth = std::max(depth, child->depth);
    }
  }
  node.depth = depth + 1;
  if (node.depth > kMaxDepth) {
    RaiseAccessError(TAccessMessage::FilterTooDeep, std::to_string(kMaxDepth));
  }
}

// Resets the nesting count and reads the clock once, so every GETDATE() and every date literal in
// one filter use the same moment.
TExprNode& TFilterParser::ParseExpression() {
  nesting_ = 0;
  parse_moment_ = Now();
  return Disjunction();
}

// Lowest precedence. Only this rule holds a TNestingGuard, and every parenthesis, IN item and
// function argument re-enters through it, so recursion stays bounded. Operators fold to the left:
// "A OR B OR C" gives OR(OR(A, B), C).
TExprNode& TFilterParser::Disjunction() {
  const TNestingGuard guard(nesting_);
  TExprNode* left = &Conjunction();
  // Keywords such as OR arrive as Symbol tokens and are matched here by their letters.
  while (Token() == TTokenKind::Symbol && platform::AnsiSameLetters(TokenText(), "OR")) {
    NextToken();
    TExprNode& right = Conjunction();
    left = &Operator(coOR, *left, &right);
  }
  return *left;
}

// Binds tighter than OR: "A OR B AND C" gives OR(A, AND(B, C)).
TExprNode& TFilterParser::Conjunction() {
  TExprNode* left = &Negation();
  while (Token() == TTokenKind::Symbol && platform::AnsiSameLetters(TokenText(), "AND")) {
    NextToken();
    TExprNode& right = Negation();
    left = &Operator(coAND, *left, &right);
  }
  return *left;
}

// NOT takes a Comparison, not another Negation, so in "NOT NOT A" the second NOT reaches Primary
// and is bound as a field name.
TExprNode& TFilterParser::Negation() {
  if (Token() == TTokenKind::Symbol && platform::AnsiSameLetters(TokenText(), "NOT")) {
    NextToken();
    TExprNode& operand = Comparison();
    return Operator(coNOT, operand, nullptr);
  }
  return Comparison();
}

// Accepts at most one comparison operator: the right side is a Sum, so in "A = B = C" the second
// "=" is left unconsumed for the callers.
TExprNode& TFilterParser::Comparison() {
  TExprNode& left = Sum();
  TCANOperator op = coNone;
  switch (Token()) {
    case TTokenKind::Equal:
      op = coEQ;
      break;
    case TTokenKind::NotEqual:
      op = coNE;
      break;
    case TTokenKind::GreaterEqual:
      op = coGE;
      break;
    case TTokenKind::LessEqual:
      op = coLE;
      break;
    case TTokenKind::Greater:
      op = coGT;
      break;
    case TTokenKind::Less:
      op = coLT;
      break;
    case TTokenKind::Like:
      op = coLIKE;
      break;
    // IN builds its node here, not through Operator, because its right side is a list: left goes
    // in node.left, each item in args, and each item must pass the same check as "left = item".
    case TTokenKind::In: {
      NextToken();
      if (Token() != TTokenKind::LeftParen) {
        Expected(TAccessMessage::LeftParenExpected);
      }
      NextToken();
      if (Token() == TTokenKind::RightParen) {
        // An empty list, "X IN ()", is refused with its own message.
        RaiseAccessError(TAccessMessage::EmptyInList);
      }
      TExprNode& node = Nodes().NewNode(enOperator);
      node.op = coIN;
      node.left = &left;
      node.data_type = storage::ftBoolean;
      for (;;) {
        // Items are full expressions through Disjunction, so they count toward nesting; a text
        // item beside a date-time left is converted in place by CheckComparison.
        TExprNode& item = Disjunction();
        node.args.push_back(&item);
        CheckComparison(coEQ, left, item);
        if (Token() == TTokenKind::Comma) {
          NextToken();
        } else if (Token() == TTokenKind::RightParen) {
          NextToken();
          break;
        } else {
          Expected(TAccessMessage::RightParenOrCommaExpected);
        }
      }
      // The depth covers left and every item, as SetDepth does over a fixed set of children.
      int depth = left.depth;
      for (const TExprNode* item : node.args) {
        depth = std::max(depth, item->depth);
      }
      node.depth = depth + 1;
      if (node.depth > kMaxDepth) {
        RaiseAccessError(TAccessMessage::FilterTooDeep, std::to_string(kMaxDepth));
      }
      return node;
    }
    default:
      // No comparison operator follows: the Sum alone is the result.
      return left;
  }
  NextToken();
  TExprNode& right = Sum();
  return Operator(op, left, &right);
}

// Addition and subtraction fold to the left: "A - B - C" gives SUB(SUB(A, B), C).
TExprNode& TFilterParser::Sum() {
  TExprNode* left = &Product();
  while (Token() == TTokenKind::Plus || Token() == TTokenKind::Minus) {
    const TCANOperator op = Token() == TTokenKind::Plus ? coADD : coSUB;
    NextToken();
    TExprNode& right = Product();
    left = &Operator(op, *left, &right);
  }
  return *left;
}

// Binds tighter than Sum: "1 + 2 * 3" gives ADD(1, MUL(2, 3)).
TExprNode& TFilterParser::Product() {
  TExprNode* left = &Primary();
  while (Token() == TTokenKind::Star || Token() == TTokenKind::Slash) {
    const TCANOperator op = Token() == TTokenKind::Star ? coMUL : coDIV;
    NextToken();
    TExprNode& right = Primary();
    left = &Operator(op, *left, &right);
  }
  return *left;
}

TExprNode& TFilterParser::Primary() {
  switch (Token()) {
    case TTokenKind::Symbol: {
      const std::string name = TokenText();
      // A function keyword counts as a call only when the next non-blank character is "(", so a
      // field sharing a function's name, such as YEAR, still binds as a field when written without
      // parentheses.
      if (const TExprFunction function = FunctionByName(name);
          function != efNone && NextNonBlankIs('(')) {
        return FunctionCall(function, name);
      }
      // TRUE and FALSE become boolean constants stored as integer 1 and 0; any other symbol is
      // looked up as a field.
      if (platform::AnsiSameLetters(name, "TRUE") || platform::AnsiSameLetters(name, "FALSE")) {
        TExprNode& node = Nodes().NewNode(enConst);
        node.data_type = storage::ftBoolean;
        node.value.integer = platform::AnsiSameLetters(name, "TRUE") ? 1 : 0;
        NextToken();
        return node;
      }
      return FieldNode(name);
    }
    case TTokenKind::Name:
      return FieldNode(TokenText());
    case TTokenKind::Number:
      return NumberNode(TokenText());
    case TTokenKind::Text:
      return TextNode(TokenText());
    // Parentheses go back to Disjunction, so they pass the nesting guard and start precedence
    // afresh.
    case TTokenKind::LeftParen: {
      NextToken();
      TExprNode& inner = Disjunction();
      if (Token() != TTokenKind::RightParen) {
        Expected(TAccessMessage::RightParenExpected);
      }
      NextToken();
      return inner;
    }
    default:
      // Expected never returns, so control does not fall off the end of this function.
      Expected(TAccessMessage::ExpressionExpected);
  }
}

// Entered with the function name as the current token: the two NextToken calls leave the first
// argument, or ")", current.
TExprNode& TFilterParser::FunctionCall(TExprFunction function, const std::string& name) {
  NextToken();  // the "("
  NextToken();
  TExprNode& node = Nodes().NewNode(enFunc);
  node.function = function;
  node.name = name;
  // An empty argument list is allowed here; CheckFunction then accepts it only for GETDATE.
  if (Token() == TTokenKind::RightParen) {
    NextToken();
  } else {
    for (;;) {
      TExprNode& arg = Disjunction();
      node.args.push_back(&arg);
      // The call is one level deeper than its deepest argument, checked as each argument is added.
      node.depth = std::max(node.depth, arg.depth + 1);
      if (node.depth > kMaxDepth) {
        RaiseAccessError(TAccessMessage::FilterTooDeep, std::to_string(kMaxDepth));
      }
      if (Token() == TTokenKind::Comma) {
        NextToken();
      } else if (Token() == TTokenKind::RightParen) {
        NextToken();
        break;
      } else {
        Expected(TAccessMessage::RightParenOrCommaExpected);
      }
    }
  }
  // Sets the result type or raises; GETDATE is also turned into a constant there.
  CheckFunction(node);
  return node;
}

// Binds once at parse time: the node points into the data set's filter record buffer, so
// evaluation reads whichever record is loaded there without looking the field up again. An unknown
// name, or a data set with no filter buffer, raises with the data set's name.
TExprNode& TFilterParser::FieldNode(const std::string& name) {
  TField* field = data_set_.FindField(name);
  if (field == nullptr) {
    RaiseAccessError(TAccessMessage::FieldNotFound, name, data_set_.Name());
  }
  TRecordBuffer* buffer = data_set_.FilterRecordBuffer();
  if (buffer == nullptr) {
    RaiseAccessError(TAccessMessage::DataSetClosed, {}, data_set_.Name());
  }
  TExprNode& node = Nodes().NewNode(enField);
  node.name = field->FieldName();
  node.data_type = field->DataType();
  if (field->IsBlob()) {
    node.is_blob = true;
    // FieldNo counts from 1; field_index and the buffer's blob list count from 0.
    node.field_index = field->FieldNo() - 1;
    // at() throws std::out_of_range instead of reading past the buffer's blob list.
    node.blob = buffer->blobs.at(static_cast<std::size_t>(node.field_index)).get();
  } else {
    // A calculated field's value starts one byte past its offset; other fields start at the offset
    // itself.
    const std::int32_t presence = field->FieldKind() == TFieldKind::fkCalculated ? 1 : 0;
    node.slot = buffer->bytes.data() + field->Offset() + presence;
    node.slot_size = field->DataSize();
    node.field_index = field->FieldNo() - 1;
  }
  NextToken();
  return node;
}

// Text that reads wholly as an int32 becomes an integer constant; anything else, such as "1.5", or
// "3000000000" which overflows int32, is read as a float.
TExprNode& TFilterParser::NumberNode(const std::string& text) {
  TExprNode& node = Nodes().NewNode(enConst);
  std::int32_t whole = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, whole);
  if (error == std::errc{} && ptr == end) {
    node.data_type = storage::ftInteger;
    node.value.integer = whole;
  } else {
    // Uses the user's locale format with the parser's decimal separator and the thousand separator
    // set to 0.
    platform::TLocaleFormat format = platform::UserLocaleFormat();
    format.decimal_separator = DecimalSeparator();
    format.thousand_separator = 0;
    node.data_type = storage::ftFloat;
    node.value.real = TextToFloat(text, format);
  }
  NextToken();
  return node;
}

TExprNode& TFilterParser::TextNode(const std::string& text) {
  TExprNode& node = Nodes().NewNode(enConst);
  node.data_type = storage::ftString;
  node.text_storage = text;
  // value.text is taken from the node's own text_storage, filled just before.
  node.value.text = node.text_storage;
  const std::size_t star = text.find('*');
  // Index of the first "*", or -1 when there is none: "AB*" gives 2.
  node.partial_position = star == std::string::npos ? -1 : static_cast<int>(star);
  NextToken();
  return node;
}

// Builds the node and its depth, then checks operand types and sets the result type; right is null
// only for NOT.
TExprNode& TFilterParser::Operator(TCANOperator op, TExprNode& left, TExprNode* right) {
  TExprNode& node = Nodes().NewNode(enOperator);
  node.op = op;
  node.left = &left;
  node.right = right;
  SetDepth(node, {&left, right});
  switch (op) {
    case coNOT:
      if (left.data_type != storage::ftBoolean) {
        Mismatch();
      }
      node.data_type = storage::ftBoolean;
      break;
    case coAND:
    case coOR:
      // Both sides must already be boolean: "A AND 1" raises a type mismatch.
      if (left.data_type != storage::ftBoolean || right->data_type != storage::ftBoolean) {
        Mismatch();
      }
      node.data_type = storage::ftBoolean;
      break;
    case coLIKE:
      if (!IsTextualType(left.data_type) || !IsTextualType(right->data_type)) {
        Mismatch();
      }
      node.data_type = storage::ftBoolean;
      break;
    case coADD:
    case coSUB:
    case coMUL:
    case coDIV:
      node.data_type = ArithmeticType(op, left, *right);
      break;
    // The remaining operators are comparisons; each yields a boolean once CheckComparison accepts
    // the operands.
    default:
      CheckComparison(op, left, *right);
      node.data_type = storage::ftBoolean;
      break;
  }
  return node;
}

// Accepts the first rule that matches, in this order. A text literal beside a date-time operand is
// converted to that operand's type before the text rule is reached, so it is compared as a
// date-time rather than as text.
void TFilterParser::CheckComparison(TCANOperator op, TExprNode& left, TExprNode& right) {
  const TFieldType l = left.data_type;
  const TFieldType r = right.data_type;
  if (IsNumericType(l) && IsNumericType(r)) {
    return;
  }
  if (IsDateTimeType(l) && IsTextConstant(right)) {
    ConvertToDateTime(right, l);
    return;
  }
  if (IsDateTimeType(r) && IsTextConstant(left)) {
    ConvertToDateTime(left, r);
    return;
  }
  if (IsDateTimeType(l) && IsDateTimeType(r)) {
    return;
  }
  if (IsTextualType(l) && IsTextualType(r)) {
    return;
  }
  // Booleans allow only = and <>: "TRUE < FALSE" raises.
  if (l == storage::ftBoolean && r == storage::ftBoolean && (op == coEQ || op == coNE)) {
    return;
  }
  Mismatch();
}

// Result type of + - * /. Two numbers give Float for division, so 7 / 2 is Float; otherwise the
// higher NumericRank wins, with Smallint and Word widened to Integer, so Smallint + Word gives
// Integer.
TFieldType TFilterParser::ArithmeticType(TCANOperator op, TExprNode& left, TExprNode& right) {
  const TFieldType l = left.data_type;
  const TFieldType r = right.data_type;
  if (IsNumericType(l) && IsNumericType(r)) {
    if (op == coDIV) {
      return storage::ftFloat;
    }
    const TFieldType wider = NumericRank(l) >= NumericRank(r) ? l : r;
    return wider == storage::ftSmallint || wider == storage::ftWord ? storage::ftInteger : wider;
  }
  // Two texts allow only +, which yields a string.
  if (IsTextualType(l) && IsTextualType(r)) {
    if (op != coADD) {
      Mismatch();
    }
    return storage::ftString;
  }
  // A date-time on the left: adding a number keeps its type; subtracting a number or the same type
  // from a Date or Time gives Integer, and every other subtraction, such as DateTime minus
  // anything or Date minus Time, gives Float. Any other operator raises.
  if (IsDateTimeType(l)) {
    if (op == coADD && IsNumericType(r)) {
      return l;
    }
    if (op == coSUB && (IsNumericType(r) || IsDateTimeType(r))) {
      const bool same_or_number = r == l || IsNumericType(r);
      if (same_or_number && (l == storage::ftDate || l == storage::ftTime)) {
        return storage::ftInteger;
      }
      return storage::ftFloat;
    }
    Mismatch();
  }
  // A text literal minus a date-time is converted to the right side's type and gives Float.
  if (op == coSUB && IsTextConstant(left) && IsDateTimeType(r)) {
    ConvertToDateTime(left, r);
    return storage::ftFloat;
  }
  Mismatch();
}

// Checks the argument count and types for each function and sets the node's result type; any
// function not listed raises.
void TFilterParser::CheckFunction(TExprNode& node) {
  const auto arg_type = [&](std::size_t i) { return node.args[i]->data_type; };
  const std::size_t count = node.args.size();
  switch (node.function) {
    case efUpper:
    case efLower:
    case efTrim:
    case efTrimLeft:
    case efTrimRight:
      if (count != 1 || !IsTextualType(arg_type(0))) {
        Mismatch();
      }
      node.data_type = storage::ftString;
      return;
    case efSubstring:
      // SUBSTRING needs a text and two integer literals: a field or expression as position or
      // length raises.
      if (count != 3 || !IsTextualType(arg_type(0))) {
        Mismatch();
      }
      for (std::size_t i = 1; i < 3; ++i) {
        if (node.args[i]->kind != enConst || !IsIntegerType(arg_type(i))) {
          Mismatch();
        }
      }
      node.data_type = storage::ftString;
      return;
    // YEAR, MONTH and DAY take a Date or DateTime; HOUR, MINUTE and SECOND take a Time or
    // DateTime.
    case efYear:
    case efMonth:
    case efDay:
      if (count != 1 || (arg_type(0) != storage::ftDate && arg_type(0) != storage::ftDateTime)) {
        Mismatch();
      }
      node.data_type = storage::ftInteger;
      return;
    case efHour:
    case efMinute:
    case efSecond:
      if (count != 1 || (arg_type(0) != storage::ftTime && arg_type(0) != storage::ftDateTime)) {
        Mismatch();
      }
      node.data_type = storage::ftInteger;
      return;
    // Because ParseExpression reads the clock once, two GETDATE() calls in one filter get the same
    // value, and it does not change from record to record.
    case efGetDate:
      if (count != 0) {
        Mismatch();
      }
      // A constant holding the moment of parsing.
      node.kind = enConst;
      node.data_type = storage::ftDateTime;
      node.value.real = DateTimeToStoredDateTime(parse_moment_);
      return;
    default:
      Mismatch();
  }
}

// Tries ReadDateTimeLiteral first, given the parse moment's year and the parser's decimal
// separator; when that reads nothing, falls back to the locale conversion matching the target
// type. The node then becomes a numeric constant: an integer for Date and Time, a real for
// DateTime.
void TFilterParser::ConvertToDateTime(TExprNode& text, TFieldType type) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(parse_moment_, year, month, day);
  const platform::TLocaleFormat& format = platform::UserLocaleFormat();
  const std::string source = text.text_storage;
  std::optional<TDateTime> value =
      ReadDateTimeLiteral(source, TDateLiteralContext{year, DecimalSeparator()});
  if (!value) {
    switch (type) {
      case storage::ftDate:
        value = TextToDate(source, format);
        break;
      case storage::ftTime:
        value = TextToTime(source, format);
        break;
      default:
        value = TextToDateTime(source, format);
        break;
    }
  }
  text.data_type = type;
  // The text parts are emptied so nothing reads the old literal or its "*" position.
  text.partial_position = -1;
  text.text_storage.clear();
  text.value.text = {};
  switch (type) {
    case storage::ftDate:
      text.value.integer = DateTimeToStoredDate(*value);
      break;
    case storage::ftTime:
      text.value.integer = DateTimeToStoredTime(*value);
      break;
    default:
      text.value.real = DateTimeToStoredDateTime(*value);
      break;
  }
}

}  // namespace database::access
