/*
 * Splits URL-encoded text into decoded name and value pairs and gives up on the form at the first
 * problem. parseForm cuts the text at "&" and each piece at its first "=", decodes both halves
 * with percentDecode, then asks Form::get whether the name is already among the fields gathered so
 * far. Fields read before a refusal stay in the returned Form, so a caller has to look at ok()
 * before using them.
 */
#include "servers/profile/form.hpp"

namespace emberkin::server {

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// The view points into the string held in `fields`, so it is valid only while this Form lives and
// its fields are not changed.
std::optional<std::string_view> Form::get(std::string_view name) const {
  for (const auto& [n, v] : fields)
    if (n == name) return std::string_view(v);
  return std::nullopt;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both digits must lie inside the text: in "a%4" the "%" is at 1 and the size is 3, so 1 + 2
      // >= 3 refuses it before text[i + 2] is read.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

Form parseForm(std::string_view text, const FormLimits& limits) {
  Form form;
  size_t start = 0;
  // The last piece sets start to size + 1, which ends the loop: "a=1" moves start from 0 to 4.
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    if (form.fields.size() == limits.maxFields) {
      form.error = "more than " + std::to_string(limits.maxFields) + " fields";
      return form;
    }
    const size_t eq = piece.find('=');
    const std::string_view rawName = piece.substr(0, eq);
    const std::string_view rawValue =
        eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
    // Encoded text is at most three times its decoded length, so a longer piece is refused
    // before anything is decoded.
    const size_t rawCap = 3 * limits.maxFieldLength;
    if (rawName.size() > rawCap || rawValue.size() > rawCap) {
      form.error = "a field longer than " + std::to_string(limits.maxFieldLength) + " bytes";
      return form;
    }
    auto name = percentDecode(rawName);
    auto value = percentDecode(rawValue);
    if (!name || !value) {
      form.error = "bad percent escape";
      return form;
    }
    if (name->empty()) {
      form.error = "a field without a name";
      return form;
    }
    // The earlier cap is only a coarse one: with a limit of 256, 700 plain letters pass the cap of
    // 768 but are refused here.
    if (name->size() > limits.maxFieldLength || value->size() > limits.maxFieldLength) {
      form.error = "a field longer than " + std::to_string(limits.maxFieldLength) + " bytes";
      return form;
    }
    if (form.get(*name)) {
      form.error = "field \"" + *name + "\" given twice";
      return form;
    }
    form.fields.emplace_back(std::move(*name), std::move(*value));
  }
  return form;
}

}  // namespace emberkin::server
