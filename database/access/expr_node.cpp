/*
 * Creates the expression nodes into the list that owns them, and frees every node of one parse
 * together.
 */
#include "database/access/expr_node.h"

namespace database::access {

TExprNode& TExprNodes::NewNode(TExprNodeKind kind) {
  auto node = std::make_unique<TExprNode>();
  node->kind = kind;
  nodes_.push_back(std::move(node));
  return *nodes_.back();
}

// Every node pointer or reference handed out before this call is left dangling.
void TExprNodes::Clear() {
  nodes_.clear();
}

}  // namespace database::access
