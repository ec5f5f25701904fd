// The consistency check of a human match: both clients count each side's cards (battlefield
// plus hand) on their own board, exchange the counts and compare; boards that drifted apart
// end the connection.
#include <string>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/sequence.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/remoteCalls.hpp"

namespace emberkin {

namespace {
// compareSyncs waits the first before counting, and the second between sending its counts and
// asking for the comparison.
constexpr double kCountAfterSeconds = 5.0, kCompareAfterSeconds = 1.0;
}  // namespace

void countDown::registerSyncCalls() {
  // The stored callback keeps its own copy of fn, because the parameter is gone once this helper
  // returns.
  auto on = [this](std::string_view name, std::function<void(const calls::CallArgs&)> fn) {
    scene().onRemoteCall(std::string(name), *this,
                         [fn](const ek::RemoteCall& c) { fn(calls::CallArgs(c)); });
  };
  using A = const calls::CallArgs&;
  on(calls::syncCheckA, [this](A a) { syncCheckA(a.integer(0), a.integer(1)); });
  on(calls::syncCheckB, [this](A a) { syncCheckB(a.integer(0), a.integer(1)); });
  on(calls::checkSync, [this](A) { checkSync(); });
}

// Inactive holders are counted as well. A missing one throws, since a count of 0 would pass for an
// empty holder and falsify the total.
int countDown::occupiedSlotsOf(std::string_view holder) const {
  const ek::GameObject* h = scene().findIncludingInactive(std::string(holder));
  if (!h) throw ek::MissingObject("no holder '" + std::string(holder) + "' to count");
  return getNumberofCards(*h);
}

void countDown::syncCheck() { startSequence(compareSyncs(), "compareSyncs"); }

// Each client sends the pair for its own side: the cards in its own holders, then those in the
// remote ones. The second wait gives the other client's pair time to arrive, as checkSync compares
// whatever the four fields hold when it runs.
ek::Task countDown::compareSyncs() {
  co_await ek::wait(kCountAfterSeconds);
  ek::RoomService& room = ctx().room();
  if (isMaster()) {
    const int32_t a = occupiedSlotsOf(names::battlefieldA) + occupiedSlotsOf(names::handA);
    const int32_t b =
        occupiedSlotsOf(names::battlefieldRemoteA) + occupiedSlotsOf(names::handRemoteA);
    room.rpc(std::string(calls::syncCheckA), {a, b}, true);
  } else {
    const int field = occupiedSlotsOf(names::battlefieldB), hand = occupiedSlotsOf(names::handB);
    log().info("!!!! sfs " + std::to_string(field) + std::to_string(hand));
    const int32_t a = field + hand;
    const int32_t b =
        occupiedSlotsOf(names::battlefieldRemoteB) + occupiedSlotsOf(names::handRemoteB);
    room.rpc(std::string(calls::syncCheckB), {a, b}, true);
  }
  co_await ek::wait(kCompareAfterSeconds);
  room.rpc(std::string(calls::checkSync), {}, false);
}

void countDown::syncCheckA(int32_t A, int32_t B) {
  playerACardCount = A;
  playerARemoteCardCount = B;
}

void countDown::syncCheckB(int32_t A, int32_t B) {
  playerBCardCount = A;
  playerBRemoteCardCount = B;
}

// Each side's own count must equal what the other client shows for it. If A sends 7, 5 and B sends
// 5, 7, both pairs match; if B sends 5, 6, then 7 differs from 6 and the room is left. Field and
// hand are already summed, so moving a card between them changes nothing here.
void countDown::checkSync() {
  if (playerACardCount == playerBRemoteCardCount && playerBCardCount == playerARemoteCardCount) {
    log().info("Synced");
    return;
  }
  log().info("Didnt sync : Acard " + std::to_string(playerACardCount) + " = " +
             std::to_string(playerBRemoteCardCount) + " Bcard " +
             std::to_string(playerARemoteCardCount) + " = " + std::to_string(playerBCardCount));
  // Not a leaving on purpose: this client loses the room, the other sees its opponent leave.
  ctx().room().disconnect();
}

}  // namespace emberkin
