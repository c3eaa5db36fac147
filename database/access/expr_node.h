#pragma once
// The tree of a parsed filter expression: TExprNode is one field, constant, function call or
// operator with the value it last evaluated to; TExprNodes owns every node of one parse and
// frees them together. Built by the filter parser, evaluated by the expression parser.
//
// Thread rules: one thread at a time (its parser's).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/storage/field_types.h"

namespace database::storage {
class TOptimBlobStream;
}

namespace database::access {

enum TExprNodeKind : std::uint8_t { enField = 0, enConst = 1, enFunc = 2, enOperator = 3 };

enum TCANOperator : std::uint8_t {
  coNone = 0,
  coEQ = 3,
  coNE = 4,
  coGT = 5,
  coLT = 6,
  coGE = 7,
  coLE = 8,
  coNOT = 9,
  coAND = 10,
  coOR = 11,
  coADD = 12,
  coSUB = 13,
  coMUL = 14,
  coDIV = 15,
  coLIKE = 17,
  coIN = 18,
};

enum TExprFunction : std::uint8_t {
  efNone = 0,
  efUpper = 1,
  efLower = 2,
  efSubstring = 3,
  efTrim = 4,
  efTrimLeft = 5,
  efTrimRight = 6,
  efYear = 7,
  efMonth = 8,
  efDay = 9,
  efHour = 10,
  efMinute = 11,
  efSecond = 12,
  efGetDate = 13,
};


// A node's value in the stored form of its type: whole numbers, Booleans (0 or 1), Dates
// (day number) and Times (milliseconds) in `integer`; Float, Currency and DateTime
// (milliseconds) in `real`; texts in `text`, which views the node's own `text_storage` or,
// for a field, the tested record buffer.
struct TExprValue {
  std::int64_t integer = 0;
  double real = 0;
  std::string_view text;
};

// A plain node of the tree; its owner list frees it. Pointers to other nodes point into the
// same list.
struct TExprNode {
  TExprNodeKind kind = enConst;
  TCANOperator op = coNone;
  std::string name;  // fields and functions
  TExprFunction function = efNone;
  TExprValue value;
  std::string text_storage;
  TExprNode* left = nullptr;
  TExprNode* right = nullptr;  // none for NOT
  storage::TFieldType data_type = storage::ftUnknown;
  std::vector<TExprNode*> args;  // function arguments; the value list of IN
  // A field: where its value lies in the tested record buffer (`slot`, `slot_size` bytes),
  // or, for a BLOB-kind field, its stream and its position among the cursor's fields.
  bool is_blob = false;
  int field_index = -1;
  const std::uint8_t* slot = nullptr;
  std::int32_t slot_size = 0;
  storage::TOptimBlobStream* blob = nullptr;
  // A text constant: the position of its first "*" (from 0), or -1.
  int partial_position = -1;
  // Levels of the subtree this node heads (1 for a leaf).
  int depth = 1;
};

// Owns the nodes of one parse, in creation order.
class TExprNodes final {
 public:
  TExprNodes() = default;
  TExprNodes(const TExprNodes&) = delete;
  TExprNodes& operator=(const TExprNodes&) = delete;

  TExprNode& NewNode(TExprNodeKind kind);
  void Clear();
  std::size_t Count() const { return nodes_.size(); }

 private:
  std::vector<std::unique_ptr<TExprNode>> nodes_;
};

}  // namespace database::access
