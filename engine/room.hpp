#pragma once
// The room-based multiplayer service. Offline mode runs every call at once on this client;
// the relay client (a separate implementation) carries calls to the other player. Calls and
// room events are delivered on the main thread to the receiver the client installs.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ek {

/// One positional argument of a remote call: an integer, a flag or a text.
using RpcArg = std::variant<int32_t, bool, std::string>;

struct RemoteCall {
  std::string method;
  std::vector<RpcArg> args;
  bool fromSelf = true;  // executed on the sender as well as on the other client
};

enum class RoomEventKind {
  ConnectedToMaster,
  JoinedLobby,
  JoinedRoom,
  JoinRandomFailed,
  PlayerEntered,
  PlayerLeft,
  LeftRoom,  // this client lost or left the room
  ConnectionFailed,
  Disconnected,
};

struct RoomEvent {
  RoomEventKind kind;
  std::string detail;
};

/// Where the room service hands calls and events (the current scene's router).
class RoomReceiver {
 public:
  virtual ~RoomReceiver() = default;
  virtual void onRemoteCall(const RemoteCall& call) = 0;
  virtual void onRoomEvent(const RoomEvent& event) = 0;
};

class RoomService {
 public:
  virtual ~RoomService() = default;
  virtual void setOfflineMode(bool on) = 0;
  virtual bool offlineMode() const = 0;
  virtual bool connected() const = 0;
  virtual bool inRoom() const = 0;
  virtual bool isMasterClient() const = 0;
  virtual int playerCount() const = 0;
  virtual std::string roomName() const = 0;
  /// Connects with the game version; events report the outcome.
  virtual void connect(const std::string& gameVersion) = 0;
  virtual void joinRandomRoom() = 0;
  virtual void createRoom(const std::string& name, int maxPlayers) = 0;
  virtual void joinOrCreateRoom(const std::string& name, int maxPlayers) = 0;
  virtual void leaveRoom() = 0;
  virtual void disconnect() = 0;
  /// Sends a call to every client of the room (optionally kept by the room for late joiners);
  /// the sender executes it at once.
  virtual void rpc(const std::string& method, std::vector<RpcArg> args, bool buffered) = 0;
  /// Delivers what has arrived since the last poll (main thread, between frames).
  virtual void poll() = 0;
  void setReceiver(RoomReceiver* r) { receiver_ = r; }
  RoomReceiver* receiver() const { return receiver_; }

 protected:
  void deliver(const RemoteCall& c) {
    if (receiver_) receiver_->onRemoteCall(c);
  }
  void deliver(const RoomEvent& e) {
    if (receiver_) receiver_->onRoomEvent(e);
  }

 private:
  RoomReceiver* receiver_ = nullptr;
};

/// Offline mode only: one client alone in a local room, calls executed at once.
class OfflineRoom : public RoomService {
 public:
  void setOfflineMode(bool on) override { offline_ = on; }
  bool offlineMode() const override { return offline_; }
  bool connected() const override { return offline_ || connected_; }
  bool inRoom() const override { return inRoom_; }
  bool isMasterClient() const override { return inRoom_ || offline_; }
  int playerCount() const override { return inRoom_ ? 1 : 0; }
  std::string roomName() const override { return roomName_; }
  void connect(const std::string&) override;
  void joinRandomRoom() override;
  void createRoom(const std::string& name, int maxPlayers) override;
  void joinOrCreateRoom(const std::string& name, int maxPlayers) override {
    createRoom(name, maxPlayers);
  }
  void leaveRoom() override;
  void disconnect() override;
  void rpc(const std::string& method, std::vector<RpcArg> args, bool buffered) override;
  void poll() override;
  /// Every call sent, for tests.
  std::vector<RemoteCall> sent;

 private:
  std::vector<RoomEvent> pending_;
  bool offline_ = false, connected_ = false, inRoom_ = false;
  std::string roomName_;
};

}  // namespace ek
