// The form and query reader under its limits: what it accepts and why it refuses.
#include <gtest/gtest.h>

#include "servers/profile/form.hpp"

namespace emberkin::server {
namespace {

struct FormCase {
  std::string text;
  // Compared as a list, so the order of the fields counts as well as their content.
  std::vector<std::pair<std::string, std::string>> fields;  // when read
  const char* error;                                         // "" when read
};

TEST(ProfileForm, ReadsOrRefusesWithTheReason) {
  // At most 4 fields, and at most 10 bytes for a name or a value on its own: the eleven-digit
  // value and the eleven-letter name below are each one byte over. Ten escapes take 30 characters
  // but decode to 10 bytes and pass, while 100 percent signs are refused for length before their
  // bad escapes are reported.
  const FormLimits limits{4, 10};
  const std::vector<FormCase> cases = {
      {"command=getPlayer&id=12", {{"command", "getPlayer"}, {"id", "12"}}, ""},
      {"name=a%20b+c&x=%26%3D", {{"name", "a b c"}, {"x", "&="}}, ""},
      {"a=%c3%A9", {{"a", "\xc3\xa9"}}, ""},
      {"a=1&&b=", {{"a", "1"}, {"b", ""}}, ""},
      {"flag", {{"flag", ""}}, ""},
      {"", {}, ""},
      {"a=1=2", {{"a", "1=2"}}, ""},
      {"a=%2", {}, "bad percent escape"},
      {"a=%zz", {}, "bad percent escape"},
      {"%=1", {}, "bad percent escape"},
      {"=1", {}, "a field without a name"},
      {"a=1&a=2", {}, "field \"a\" given twice"},
      {"a=1&b=2&c=3&d=4&e=5", {}, "more than 4 fields"},
      {"a=12345678901", {}, "a field longer than 10 bytes"},
      {"abcdefghijk=1", {}, "a field longer than 10 bytes"},
      // Escapes count as the bytes they decode to.
      {"a=%41%41%41%41%41%41%41%41%41%41", {{"a", "AAAAAAAAAA"}}, ""},
      {"a=" + std::string(100, '%'), {}, "a field longer than 10 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Form f = parseForm(c.text, limits);
    EXPECT_EQ(f.error, c.error);
    // After a refusal only the reason is checked, not what the field list holds.
    if (!*c.error) {
      EXPECT_EQ(f.fields, c.fields);
    }
  }
}

// Names differing only in case are separate fields, so this form is not refused as a duplicate,
// and a third spelling finds nothing.
TEST(ProfileForm, GetFindsTheFirstValueByExactName) {
  const Form f = parseForm("Wins=3&wins=4", {});
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.get("Wins"), "3");
  EXPECT_EQ(f.get("wins"), "4");
  EXPECT_FALSE(f.get("WINS"));
}

}  // namespace
}  // namespace emberkin::server
