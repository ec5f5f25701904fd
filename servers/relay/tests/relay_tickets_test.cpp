// A relay with the profile server's ticket key names each player by the ticket it presents in
// Hello: no ticket, a forged or an expired one is refused, and "writeInfo" carries the ticket's
// name whatever the client puts there.
#include <gtest/gtest.h>

#include <chrono>

#include "protocol/ticket.hpp"
#include "servers/relay/tests/relay_harness.hpp"

namespace {

using namespace relaytest;
using namespace std::chrono_literals;

// Whole seconds of wall-clock time, the unit in which the tickets below state their expiry.
int64_t unixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Skips every frame that is not a fatal error. When no further frame comes it returns an empty
// string, which then fails the caller's search for the reason.
std::string fatalOf(Client& c) {
  for (;;) {
    auto m = c.next();
    if (!m) return "";
    if (auto* e = std::get_if<proto::Error>(&*m); e && e->fatal) return e->reason;
  }
}

TEST(RelayTickets, APlayerWithoutAGoodTicketIsRefused) {
  // The relay is given only the first public key, so a ticket signed with the other pair is well
  // formed but does not verify.
  const auto keys = proto::makeTicketKeys(), other = proto::makeTicketKeys();
  RelayProcess relay({"--ticket-public-key", keys.publicKey});
  struct Case {
    const char* what;
    std::string ticket;
    const char* error;
  };
  // Each ticket is wrong in one way only: the forged one has 600 seconds left to run, and the
  // expired one, a second past its time, is signed with the right key.
  const std::vector<Case> cases = {
      {"no ticket", "", "not a ticket"},
      {"signed by another key", proto::signTicket({"1", "Eve", unixNow() + 600}, other.secretKey),
       "signature"},
      {"expired", proto::signTicket({"1", "Eve", unixNow() - 1}, keys.secretKey), "expired"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client client(relay.port());
    client.send(proto::Hello{"1.0", "Eve", c.ticket});
    const std::string reason = fatalOf(client);
    EXPECT_NE(reason.find("a valid ticket is needed"), std::string::npos) << reason;
    EXPECT_NE(reason.find(c.error), std::string::npos) << reason;
  }
  EXPECT_TRUE(relay.logHas("\"reason\":\"ticket\""));
}

TEST(RelayTickets, PlayersAreNamedByTheirTickets) {
  const auto keys = proto::makeTicketKeys();
  RelayProcess relay({"--ticket-public-key", keys.publicKey});
  // name goes into the signed ticket and claims into Hello, so a test can make the two disagree.
  auto ticketed = [&](const std::string& id, const std::string& name, const std::string& claims) {
    auto c = std::make_unique<Client>(relay.port());
    c->send(proto::Hello{"1.0", claims, proto::signTicket({id, name, unixNow() + 600}, keys.secretKey)});
    c->id = c->expect<proto::LobbyJoined>().clientId;
    return c;
  };
  auto ann = ticketed("17", "Ann", "Mallory");
  auto bob = ticketed("18", "Bob", "Bob");
  ann->join("r");
  const auto joined = bob->join("r");
  ASSERT_EQ(joined.players.size(), 2u);
  // Ann said "Mallory" in Hello, but the others in the room see the ticket's name.
  EXPECT_EQ(joined.players[0].name, "Ann");
  ann->send(proto::Call{"writeInfo", {std::string("Mallory"), std::string("0"), true}, true});
  const auto info = bob->expect<proto::CallNotice>();
  // Only the first argument of writeInfo is replaced, "Mallory" by "Ann"; the "0" after it passes
  // as sent.
  EXPECT_EQ(std::get<std::string>(info.args.at(0)), "Ann");
  EXPECT_EQ(std::get<std::string>(info.args.at(1)), "0");
  // Other calls pass as sent.
  ann->send(proto::Call{"doBasicDmgMove", {int32_t{1}, int32_t{2}, true}, true});
  EXPECT_EQ(std::get<int32_t>(bob->expect<proto::CallNotice>().args.at(0)), 1);
}

}  // namespace
