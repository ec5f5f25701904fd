// Percent-encoding for URL query values, path segments and HTML form bodies.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ek {

// One form field: name and value, both raw (not yet encoded).
using FormField = std::pair<std::string, std::string>;

// Encodes every byte outside the unreserved set of URLs (A-Z a-z 0-9 - . _ ~) as
// %XX with upper-case hex digits, so the result is safe as one query value or one
// path segment ("/" and "?" are encoded too). Never fails; any byte string works.
std::string percentEncode(std::string_view text);

// Builds an application/x-www-form-urlencoded body: "name=value" per field in the
// given order, joined by "&". Names and values go through percentEncode, so a
// space becomes %20 (never "+"): every form decoder reads %20 as a space, and one
// encoding for URLs and forms means one set of rules to get right. Never fails.
std::string formEncode(const std::vector<FormField>& fields);

}  // namespace ek
