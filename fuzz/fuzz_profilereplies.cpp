// Fuzz target for the profile server's replies as the game reads them: the stored profile, the
// random opponent and the leaderboard. Whatever a server sends, no handler crashes, a reply that
// cannot be read changes nothing stored, handler 2 never asks again more often than its bound,
// and the leaderboard shows at most five rows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/context.hpp"
#include "engine/prefs.hpp"
#include "profile/profileReplies.hpp"

namespace rep = emberkin::profilereplies;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return -1;
  const std::string reply(reinterpret_cast<const char*>(data), size);

  {
    ek::ClientContext ctx;
    ctx.prefs().setString("playername", "Ghost4821");
    ctx.prefs().setInt("Wins", 3);
    const std::vector<ek::PrefEntry> before = ctx.prefs().entries();
    int steps = 0;
    rep::ProfileScreen screen;
    screen.showLevel = [&](int32_t) { ++steps; };
    screen.showPlayerPanel = [&](const std::string&, const std::string&, int32_t,
                                 const std::string&) { ++steps; };
    screen.hideLoginDialog = [&] { ++steps; };
    screen.sendNewProfile = [&] { ++steps; };
    screen.startGame = [&] { ++steps; };
    const rep::ProfileOutcome outcome =
        rep::WcRespCallback(ctx, reply, "Ghost4821", "fb-7", screen);
    if (outcome == rep::ProfileOutcome::Unreadable) check(ctx.prefs().entries() == before);
  }

  {
    ek::ClientContext ctx;
    ctx.prefs().setString("fbid", "fb-7");
    int repeats = 0, asked = 0, given = 0;
    rep::RandomOpponentScreen screen;
    screen.askAgain = [&] { ++asked; };
    screen.giveRandomPlayer = [&](const std::string&, const std::string&) { ++given; };
    for (int i = 0; i <= rep::maxOwnProfileRepeats + 1; ++i)
      rep::WcRespRanCallback(ctx, reply, repeats, screen);
    check(repeats >= 0 && repeats <= rep::maxOwnProfileRepeats);
    check(asked <= rep::maxOwnProfileRepeats + 2);
  }

  {
    ek::ClientContext ctx;
    const std::vector<ek::PrefEntry> before = ctx.prefs().entries();
    auto rows = rep::LeaderbaordsResu(ctx, reply);
    if (rows) check(rows->size() <= 5);
    check(ctx.prefs().entries() == before);
  }
  return 0;
}
