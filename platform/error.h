#pragma once
// The root of every exception the engines raise, and the message table every engine keeps its
// texts in. Each engine derives its own kind (the database error, EArcException,
// EEncryptException); the root itself is never raised (its constructors are protected), so a
// handler that catches it knows the text is meant for the operator.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class EError : public std::runtime_error {
 protected:
  explicit EError(const std::string& message) : std::runtime_error(message) {}
  EError(const EError&) = default;
  EError& operator=(const EError&) = default;
};

// Failures of the host services in this folder (files, locks, conversions) that a caller
// may report as they stand.
class EPlatformError : public EError {
 public:
  explicit EPlatformError(const std::string& message) : EError(message) {}
};

// A message text with its first "%s" replaced by `argument`; a text without one is returned
// as it stands. The engines' message tables hold at most one argument each.
inline std::string FormatMessage(std::string_view pattern, std::string_view argument) {
  std::string text(pattern);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) {
    text.replace(at, 2, argument);
  }
  return text;
}

// `message` with `component_name` and ": " in front when the name is not empty.
inline std::string PrefixedMessage(std::string_view component_name, const std::string& message) {
  if (component_name.empty()) {
    return message;
  }
  return std::string(component_name) + ": " + message;
}

// One text of an engine's message table: the operator reads it exactly as written, with the
// raise site's one argument in place of its "%s".
template <class TId>
struct TMessageText {
  TId id;
  std::string_view text;
};

// An engine's message texts by id. Each text is written once, in its engine's table, and
// every raise site names the id; the engine's raise helper applies its own prefix rule.
template <class TId, std::size_t kCount>
class TMessageTable final {
 public:
  constexpr explicit TMessageTable(const std::array<TMessageText<TId>, kCount>& texts)
      : texts_(texts) {}

  // The text of `id` with `argument` in place of its "%s"; `argument` alone for an id the
  // table lacks.
  std::string Format(TId id, std::string_view argument = {}) const {
    for (const TMessageText<TId>& entry : texts_) {
      if (entry.id == id) {
        return FormatMessage(entry.text, argument);
      }
    }
    return std::string(argument);
  }

 private:
  std::array<TMessageText<TId>, kCount> texts_;
};

}  // namespace platform
