#pragma once
// The tokeniser of the filter language: blanks and /* */ comments skipped, text constants in
// single quotes, bracketed field names, symbols (names, keywords, LIKE and IN), numbers with
// the user's decimal separator and a leading "-" where no operand precedes it, and the
// operator characters. The expression parser reads one token at a time from it.
//
// Thread rules: one thread at a time (its parser's).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace database::access {

enum class TTokenKind : std::uint8_t {
  End,
  Symbol,  // a name, a keyword or a function name, as written
  Name,    // a bracketed name, without its brackets
  Number,
  Text,  // a text constant, unquoted
  LeftParen,
  RightParen,
  Comma,
  Plus,
  Minus,
  Star,
  Slash,
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Like,
  In,
};

// Invariant between calls: the current token starts at TokenStart() and ends at the current
// position of the source.
class TSyntaxParserBase {
 public:
  virtual ~TSyntaxParserBase() = default;
  TSyntaxParserBase(const TSyntaxParserBase&) = delete;
  TSyntaxParserBase& operator=(const TSyntaxParserBase&) = delete;

  char DecimalSeparator() const { return decimal_separator_; }
  void SetDecimalSeparator(char separator) { decimal_separator_ = separator; }

 protected:
  TSyntaxParserBase();

  // Starts over on `text` (up to its first NUL) with no token read.
  void SetSource(std::string_view text);
  // Reads the next token. Raises "Invalid filter expression character: '%s'", "Unterminated
  // string constant" and "Unterminated field name".
  void NextToken();
  TTokenKind Token() const { return token_; }
  TTokenKind PreviousToken() const { return previous_; }
  // The symbol or number as written, the name without brackets, the text constant's value.
  const std::string& TokenText() const { return token_text_; }
  // The current token's source text in single quotes, or "nothing" at the end of the text.
  std::string TokenForMessage() const;
  // Whether the next character after the current token that is not a blank is `c`.
  bool NextNonBlankIs(char c) const;

 private:
  void SkipBlanksAndComments();
  void ReadText();
  void ReadBracketedName();
  void ReadSymbol();
  void ReadNumber();
  // Reads an operator or a punctuation mark at the current position; false when none is there.
  bool ReadOperator();
  bool NumberMayStartWithMinus() const;

  std::string source_;
  std::size_t position_ = 0;     // next character to read
  std::size_t token_start_ = 0;  // first character of the current token
  TTokenKind token_ = TTokenKind::End;
  TTokenKind previous_ = TTokenKind::End;
  std::string token_text_;
  char decimal_separator_;
};

}  // namespace database::access
