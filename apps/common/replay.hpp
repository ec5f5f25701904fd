#pragma once
// Replays: a run of the game saved as what it started from (the seed, the start options, the
// stored preferences and the catalogue's fingerprint) and what it was given from outside while
// it ran (every frame's length, every press, move, release and key, the automation commands
// that change the board or the store, and the replies of the web), and played again exactly.
// The moves a player or a program makes inside the game (the autopilot) are not stored: they
// follow from the seed. A saved run ends with how it ended (the board, the winner and a
// fingerprint of the log), so a replay can tell whether it reached the same place.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/common/options.hpp"

namespace ek {
class Client;
class ScriptedWebService;
}  // namespace ek

namespace emberkin {

class Automation;
class RecordingRoom;
class ReplayRoom;

/// A replay file that cannot be played: damaged, of another version or another catalogue.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A text's fingerprint: 16 hex digits of FNV-1a (a fingerprint, not a secret).
std::string fingerprintOf(std::string_view text);

/// The fingerprint of the card texts a run reads (AllCards and the two tutorial decks) in the
/// assets folder `assetsDir` ("" = the game's own).
std::string catalogueFingerprint(const std::string& assetsDir);

/// Records one run of `client`.
class ReplayRecorder {
 public:
  /// Takes what the run starts from; call before the client loads its first scene. `seed` is
  /// the seed the client's random source was given; `player`, who plays side A beside the
  /// options' autopilot ("random" or "bot" for the simulator's players; "" or "autopilot": none).
  ReplayRecorder(ek::Client& client, const Options& options, uint64_t seed,
                 const std::string& player = "");
  /// Goes on recording a run rebuilt from `sofar` (a snapshot's replay, played to its end on
  /// `client`): what comes next is added to what the run had been given, so that the whole is
  /// again one replay from the seed. Records at once (no start() needed); `logFrom` is where
  /// the rebuilt run's log began.
  ReplayRecorder(ek::Client& client, const struct Replay& sofar, size_t logFrom);
  ~ReplayRecorder();
  /// A text preference the run's starter stored after the scene's load and before the start
  /// options; the replay stores it at the same point.
  void afterLoad(const std::string& key, const std::string& text);
  /// Starts taking frames, input and web replies; call once the start options have applied.
  void start();
  /// Records an automation command that changes the run other than through input (setup,
  /// setpref, open); the replay runs it again at the same moment.
  void command(const nlohmann::json& cmd);
  /// Adds the automation's state-changing commands to the recording (see command()).
  void watch(Automation& automation);
  /// The whole replay, with the end of the run as it stands now.
  nlohmann::json toJson() const;
  /// Writes the replay to `path` (a temporary file renamed into place, so an old file is never
  /// left half written). Throws ReplayError with the reason.
  void save(const std::string& path) const;

 private:
  ek::Client& client_;
  nlohmann::json start_;
  std::vector<std::pair<double, uint64_t>> frames_;  // lengths, run-length coded
  uint64_t frameCount_ = 0;
  nlohmann::json input_ = nlohmann::json::array();
  nlohmann::json commands_ = nlohmann::json::array();
  nlohmann::json web_ = nlohmann::json::array();
  bool started_ = false;
  RecordingRoom* room_ = nullptr;
};

/// Writes the check of a replay for its contents as they are now: the recorder seals what it
/// saves; a tool that edits a replay on purpose seals it again.
void sealReplay(nlohmann::json& replay);

/// A replay read from a file and checked.
struct Replay {
  nlohmann::json start;  // seed, options, settings, device, prefs
  std::vector<std::pair<double, uint64_t>> frames;  // lengths, run-length coded
  uint64_t frameCount = 0;
  nlohmann::json input, web, end;
  nlohmann::json room;  // what the multiplayer service delivered; null for a run without one
};

/// Reads a replay. Throws ReplayError naming the reason: the file cannot be read, is not a
/// replay, is damaged (its check does not match its contents), is of another version, or was
/// made with another catalogue than the one in `assetsDir`.
Replay readReplay(const std::string& path, const std::string& assetsDir);
/// The same for a replay already parsed.
Replay checkReplay(const nlohmann::json& file, const std::string& assetsDir);

/// Plays a replay on a client of its own: memory preferences filled from the replay, a web
/// service that gives the recorded replies, the offline room and a device that opens nothing.
class ReplayPlayer {
 public:
  ReplayPlayer(Replay replay, const std::string& assetsDir);
  ~ReplayPlayer();
  ek::Client& client() { return *client_; }
  /// Runs the next recorded frame with what came before it; false when all have run. Throws
  /// ReplayError when an entry due now cannot be played.
  bool step();
  /// The length of the frame step() runs next (0 when none is left).
  double nextFrameSeconds() const;
  /// Runs every frame left.
  void runToEnd();
  /// What the replay started from, with "logFrom" where this run's log began.
  const nlohmann::json& start() const { return replay_.start; }
  /// Hands the client over (a snapshot rebuilt to go on with); the player is done with it.
  std::unique_ptr<ek::Client> releaseClient();
  /// How the replay ended beside how the recording did: {"same": bool, "differences": [...],
  /// "frames", "round", "winner", "ended", "state"}, where "state" is the board as the `state`
  /// command shows it.
  nlohmann::json verdict();

 private:
  void build(const std::string& assetsDir);
  bool playStep();
  void deliverUpTo(uint64_t frame);
  Replay replay_;
  std::unique_ptr<ek::Client> client_;
  ek::ScriptedWebService* web_ = nullptr;
  ReplayRoom* room_ = nullptr;
  std::unique_ptr<Automation> commands_;
  uint64_t frame_ = 0;
  size_t run_ = 0;         // the run of equal frames the next frame belongs to
  uint64_t inRun_ = 0;     // frames of that run already played
  size_t nextInput_ = 0, nextWeb_ = 0;
};

/// How a run stands at its end, as a replay records and compares it: the match state, and the
/// number of log lines from `logFrom` on with a fingerprint of their texts.
nlohmann::json runEnd(ek::Client& client, size_t logFrom);

}  // namespace emberkin
