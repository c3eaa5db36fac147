#pragma once
// The filter parser of a table cursor: the grammar of the filter language, the binding of
// names to the cursor's fields (in its filter buffer, the buffer each tested record is loaded
// into), and the type check of every node as it is built. Each cursor owns one.
//
// Thread rules: one thread at a time (its cursor's).

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "database/access/access_error.h"
#include "database/access/expr_parser_base.h"
#include "database/access/field_value.h"

namespace database::access {

class TDBRecordDataSet;

// Points at its cursor, which owns it.
class TFilterParser final : public TExprParserBase {
 public:
  // Deeper nesting of parentheses, arguments or operators is refused with a message of its
  // own, so that no input exhausts the stack.
  static constexpr int kMaxDepth = 1000;

  explicit TFilterParser(TDBRecordDataSet& data_set);

  // The moment of parsing, for GETDATE and the two-digit-year window; the local time when
  // empty.
  void SetClock(std::function<TDateTime()> clock) { clock_ = std::move(clock); }

 protected:
  TExprNode& ParseExpression() override;

 private:
  TExprNode& Disjunction();
  TExprNode& Conjunction();
  TExprNode& Negation();
  TExprNode& Comparison();
  TExprNode& Sum();
  TExprNode& Product();
  TExprNode& Primary();
  TExprNode& FunctionCall(TExprFunction function, const std::string& name);
  TExprNode& FieldNode(const std::string& name);
  TExprNode& NumberNode(const std::string& text);
  TExprNode& TextNode(const std::string& text);

  TExprNode& Operator(TCANOperator op, TExprNode& left, TExprNode* right);
  void CheckComparison(TCANOperator op, TExprNode& left, TExprNode& right);
  storage::TFieldType ArithmeticType(TCANOperator op, TExprNode& left, TExprNode& right);
  void CheckFunction(TExprNode& node);
  // Turns a text constant into a constant of the date-time type `type`. Raises the regional
  // conversion's message when the text reads as no date-time.
  void ConvertToDateTime(TExprNode& text, storage::TFieldType type);
  TDateTime Now() const;
  [[noreturn]] void Expected(TAccessMessage message) const;
  void SetDepth(TExprNode& node, std::initializer_list<const TExprNode*> children);

  TDBRecordDataSet& data_set_;  // owns this parser
  std::function<TDateTime()> clock_;
  TDateTime parse_moment_;  // the clock read once per parse
  int nesting_ = 0;         // expressions being parsed inside each other
};

}  // namespace database::access
