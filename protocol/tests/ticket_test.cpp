// Players' tickets: what is signed is what is read back; any change, another key or a past
// expiry is refused with the reason.
#include <gtest/gtest.h>

#include "protocol/ticket.hpp"

namespace {

using namespace ek::proto;

// A fixed time keeps the tests independent of the clock; verifyTicket takes the current time as an
// argument.
constexpr int64_t kNow = 1'800'000'000;

TEST(Ticket, WhatIsSignedIsWhatIsRead) {
  const TicketKeys keys = makeTicketKeys();
  EXPECT_TRUE(isTicketPublicKey(keys.publicKey));
  // Quotes and spaces in the name must come back unchanged, since the payload reserves only the
  // line break.
  const std::string text = signTicket({"42", "Ann \"the\" Bold", kNow + 60}, keys.secretKey);
  const TicketCheck c = verifyTicket(text, keys.publicKey, kNow);
  ASSERT_TRUE(c.ticket) << c.error;
  EXPECT_EQ(c.ticket->playerId, "42");
  EXPECT_EQ(c.ticket->name, "Ann \"the\" Bold");
  EXPECT_EQ(c.ticket->expiresAt, kNow + 60);
}

TEST(Ticket, AChangedForeignOrExpiredTicketIsRefused) {
  const TicketKeys keys = makeTicketKeys(), other = makeTicketKeys();
  const std::string good = signTicket({"42", "Ann", kNow + 60}, keys.secretKey);
  // A well-formed ticket, signed correctly but with a key that does not belong to the public key
  // it is checked against.
  const std::string forged = signTicket({"7", "Mallory", kNow + 60}, other.secretKey);
  // The payload of another ticket under this one's signature.
  const std::string spliced =
      forged.substr(0, forged.rfind('.')) + good.substr(good.rfind('.'));
  std::string flipped = good;
  // Index 5 lies in the payload, behind the three characters of "v1.". Choosing between 'A' and
  // 'B' makes sure that the character really changes.
  flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string text, key;
    int64_t now;
    const char* error;
  };
  // The expired case checks at exactly kNow + 60, the expiry itself, so a ticket is already
  // refused in that second.
  const std::vector<Case> cases = {
      {"signed by another key", forged, keys.publicKey, kNow, "signature"},
      {"another payload", spliced, keys.publicKey, kNow, "signature"},
      {"a changed byte", flipped, keys.publicKey, kNow, ""},
      {"expired", good, keys.publicKey, kNow + 60, "expired"},
      {"not a ticket", "hello", keys.publicKey, kNow, "not a ticket"},
      {"no signature", good.substr(0, good.rfind('.')), keys.publicKey, kNow, "not a ticket"},
      {"a bad key", good, "short", kNow, "public key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TicketCheck r = verifyTicket(c.text, c.key, c.now);
    EXPECT_FALSE(r.ticket);
    // Only a part of the reason is compared. The empty text of the changed-byte case is found in
    // every string, so that case accepts any reason.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  EXPECT_THROW(signTicket({"1", "two\nlines", kNow}, keys.secretKey), std::invalid_argument);
  // A public key decodes to fewer bytes than a secret key, so signTicket refuses it by its length.
  EXPECT_THROW(signTicket({"1", "x", kNow}, keys.publicKey), std::invalid_argument);
}

}  // namespace
