#pragma once
// The value-or-error result of the card data readers; nothing in cards/ throws
// for bad data, it hands back one of these instead.

#include <string>
#include <utility>
#include <variant>

namespace emberkin {

// Why a piece of card data could not be read.
struct CardDataError {
  std::string message;  // whole sentence for the log, e.g. "AllCards line 7: field 4 (health) is
                        // not a number: 'x'"
  int line = 0;         // 1-based line of the text, 0 when the error is not about one line
  int field = -1;       // field 0 to 18 of the card line, -1 when not about one field
};

// Either a value or a CardDataError. value() on an error (or error() on a value)
// throws std::bad_variant_access: test ok() first.
template <class T>
class CardResult {
 public:
  CardResult(const T& value) : state_(std::in_place_index<0>, value) {}
  CardResult(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
  CardResult(CardDataError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }

  const CardDataError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, CardDataError> state_;
};

}  // namespace emberkin
