#pragma once
// Snapshots of a running match: the whole match as JSON, the parts no player sees included
// (each draw pile in its order, the random source, the clock), and a match rebuilt from one.
// A snapshot holds the run's replay so far; restoring plays that replay again from the seed on a
// client of its own (replays are exact), so the rebuilt match goes on exactly as the original
// would for the same input. The hidden parts are written beside it so that a tool can read them,
// and they are compared on restore: a snapshot whose replay does not rebuild them is refused.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace ek {
class Client;
}

namespace emberkin {

class Automation;
class ReplayRecorder;

/// What no player sees: {"clock": seconds, "frame": frames run, "random": the next four draws of
/// the random source (as hex), "decks": {"A"/"B": {"cursor", "cards": names in draw order}}},
/// and both hands face up in "board" (the `state` of the all-seeing viewer).
nlohmann::json hiddenState(ek::Client& client);

/// The snapshot of the run `recorder` records on `client`:
/// {"format":"emberkin-snapshot","state": the board as this client shows it,"hidden":...,
///  "replay": the replay so far}.
nlohmann::json takeSnapshot(const ReplayRecorder& recorder, ek::Client& client);

/// A match rebuilt from a snapshot, with a recorder that goes on recording it.
struct RestoredMatch {
  std::unique_ptr<ek::Client> client;
  std::unique_ptr<ReplayRecorder> recorder;
  RestoredMatch();
  RestoredMatch(RestoredMatch&&) noexcept;
  RestoredMatch& operator=(RestoredMatch&&) noexcept;
  ~RestoredMatch();
};

/// Rebuilds the match of `snapshot` with the catalogue in `assetsDir` ("" = the game's own).
/// Throws ReplayError when it is not a snapshot, its replay cannot play, or the rebuilt match's
/// hidden parts differ from the snapshot's.
RestoredMatch restoreSnapshot(const nlohmann::json& snapshot, const std::string& assetsDir = {});

/// A copy of the running match for a search to play on: the same as restoring its snapshot.
RestoredMatch copyMatch(const ReplayRecorder& recorder, ek::Client& client,
                        const std::string& assetsDir = {});

/// Adds {"cmd":"snapshot"} to `automation`, answering {"snapshot": takeSnapshot(...)}; the
/// recorder must outlive the command.
void addSnapshotCommand(Automation& automation, ek::Client& client, const ReplayRecorder& recorder);

}  // namespace emberkin
