#pragma once
// Reading URL-encoded forms and query strings under the server's limits. Every refusal comes
// with a reason the client is told.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace emberkin::server {

// What a form or query may hold.
struct FormLimits {
  size_t maxFields = 32;         // name=value pairs
  size_t maxFieldLength = 256;   // bytes of one decoded name or value
};

// The fields in the order given, names and values decoded; `error` is empty when it was read.
struct Form {
  std::vector<std::pair<std::string, std::string>> fields;
  std::string error;

  bool ok() const { return error.empty(); }
  // The value of `name`, or nothing when absent.
  std::optional<std::string_view> get(std::string_view name) const;
};

// Decodes "%XX" (either case of hex digit) and "+" as a space. Nothing when a "%" is not followed
// by two hex digits.
std::optional<std::string> percentDecode(std::string_view text);

// Reads `text` ("a=1&b=2", no leading "?") as an application/x-www-form-urlencoded form.
// Refused: more fields than allowed, a decoded name or value longer than allowed, a bad
// percent escape, an empty name, a name given twice. Empty pieces ("a=1&&b=2") are skipped and
// a piece without "=" is a field with an empty value.
Form parseForm(std::string_view text, const FormLimits& limits);

}  // namespace emberkin::server
