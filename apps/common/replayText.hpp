#pragma once
// Texts in a replay file. What a run is given from outside (a web reply's body, an opponent's
// name or call, a stored preference) is any bytes: a picture's bytes, or a modified client's
// junk, are not text. The file is JSON, which holds only well-formed UTF-8, so such a text is
// saved as {"base64": "..."} and every other text as the plain string it is; a reader takes
// either form.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace emberkin {

/// True when `text` is well-formed UTF-8 (no stray, overlong or surrogate sequences).
bool isUtf8(std::string_view text);

/// `bytes` as a replay saves it: the string itself, or {"base64": ...} when it is not UTF-8.
nlohmann::json savedText(const std::string& bytes);

/// The bytes a saved text holds. Throws nlohmann::json::exception when `saved` is neither form.
std::string savedBytes(const nlohmann::json& saved);

/// True when `saved` is of either form, its base64 whole (for checking a file before it plays).
bool isSavedText(const nlohmann::json& saved);

std::string base64Encode(std::string_view bytes);
/// Throws nlohmann::json::exception naming the fault when `text` is not base64.
std::string base64Decode(std::string_view text);

}  // namespace emberkin
