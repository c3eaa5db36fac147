#include "database/access/syntax_parser_base.h"

#include "database/access/access_error.h"
#include "platform/letter_case.h"
#include "platform/locale_format.h"

namespace database::access {
namespace {

// A text constant keeps this many characters; the rest is dropped.
constexpr std::size_t kMaxTextConstant = 256;

// The byte is compared unsigned, so bytes 0x80 and above are never blanks; the space and every
// control character are.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Bytes 0x81 to 0xFE start a symbol: accented letters of field names such as "Société".
bool IsHighLetter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x81 && byte <= 0xFE;
}

bool StartsSymbol(char c) {
  return IsAsciiLetter(c) || c == '_' || IsHighLetter(c);
}

bool ContinuesSymbol(char c) {
  // Dots and brackets continue a symbol, so "Orders.Total" reads as one symbol; a digit can
  // continue a symbol but never start one.
  return StartsSymbol(c) || IsDigit(c) || c == '.' || c == '[' || c == ']';
}

struct TOperator {
  std::string_view text;
  TTokenKind kind;
};

// The operators and punctuation, each two-character one before the one-character operator it
// begins with, so that "<=" is never read as "<" then "=".
constexpr TOperator kOperators[] = {
    {"<=", TTokenKind::LessEqual}, {"<>", TTokenKind::NotEqual},  {">=", TTokenKind::GreaterEqual},
    {"<", TTokenKind::Less},       {">", TTokenKind::Greater},    {"=", TTokenKind::Equal},
    {"(", TTokenKind::LeftParen},  {")", TTokenKind::RightParen}, {",", TTokenKind::Comma},
    {"+", TTokenKind::Plus},       {"-", TTokenKind::Minus},      {"*", TTokenKind::Star},
    {"/", TTokenKind::Slash},
};

}  // namespace

TSyntaxParserBase::TSyntaxParserBase()
    : decimal_separator_(platform::UserLocaleFormat().decimal_separator) {}

void TSyntaxParserBase::SetSource(std::string_view text) {
  // With no NUL, find gives npos and substr keeps the whole text.
  source_.assign(text.substr(0, text.find('\0')));
  position_ = 0;
  token_start_ = 0;
  token_ = TTokenKind::End;
  previous_ = TTokenKind::End;
  token_text_.clear();
}

std::string TSyntaxParserBase::TokenForMessage() const {
  if (token_ == TTokenKind::End) {
    return "nothing";
  }
  // Quotes the raw source span, not TokenText, so a text constant shows with its own quotes and
  // doubled quotes as written.
  return "'" + source_.substr(token_start_, position_ - token_start_) + "'";
}

bool TSyntaxParserBase::NextNonBlankIs(char c) const {
  std::size_t at = position_;
  while (at < source_.size() && IsBlank(source_[at])) {
    ++at;
  }
  return at < source_.size() && source_[at] == c;
}

void TSyntaxParserBase::SkipBlanksAndComments() {
  for (;;) {
    while (position_ < source_.size() && IsBlank(source_[position_])) {
      ++position_;
    }
    if (source_.compare(position_, 2, "/*") != 0) {
      return;
    }
    const std::size_t end = source_.find("*/", position_ + 2);
    if (end == std::string::npos) {
      RaiseAccessError(TAccessMessage::InvalidFilterCharacter, "/");
    }
    position_ = end + 2;
  }
}

void TSyntaxParserBase::NextToken() {
  previous_ = token_;
  token_text_.clear();
  SkipBlanksAndComments();
  token_start_ = position_;
  if (position_ >= source_.size()) {
    token_ = TTokenKind::End;
    return;
  }
  const char c = source_[position_];
  if (c == '\'') {
    ReadText();
  } else if (c == '[') {
    ReadBracketedName();
  } else if (IsDigit(c) || (c == '-' && NumberMayStartWithMinus())) {
    ReadNumber();
  } else if (!ReadOperator()) {
    // A character that is neither an operator nor a symbol start, such as "#", raises here.
    if (!StartsSymbol(c)) {
      RaiseAccessError(TAccessMessage::InvalidFilterCharacter, std::string(1, c));
    }
    ReadSymbol();
  }
}

bool TSyntaxParserBase::ReadOperator() {
  for (const TOperator& op : kOperators) {
    if (source_.compare(position_, op.text.size(), op.text) == 0) {
      position_ += op.text.size();
      token_ = op.kind;
      return true;
    }
  }
  return false;
}

bool TSyntaxParserBase::NumberMayStartWithMinus() const {
  switch (token_) {
    case TTokenKind::Symbol:
    case TTokenKind::Name:
    case TTokenKind::Number:
    case TTokenKind::Text:
    case TTokenKind::RightParen:
      return false;
    default:
      return true;
  }
}

void TSyntaxParserBase::ReadText() {
  ++position_;  // the opening quote
  for (;;) {
    // Doubled quotes stand for one quote. For 'it''s', the first find stops after "it"; the next
    // character is a quote, so one quote is kept and the search goes on to the closing quote after
    // "s", giving it's.
    const std::size_t quote = source_.find('\'', position_);
    if (quote == std::string::npos) {
      RaiseAccessError(TAccessMessage::UnterminatedString);
    }
    token_text_.append(source_, position_, quote - position_);
    position_ = quote + 1;
    if (position_ < source_.size() && source_[position_] == '\'') {
      token_text_.push_back('\'');
      ++position_;
      continue;
    }
    break;
  }
  // The cut is made after the doubled quotes are undone, so it counts characters of the value.
  if (token_text_.size() > kMaxTextConstant) {
    token_text_.resize(kMaxTextConstant);
  }
  token_ = TTokenKind::Text;
}

void TSyntaxParserBase::ReadBracketedName() {
  const std::size_t close = source_.find(']', position_ + 1);
  if (close == std::string::npos) {
    RaiseAccessError(TAccessMessage::UnterminatedFieldName);
  }
  // Brackets allow no escape. The first "]" ends the name, and "[]" gives an empty name.
  token_text_ = source_.substr(position_ + 1, close - position_ - 1);
  position_ = close + 1;
  token_ = TTokenKind::Name;
}

void TSyntaxParserBase::ReadSymbol() {
  while (position_ < source_.size() && ContinuesSymbol(source_[position_])) {
    ++position_;
  }
  token_text_ = source_.substr(token_start_, position_ - token_start_);
  // LIKE and IN are keywords only as whole symbols, in any letter case; "Likely" stays a Symbol.
  if (platform::AnsiSameLetters(token_text_, "LIKE")) {
    token_ = TTokenKind::Like;
  } else if (platform::AnsiSameLetters(token_text_, "IN")) {
    token_ = TTokenKind::In;
  } else {
    token_ = TTokenKind::Symbol;
  }
}

void TSyntaxParserBase::ReadNumber() {
  ++position_;  // a digit or the leading "-"
  while (position_ < source_.size()) {
    const char c = source_[position_];
    const char before = source_[position_ - 1];
    if (IsDigit(c) || c == 'E' || c == 'e' || c == decimal_separator_ ||
        ((c == '+' || c == '-') && (before == 'E' || before == 'e'))) {
      ++position_;
    } else {
      break;
    }
  }
  // "IN (1, 2)" with a comma as the decimal separator: a comma before a blank ends the number.
  if (decimal_separator_ == ',' && position_ - token_start_ > 1 && source_[position_ - 1] == ',' &&
      position_ < source_.size() && IsBlank(source_[position_])) {
    --position_;
  }
  token_text_ = source_.substr(token_start_, position_ - token_start_);
  token_ = TTokenKind::Number;
}

}  // namespace database::access
