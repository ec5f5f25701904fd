// The server's rules on their own: which names are refused, whose X-Forwarded-For is believed,
// how the waits after wrong passwords grow, and the pictures' encoding.
#include <gtest/gtest.h>
#include <zlib.h>

#include "servers/profile/client_address.hpp"
#include "servers/profile/picture.hpp"
#include "servers/profile/player.hpp"
#include "servers/profile/signin_throttle.hpp"

namespace emberkin::server {
namespace {

TEST(ProfileNames, HiddenAndDirectionCharactersAreRefusedOthersKept) {
  const std::string hidden = "name holds an invisible or text-direction character";
  struct Case {
    std::string name;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"Wren", ""},
      {"Zoë", ""},
      {"Ночь", ""},
      {"سارة", ""},       // right-to-left letters are fine: only the controls are not
      {"מיכל 2", ""},
      {"火の鳥", ""},
      {"\u202Edrow", hidden},   // right-to-left override
      {"a\u202Ab", hidden},     // left-to-right embedding
      {"a\u2067b", hidden},     // right-to-left isolate
      {"a\u2069", hidden},      // pop directional isolate
      {"a\u200Fb", hidden},     // right-to-left mark
      {"a\u061Cb", hidden},     // Arabic letter mark
      {"a\u200Bb", hidden},     // zero-width space
      {"\uFEFFa", hidden},      // byte order mark
      {"a\u2028b", hidden},     // line separator
      {"a\u00ADb", hidden},     // soft hyphen
      {"a\x1b[31mb", "name is not printable UTF-8"},
      {"a\u0085b", "name is not printable UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nameProblem(c.name, NameRules{}), c.problem);
  }
}

TEST(ProfileTrustedProxies, OnlyListedProxiesNameTheClient) {
  const TrustedProxies proxies("10.0.0.7, 192.168.0.0/16,fd00::/8 ::1");
  struct Case {
    std::string peer, forwarded, client;
  };
  const std::vector<Case> cases = {
      {"10.0.0.7", "203.0.113.5", "203.0.113.5"},
      {"10.0.0.8", "203.0.113.5", "10.0.0.8"},               // not a listed proxy
      {"192.168.44.2", "203.0.113.5", "203.0.113.5"},         // inside the network
      {"192.169.0.1", "203.0.113.5", "192.169.0.1"},          // just outside it
      {"10.0.0.7", "1.2.3.4, 203.0.113.5", "203.0.113.5"},    // the left one is the player's word
      {"10.0.0.7", "203.0.113.5, 192.168.1.1", "203.0.113.5"},  // past a second trusted hop
      {"10.0.0.7", "192.168.1.1", "10.0.0.7"},                // nothing but proxies
      {"10.0.0.7", "", "10.0.0.7"},
      {"10.0.0.7", "not-an-address", "10.0.0.7"},
      {"fd12::3", "2001:db8::9", "2001:db8::9"},
      {"::1", "203.0.113.5", "203.0.113.5"},
      {"fe80::1", "203.0.113.5", "fe80::1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.peer + " / " + c.forwarded);
    EXPECT_EQ(proxies.clientOf(c.peer, c.forwarded), c.client);
  }
  EXPECT_EQ(TrustedProxies().clientOf("10.0.0.7", "203.0.113.5"), "10.0.0.7");
  for (const char* bad : {"10.0.0.0/33", "example.org", "10.0.0.1/x", "::/129"})
    EXPECT_THROW(TrustedProxies{bad}, std::invalid_argument) << bad;
  EXPECT_TRUE(TrustedProxies("0.0.0.0/0").trusts("8.8.8.8"));
}

TEST(ProfileSignInThrottle, WaitsDoubleAfterTheFreeTriesUpToTheCeiling) {
  using namespace std::chrono;
  SignInThrottle throttle({3, seconds(1), seconds(60)});
  auto now = SignInThrottle::Clock::time_point{} + hours(1);
  std::vector<int64_t> waits;
  for (int i = 0; i < 10; ++i) {
    throttle.failed("vault", now);
    waits.push_back(throttle.waitFor("vault", now).count());
    now += throttle.waitFor("vault", now);  // the guesser waits exactly as told
  }
  EXPECT_EQ(waits, (std::vector<int64_t>{0, 0, 0, 1, 2, 4, 8, 16, 32, 60}));
  EXPECT_EQ(throttle.waitFor("other", now).count(), 0);
  throttle.failed("vault", now);
  EXPECT_EQ(throttle.waitFor("vault", now + seconds(59)).count(), 1);
  EXPECT_EQ(throttle.waitFor("vault", now + seconds(60)).count(), 0);
  throttle.succeeded("vault");
  throttle.failed("vault", now);
  EXPECT_EQ(throttle.waitFor("vault", now).count(), 0);
}

// The pixel rows of a PNG of one IDAT chunk, inflated; "" when it is not one.
std::string inflatedRows(const std::string& png, size_t expected) {
  const size_t at = png.find("IDAT");
  if (at == std::string::npos || at < 4) return "";
  const auto* p = reinterpret_cast<const unsigned char*>(png.data() + at - 4);
  const size_t length = (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | p[3];
  std::string out(expected, '\0');
  uLongf n = expected;
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &n,
                 reinterpret_cast<const Bytef*>(png.data() + at + 4), length) != Z_OK)
    return "";
  out.resize(n);
  return out;
}

TEST(ProfilePictures, AreDeflatedSmallAndDecodeToEveryPixel) {
  for (int size : {80, 512}) {
    SCOPED_TRACE(size);
    const std::string png = pictureOf("1234567890123456", size);
    // Uncompressed they were 19 KB and 787 KB.
    EXPECT_LT(png.size(), size == 80 ? 1024u : 8192u);
    const size_t rows = static_cast<size_t>(size) * (3 * size + 1);
    const std::string raw = inflatedRows(png, rows);
    ASSERT_EQ(raw.size(), rows);
    // The chunk's checksum covers its type and data.
    const size_t at = png.find("IDAT");
    const auto* p = reinterpret_cast<const unsigned char*>(png.data() + at - 4);
    const size_t length = (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | p[3];
    const auto* c = p + 8 + length;
    const uint32_t stored = (uint32_t{c[0]} << 24) | (uint32_t{c[1]} << 16) | (uint32_t{c[2]} << 8) | c[3];
    EXPECT_EQ(stored, crc32(0, reinterpret_cast<const Bytef*>(png.data() + at), length + 4));
  }
  EXPECT_EQ(pictureOf("a", 80), pictureOf("a", 80));
  EXPECT_NE(pictureOf("a", 80), pictureOf("b", 80));
}

}  // namespace
}  // namespace emberkin::server
