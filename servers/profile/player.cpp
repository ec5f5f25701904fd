/*
 * Checks names and identifiers, reads uploaded forms into profiles and turns profiles back into
 * JSON. profileFromForm() first refuses unknown fields, then reads the expected ones in the order
 * of profileFields, and last applies nameProblem() and idProblem(). It and playerJson() share one
 * layout: entries 0 and 1 of profileFields are the name and the id, and entry i + 2 belongs to
 * numbers[i]. Reordering that list changes both.
 */
#include "servers/profile/player.hpp"

#include <charconv>
#include <limits>

#include "protocol/profile/names.hpp"

namespace emberkin::server {

namespace {
// The number of code points of valid UTF-8 without control characters, or nothing; `hidden`
// tells whether one of them is a hidden format character.
std::optional<size_t> printableCodePoints(std::string_view s, bool& hidden) {
  hidden = false;
  size_t count = 0;
  // Decodes one code point a turn: the lead byte gives the length and the top bits, and each
  // continuation byte adds six more. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      len = 1;
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return std::nullopt;
    }
    // Must come before the continuation bytes are read, or a sequence cut off at the end would
    // read past the text.
    if (i + len > s.size()) return std::nullopt;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not valid UTF-8.
    static constexpr uint32_t minOf[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the two-byte minimum of 0x80, and is refused.
    if (cp < minOf[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    if (profileproto::isControl(cp)) return std::nullopt;
    if (profileproto::isHiddenFormat(cp)) hidden = true;
    i += len;
    ++count;
  }
  return count;
}

std::optional<int64_t> parseInt32(std::string_view text) {
  int32_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // Without the check on `p`, "12x" would pass as 12. A leading "+" or space is refused as well,
  // and 2147483648 fails as out of range.
  if (text.empty() || ec != std::errc{} || p != end) return std::nullopt;
  return v;
}
}  // namespace

std::string nameProblem(std::string_view name, const NameRules& rules) {
  bool hidden = false;
  const auto length = printableCodePoints(name, hidden);
  if (!length) return "name is not printable UTF-8";
  // Also guards front() and back() below, which need a non-empty name.
  if (*length == 0) return "name is empty";
  if (hidden) return "name holds an invisible or text-direction character";
  if (*length > rules.maxNameLength)
    return "name is longer than " + std::to_string(rules.maxNameLength) + " characters";
  if (name.front() == ' ' || name.back() == ' ') return "name starts or ends with a space";
  return "";
}

std::string idProblem(std::string_view id, const NameRules& rules) {
  if (id.empty()) return "id is empty";
  if (id.size() > rules.maxIdLength)
    return "id is longer than " + std::to_string(rules.maxIdLength) + " bytes";
  // Compares plain ASCII ranges, so the result does not depend on the locale and any byte of a
  // multi-byte character is refused.
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) return "id holds a character other than letters, digits, \"-\", \"_\" and \".\"";
  }
  return "";
}

ProfileUpload profileFromForm(const Form& form, const NameRules& rules) {
  // On an error `profile` may be partly filled, so callers must look at `error` first.
  ProfileUpload out;
  for (const auto& [name, value] : form.fields) {
    bool known = name == profileproto::commandField;
    for (auto f : profileproto::profileFields) known = known || name == f;
    if (!known) {
      out.error = "unknown field \"" + name + "\"";
      return out;
    }
  }
  for (size_t i = 0; i < profileproto::profileFields.size(); ++i) {
    const auto field = profileproto::profileFields[i];
    const auto value = form.get(field);
    if (!value) {
      out.error = "missing field \"" + std::string(field) + "\"";
      return out;
    }
    if (i == 0) {
      out.profile.name = *value;
    } else if (i == 1) {
      out.profile.id = *value;
    } else if (auto n = parseInt32(*value)) {
      // The first two fields are texts, so field 4 goes to numbers[2], which wins() reads.
      out.profile.numbers[i - 2] = *n;
    } else {
      out.error = "field \"" + std::string(field) + "\" is not a 32-bit decimal integer";
      return out;
    }
  }
  if (auto p = nameProblem(out.profile.name, rules); !p.empty()) out.error = p;
  else if (auto q = idProblem(out.profile.id, rules); !q.empty()) out.error = q;
  return out;
}

nlohmann::json playerJson(const PlayerProfile& profile) {
  nlohmann::json j = nlohmann::json::object();
  j[std::string(profileproto::profileFields[0])] = profile.name;
  j[std::string(profileproto::profileFields[1])] = profile.id;
  for (size_t i = 0; i < profile.numbers.size(); ++i)
    j[std::string(profileproto::profileFields[i + 2])] = std::to_string(profile.numbers[i]);
  return j;
}

}  // namespace emberkin::server
