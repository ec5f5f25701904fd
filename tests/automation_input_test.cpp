// The automation interface's border: every line that is not a good command, blank ones
// included, gets exactly one error reply, and a value the store cannot hold as given (an
// integer outside 32 bits, a key or text over the size limits) is refused with nothing stored.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/automation.hpp"
#include "apps/common/game.hpp"
#include "engine/prefs.hpp"

using nlohmann::json;
using ::testing::HasSubstr;

namespace {

// The client is declared before the automation because members are built in declaration order and
// destroyed in reverse: the automation takes a reference to the client and has to go first.
struct Harness {
  std::unique_ptr<ek::Client> client = emberkin::makeTestClient(3);
  emberkin::Automation automation{*client};

  json send(const json& cmd) { return json::parse(automation.handle(cmd.dump())); }
  ek::Prefs& prefs() { return client->ctx().prefs(); }
};

// Parsing throws on a line that is not JSON, so stray output or a blank line between replies fails
// the test instead of being skipped. The newline that ends the last reply adds no extra entry.
std::vector<json> replyLines(const std::string& out) {
  std::vector<json> replies;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) replies.push_back(json::parse(line));
  return replies;
}

TEST(AutomationInput, EveryBadLineGetsOneErrorReplyInOrder) {
  struct Case {
    std::string line;
    const char* error;
  };
  // Replies carry no line number, so they are matched to these cases by position alone. The order
  // here is the order in which the lines are sent.
  const std::vector<Case> cases = {
      {"", "empty line"},
      {"   ", "empty line"},
      {"\t \t", "empty line"},
      {"\r", "empty line"},  // a blank line from a tool that ends lines with CR LF
      {"not json", "not a JSON line"},
      {"{\"cmd\":\"prefs\"", "not a JSON line"},
      {"[1,2]", "a command is a JSON object"},
      {"{}", "missing \"cmd\""},
      {"{\"cmd\":7}", "missing \"cmd\""},
      {"{\"cmd\":\"fly\"}", "unknown command \"fly\""},
  };
  Harness h;
  std::string input;
  for (const Case& c : cases) input += c.line + "\n";
  // Two good commands follow the bad lines, then a blank line after quit. That last line must get
  // no reply, because the run has stopped: 10 cases plus prefs and quit make 12 replies, and a
  // 13th would mean reading went on past quit.
  input += "{\"cmd\":\"prefs\"}\n{\"cmd\":\"quit\"}\n\n";
  std::istringstream in(input);
  std::ostringstream out;
  h.automation.run(in, out);

  const std::vector<json> replies = replyLines(out.str());
  // This has to stop the test on a wrong count, since the loop below indexes the replies by case
  // and would read past the end of a short list.
  ASSERT_EQ(replies.size(), cases.size() + 2) << out.str();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("line: '" + cases[i].line + "'");
    EXPECT_EQ(replies[i]["ok"], false);
    EXPECT_THAT(replies[i]["error"].get<std::string>(), HasSubstr(cases[i].error));
  }
  EXPECT_EQ(replies[cases.size()]["ok"], true) << "a good line after bad ones is still answered";
  EXPECT_EQ(replies[cases.size() + 1]["ok"], true);
}

TEST(AutomationInput, SetprefTakesExactlyTheThirtyTwoBitIntegers) {
  struct Case {
    const char* value;  // as the JSON text of the line
    bool stored;
    const char* error;
  };
  // The values are kept as text so that the parser sees the digits as written. 2^64 fits no 64-bit
  // integer and is read as a floating-point number, as 1e3 is although it is whole, so both get
  // the type error and not the range error.
  const Case cases[] = {
      {"0", true, ""},
      {"-1", true, ""},
      {"2147483647", true, ""},
      {"-2147483648", true, ""},
      {"2147483648", false, "outside the 32-bit"},
      {"-2147483649", false, "outside the 32-bit"},
      {"9223372036854775807", false, "outside the 32-bit"},
      {"-9223372036854775808", false, "outside the 32-bit"},
      {"9223372036854775808", false, "outside the 32-bit"},     // 2^63
      {"18446744073709551615", false, "outside the 32-bit"},    // 2^64 - 1
      {"18446744073709551616", false, "a text or an integer"},  // read as a fraction
      {"4294967295", false, "outside the 32-bit"},
      {"1.5", false, "a text or an integer"},
      {"1e3", false, "a text or an integer"},
      {"true", false, "a text or an integer"},
      {"null", false, "a text or an integer"},
      {"[3]", false, "a text or an integer"},
  };
  Harness h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The known value is put back before each case. Otherwise a value stored by an earlier case
    // could hide a refusal that still changed the store.
    h.prefs().setInt("Wins", 12345);
    const json reply = json::parse(h.automation.handle(
        std::string(R"({"cmd":"setpref","key":"Wins","value":)") + c.value + "}"));
    EXPECT_EQ(reply["ok"], c.stored) << reply.dump();
    if (c.stored) {
      // The comparison is made in 64 bits, so a value cut down on its way into the store would not
      // match.
      EXPECT_EQ(h.prefs().getInt("Wins"), json::parse(c.value).get<int64_t>());
    } else {
      EXPECT_THAT(reply.value("error", ""), HasSubstr(c.error));
      EXPECT_EQ(h.prefs().getInt("Wins"), 12345) << "a refused value leaves the stored one";
    }
  }
}

TEST(AutomationInput, SetprefRefusesKeysAndTextsOverTheStoreLimits) {
  struct Case {
    const char* name;
    std::string key;
    json value;
    const char* error;
  };
  // The same overlong key is tried with a text and with an integer, because the key limit has to
  // hold for both kinds of value. The third case has a short key, so its error must come from the
  // text.
  const Case cases[] = {
      {"a long key with a text", std::string(ek::kMaxPrefKeyBytes + 1, 'k'), "x", "key"},
      {"a long key with an integer", std::string(ek::kMaxPrefKeyBytes + 1, 'k'), 5, "key"},
      {"a text one byte too long", "playername", std::string(ek::kMaxPrefTextBytes + 1, 'v'),
       "value"},
  };
  Harness h;
  h.prefs().setString("playername", "Ghost4821");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const json reply = h.send({{"cmd", "setpref"}, {"key", c.key}, {"value", c.value}});
    EXPECT_EQ(reply["ok"], false);
    EXPECT_THAT(reply.value("error", ""), HasSubstr(c.error));
    EXPECT_THAT(reply.value("error", ""), HasSubstr("at most"));
  }
  EXPECT_EQ(h.prefs().getString("playername"), "Ghost4821");
  // One entry means that no overlong key was stored, not even in a shortened form.
  EXPECT_EQ(h.prefs().entries().size(), 1u);
  // The limit is inclusive: a text of exactly kMaxPrefTextBytes passes where one byte more was
  // refused above.
  EXPECT_EQ(h.send({{"cmd", "setpref"},
                    {"key", "playername"},
                    {"value", std::string(ek::kMaxPrefTextBytes, 'v')}})["ok"],
            true)
      << "a text at the limit is stored";
}

}  // namespace
