#pragma once
// The expression parser of the filter language: owns the node tree of the last parse and
// evaluates it against the record the fields are bound to, under the filter options. The
// grammar and the binding of names to fields belong to the derived filter parser.
//
// Thread rules: one thread at a time (its cursor's).

#include <cstdint>
#include <string>
#include <string_view>

#include "database/access/expr_node.h"
#include "database/access/syntax_parser_base.h"

namespace database::access {

enum TFilterOption : std::uint8_t { foCaseInsensitive = 0, foNoPartialCompare = 1 };

// A set of filter options: bit 0 case-insensitive, bit 1 no-partial-compare.
class TFilterOptions final {
 public:
  TFilterOptions() = default;
  TFilterOptions& Include(TFilterOption option) {
    bits_ = static_cast<std::uint8_t>(bits_ | (1u << option));
    return *this;
  }
  bool Contains(TFilterOption option) const { return (bits_ >> option) & 1u; }
  std::uint8_t Bits() const { return bits_; }
  bool operator==(const TFilterOptions&) const = default;

 private:
  std::uint8_t bits_ = 0;
};

// Invariant between calls: Root() is null or a node of Nodes(), the root of the last parse
// that succeeded; a failed parse leaves no root.
class TExprParserBase : public TSyntaxParserBase {
 public:
  // Clears the tree, parses `text` and keeps its root. Raises the tokeniser's and the
  // grammar's messages, "Filter expression incorrectly terminated" for a token left over.
  void Parse(std::string_view text);
  // The root's value under `options`; its first byte decides (non-zero is True). False when
  // nothing was parsed.
  bool Evaluate(TFilterOptions options);
  const TExprNode* Root() const { return root_; }

 protected:
  TExprParserBase() = default;

  // Parses one expression from the current token on; returns its root.
  virtual TExprNode& ParseExpression() = 0;
  TExprNodes& Nodes() { return nodes_; }

 private:
  void EvaluateNode(TExprNode& node);
  void EvaluateField(TExprNode& node);
  void EvaluateFunction(TExprNode& node);
  void EvaluateOperator(TExprNode& node);
  void EvaluateArithmetic(TExprNode& node);
  // Whether `left` = `right` (the right side may ask for a partial text comparison).
  bool Equal(const TExprNode& left, const TExprNode& right);
  // <0, 0 or >0.
  int Compare(const TExprNode& left, const TExprNode& right);

  TExprNodes nodes_;
  TExprNode* root_ = nullptr;
  TFilterOptions options_;  // those of the evaluation under way
};

// Whole numbers of a value in a double, kept within the 64-bit range (NaN gives 0).
std::int64_t SaturatingInteger(double value);

}  // namespace database::access
