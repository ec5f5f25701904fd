// Percent-encoding of query values, path segments and form bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/urlencode.hpp"

namespace {

// Bytes other than letters, digits and -._~ become a percent sign with two upper-case hex digits,
// byte by byte: the two UTF-8 bytes C3 BC give %C3%BC, and a space gives %20, not a plus.
TEST(PercentEncode, KeepsOnlyUnreservedCharacters) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The NUL case passes its length of 8, because a string built from the bare literal would stop
  // at the NUL.
  const std::vector<Case> cases = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"1234567890123456", "1234567890123456"},
      {"Ghost 42", "Ghost%2042"},
      {"a+b", "a%2Bb"},
      {"/?#[]@", "%2F%3F%23%5B%5D%40"},
      {"!$&'()*,;=", "%21%24%26%27%28%29%2A%2C%3B%3D"},
      {"100%", "100%25"},
      {"line\r\nbreak", "line%0D%0Abreak"},
      {std::string("nul\0byte", 8), "nul%00byte"},
      {"J\xC3\xBCrgen", "J%C3%BCrgen"},
      {"\xFF\x80", "%FF%80"},
      {"../etc", "..%2Fetc"},
  };
  for (const Case& c : cases) EXPECT_EQ(ek::percentEncode(c.in), c.out) << c.in;
}

TEST(FormEncode, JoinsFieldsInOrderWithPercentEncoding) {
  struct Case {
    std::vector<ek::FormField> fields;
    std::string out;
  };
  // Names and values are escaped alike, so a bare = or & in the output is always a separator; an
  // empty name or value keeps its =.
  const std::vector<Case> cases = {
      {{}, ""},
      {{{"command", "updateGuestLogin"}}, "command=updateGuestLogin"},
      {{{"command", "setPlayerProfile"}, {"name", "Ghost 7"}, {"id", "0"}, {"level", "500"}},
       "command=setPlayerProfile&name=Ghost%207&id=0&level=500"},
      {{{"z", "1"}, {"a", "2"}}, "z=1&a=2"},
      {{{"name", ""}, {"", "v"}}, "name=&=v"},
      {{{"name", "a=b&c=d"}}, "name=a%3Db%26c%3Dd"},
      {{{"na me", "x+y"}}, "na%20me=x%2By"},
  };
  for (const Case& c : cases) EXPECT_EQ(ek::formEncode(c.fields), c.out) << c.out;
}

}  // namespace
