#pragma once
// A headless automation run whose match can be replaced by a snapshot: {"cmd":"restore",
// "snapshot":S} rebuilds the match of S and the commands go on with it. The commands are bound
// to one client, so a restore wires a fresh set of them to the rebuilt one.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace ek {
class Client;
}

namespace emberkin {

class Automation;
class ReplayRecorder;

class AutomationSession {
 public:
  /// Adds the game's commands to an automation of `client` (state, moves, setup, ...).
  using Wire = std::function<void(Automation&, ek::Client&)>;
  /// `recorder` records the run of `client` (started); snapshots are taken from it.
  AutomationSession(std::unique_ptr<ek::Client> client, std::unique_ptr<ReplayRecorder> recorder,
                    std::string assetsDir, Wire wire);
  ~AutomationSession();

  /// Handles one command line as Automation::handle does, "restore" included.
  std::string handle(const std::string& line);
  /// Reads commands until "quit" or the end of input.
  void run(std::istream& in, std::ostream& out);

  ek::Client& client() { return *client_; }
  ReplayRecorder& recorder() { return *recorder_; }
  Automation& automation() { return *automation_; }

 private:
  void wireUp();
  std::unique_ptr<ek::Client> client_;
  std::unique_ptr<ReplayRecorder> recorder_;
  std::unique_ptr<Automation> automation_;
  std::string assetsDir_;
  Wire wire_;
};

}  // namespace emberkin
