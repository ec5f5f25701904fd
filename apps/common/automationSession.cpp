/*
 * Runs automation commands against a client it owns, and handles "restore" itself because that
 * command replaces the client, the recorder and the command set together. Other lines go to the
 * current Automation, and wireUp binds a new one after each swap.
 */
#include "apps/common/automationSession.hpp"

#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "apps/common/automation.hpp"
#include "apps/common/replay.hpp"
#include "apps/common/snapshot.hpp"
#include "apps/common/stateCommand.hpp"
#include "engine/client.hpp"

namespace emberkin {

using Json = nlohmann::json;

AutomationSession::AutomationSession(std::unique_ptr<ek::Client> client,
                                     std::unique_ptr<ReplayRecorder> recorder,
                                     std::string assetsDir, Wire wire)
    : client_(std::move(client)), recorder_(std::move(recorder)),
      assetsDir_(std::move(assetsDir)), wire_(std::move(wire)) {
  wireUp();
}

AutomationSession::~AutomationSession() {
  // The automation holds a plain reference to the client, so it goes first.
  automation_.reset();
  recorder_.reset();  // it watches the client
  client_.reset();
}

void AutomationSession::wireUp() {
  // A new Automation starts with default settings: a frameStep or afterFrame put on the old one is
  // lost unless wire_ sets it again.
  automation_ = std::make_unique<Automation>(*client_);
  if (wire_) wire_(*automation_, *client_);
  addSnapshotCommand(*automation_, *client_, *recorder_);
  recorder_->watch(*automation_);
}

std::string AutomationSession::handle(const std::string& line) {
  Json cmd = Json::parse(line, nullptr, false);
  // Malformed lines also go to the automation, which words the error.
  if (!cmd.is_object() || cmd.value("cmd", Json()) != "restore") return automation_->handle(line);
  Json reply;
  try {
    if (!cmd.contains("snapshot") || !cmd["snapshot"].is_object())
      throw ReplayError("missing \"snapshot\" (the object a snapshot command gave)");
    // Built beside the running match, which stays as it was when the snapshot is refused.
    RestoredMatch restored = restoreSnapshot(cmd["snapshot"], assetsDir_);
    // References got earlier from automation(), recorder() or client() end with this swap. The old
    // recorder is replaced while its client still exists.
    automation_.reset();
    recorder_ = std::move(restored.recorder);
    client_ = std::move(restored.client);
    wireUp();
    reply = Json{{"ok", true}, {"state", matchState(client_->scene())}};
  } catch (const std::exception& e) {
    reply = Json{{"ok", false}, {"error", std::string("restore: ") + e.what()}};
  }
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AutomationSession::run(std::istream& in, std::ostream& out) {
  std::string line;
  // automation_ is read afresh each round, since a restore may have replaced it.
  while (!automation_->quitRequested() && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out << handle(line) << '\n';
    out.flush();
  }
}

}  // namespace emberkin
