/*
 * Saves a running match as JSON and brings it back by replaying it rather than by loading saved
 * fields. takeSnapshot sets the recorder's replay beside the visible board and the hidden parts;
 * restoreSnapshot plays that replay to its end on a new client, works out hiddenState again and
 * compares the two before a new recorder takes over. copyMatch takes the same path in memory, so a
 * copy meets the same checks. Restoring reads "format", "replay" and "hidden"; "state" is there
 * for readers.
 */
#include "apps/common/snapshot.hpp"

#include <cstdio>

#include "apps/common/automation.hpp"
#include "apps/common/replay.hpp"
#include "apps/common/stateCommand.hpp"
#include "cards/cardLine.hpp"
#include "engine/client.hpp"
#include "engine/random.hpp"
#include "match/NetworkManager1.hpp"
#include "match/cardSpawnManager1.hpp"
#include "match/matchNames.hpp"
#include "match/ruleTerms.hpp"

namespace emberkin {

using Json = nlohmann::json;

namespace {

constexpr const char* kFormat = "emberkin-snapshot";

std::string hex(uint64_t v) {
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(v));
  return out;
}

// A side's draw pile from its spawner: the card names from the draw cursor on, round the deck.
Json pileOf(const ek::GameObject* spawnerObject) {
  auto* spawner = spawnerObject ? spawnerObject->get<cardSpawnManager1>() : nullptr;
  if (!spawner) return nullptr;
  const std::vector<std::string> lines = splitLines(spawner->deckListStm);
  Json cards = Json::array();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[(static_cast<size_t>(std::max(0, spawner->maxCards)) + i) % lines.size()];
    // A line with no space is taken whole, as find then gives npos.
    cards.push_back(line.substr(0, line.find(' ')));
  }
  return Json{{"cursor", spawner->maxCards}, {"cards", cards}};
}

}  // namespace

Json hiddenState(ek::Client& client) {
  ek::ClientContext& ctx = client.ctx();
  ek::Random next = ctx.random;  // a copy: reading ahead changes nothing
  Json random = Json::array();
  for (int i = 0; i < 4; ++i) random.push_back(hex(next.next()));
  Json decks = nullptr;
  if (NetworkManager1* nm = terms::matchManager(client.scene())) {
    const bool master = terms::isMasterClient(ctx);
    decks = Json{{"A", pileOf(master ? nm->p1.get() : nm->p2_Remote.get())},
                 {"B", pileOf(master ? nm->p1_Remote.get() : nm->p2.get())}};
  }
  return Json{{"clock", ctx.clock.now()},
              {"frame", ctx.clock.frame()},
              {"random", random},
              {"decks", decks},
              {"board", matchState(client.scene(), kEverything)}};
}

Json takeSnapshot(const ReplayRecorder& recorder, ek::Client& client) {
  return Json{{"format", kFormat},
              {"state", matchState(client.scene())},
              {"hidden", hiddenState(client)},
              {"replay", recorder.toJson()}};
}

// These members are defined here because the header only declares Client and ReplayRecorder, and a
// unique_ptr needs the full type to delete what it owns.
RestoredMatch::RestoredMatch() = default;
RestoredMatch::RestoredMatch(RestoredMatch&&) noexcept = default;
RestoredMatch& RestoredMatch::operator=(RestoredMatch&& o) noexcept {
  // The old recorder watches the old client: it goes first.
  recorder = std::move(o.recorder);
  client = std::move(o.client);
  return *this;
}
RestoredMatch::~RestoredMatch() {
  recorder.reset();  // it watches the client
  client.reset();
}

RestoredMatch restoreSnapshot(const Json& snapshot, const std::string& assetsDir) {
  if (!snapshot.is_object() || snapshot.value("format", "") != kFormat || !snapshot.contains("replay"))
    throw ReplayError("not an emberkin snapshot");
  Replay replay = checkReplay(snapshot["replay"], assetsDir);
  if (!replay.room.is_null())
    throw ReplayError("a human match cannot be restored: its opponent is not in this process");
  ReplayPlayer player(replay, assetsDir);
  player.runToEnd();
  const size_t logFrom = player.start().value("logFrom", size_t{0});
  RestoredMatch out;
  out.client = player.releaseClient();
  const Json rebuilt = hiddenState(*out.client);
  // The comparison is exact, clock and frame included; a snapshot without "hidden" skips it.
  if (snapshot.contains("hidden") && snapshot["hidden"] != rebuilt)
    throw ReplayError("the snapshot's replay does not rebuild its hidden parts (edited?)");
  // The recorder is tied to the client object on the heap, so moving a RestoredMatch moves the
  // pointers and leaves that object where it is.
  out.recorder = std::make_unique<ReplayRecorder>(*out.client, replay, logFrom);
  return out;
}

RestoredMatch copyMatch(const ReplayRecorder& recorder, ek::Client& client,
                        const std::string& assetsDir) {
  Json snapshot{{"format", kFormat}, {"replay", recorder.toJson()}};
  snapshot["hidden"] = hiddenState(client);
  return restoreSnapshot(snapshot, assetsDir);
}

void addSnapshotCommand(Automation& automation, ek::Client& client, const ReplayRecorder& recorder) {
  automation.add("snapshot", [&client, &recorder](const Json&) {
    return Json{{"snapshot", takeSnapshot(recorder, client)}};
  });
}

}  // namespace emberkin
