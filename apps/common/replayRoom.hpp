#pragma once
// The multiplayer service of a recorded run and of its replay. The recording room stands in
// front of the real one and writes down what the run could not work out by itself: every call
// and event that arrived from the service, with the frame that took it, and the room's state
// after each of them and after each operation the game asked for. The replay room plays that
// back: it hands the recorded arrivals over at the same frames, answers every question about the
// room as the real one answered at that point, runs the sender's own copy of a call at once as
// every room does, and sends nothing anywhere.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/room.hpp"

namespace emberkin {

/// The room's state as the game can ask for it, as JSON.
nlohmann::json roomState(const ek::RoomService& room);

class RecordingRoom final : public ek::RoomService, private ek::RoomReceiver {
 public:
  explicit RecordingRoom(std::unique_ptr<ek::RoomService> inner);
  ~RecordingRoom() override;

  /// Numbers the arrivals from now on by `frame` (1 for the first recorded frame, and so on);
  /// arrivals before are numbered 0, and operations are written down from the start.
  void record(std::function<uint64_t()> frame);
  /// What was written down: {"ops": [[name, state], ...], "arrivals": [[frame, ARRIVAL, state]]}
  /// where ARRIVAL is ["call", method, args] or ["event", kind, detail].
  nlohmann::json journal() const;

  void setOfflineMode(bool on) override;
  bool offlineMode() const override { return inner_->offlineMode(); }
  bool connected() const override { return inner_->connected(); }
  bool inRoom() const override { return inner_->inRoom(); }
  bool isMasterClient() const override { return inner_->isMasterClient(); }
  int playerCount() const override { return inner_->playerCount(); }
  std::string roomName() const override { return inner_->roomName(); }
  int listedRoomCount() const override { return inner_->listedRoomCount(); }
  std::string olderOpenRoom() const override { return inner_->olderOpenRoom(); }
  void refreshRoomList() override;
  void connect(const std::string& gameVersion) override;
  void joinRandomRoom() override;
  void createRoom(const std::string& name, int maxPlayers) override;
  void joinOrCreateRoom(const std::string& name, int maxPlayers) override;
  void leaveRoom() override;
  void disconnect() override;
  void rpc(const std::string& method, std::vector<ek::RpcArg> args, bool buffered) override;
  void poll() override { inner_->poll(); }

 private:
  void onRemoteCall(const ek::RemoteCall& call) override;
  void onRoomEvent(const ek::RoomEvent& event) override;
  void op(const char* name);
  std::unique_ptr<ek::RoomService> inner_;
  std::function<uint64_t()> frame_;
  nlohmann::json ops_ = nlohmann::json::array(), arrivals_ = nlohmann::json::array();
};

class ReplayRoom final : public ek::RoomService {
 public:
  /// `journal` as RecordingRoom::journal() gave it. Throws nlohmann::json::exception when it is
  /// not of that form.
  explicit ReplayRoom(const nlohmann::json& journal);

  /// Hands over, at the next poll, what arrived in the recording up to frame `frame` (numbered
  /// as RecordingRoom::record numbers them; 0 before the first recorded frame).
  void beginFrame(uint64_t frame);
  /// Questions the run asked that the recording cannot answer (the run went its own way).
  std::vector<std::string> strays() const;
  /// What the recording holds that the run never reached: arrivals not handed over and
  /// operations not asked for (none when the run went as recorded to its end).
  std::vector<std::string> leftOver() const;

  void setOfflineMode(bool) override { op("setOfflineMode"); }
  bool offlineMode() const override { return state_.value("offline", false); }
  bool connected() const override { return state_.value("connected", false); }
  bool inRoom() const override { return state_.value("inRoom", false); }
  bool isMasterClient() const override { return state_.value("master", false); }
  int playerCount() const override { return state_.value("players", 0); }
  std::string roomName() const override;
  int listedRoomCount() const override { return state_.value("listed", 0); }
  std::string olderOpenRoom() const override;
  void refreshRoomList() override { op("refreshRoomList"); }
  void connect(const std::string&) override { op("connect"); }
  void joinRandomRoom() override { op("joinRandomRoom"); }
  void createRoom(const std::string&, int) override { op("createRoom"); }
  void joinOrCreateRoom(const std::string&, int) override { op("joinOrCreateRoom"); }
  void leaveRoom() override { op("leaveRoom"); }
  void disconnect() override { op("disconnect"); }
  /// Runs the sender's own copy at once; the others' copies were the recording's arrivals.
  void rpc(const std::string& method, std::vector<ek::RpcArg> args, bool buffered) override;
  void poll() override;

 private:
  void op(const char* name);
  nlohmann::json ops_, arrivals_, state_ = nlohmann::json::object();
  size_t nextOp_ = 0, nextArrival_ = 0;
  uint64_t frame_ = 0;
  std::vector<std::pair<std::string, int>> strays_;  // each with how often, in a row
};

}  // namespace emberkin
