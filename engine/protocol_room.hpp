#pragma once
// The client side of the relay protocol, whatever carries it: turns the relay's messages into
// room state, events and calls on the main thread, and the room operations into client
// messages. The relay room carries them over TCP, the in-memory relay within one process.
// Offline mode is the OfflineRoom's, unchanged.
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/room.hpp"
#include "protocol/relay_protocol.hpp"

namespace ek {

class ProtocolRoom : public RoomService {
 public:
  /// `clientName` is the name the other players see in their room's player list.
  explicit ProtocolRoom(std::string clientName);

  void setOfflineMode(bool on) override;
  bool offlineMode() const override { return offline_; }
  bool connected() const override;
  bool inRoom() const override;
  bool isMasterClient() const override;
  int playerCount() const override;
  std::string roomName() const override;
  int listedRoomCount() const override { return listed_; }
  std::string olderOpenRoom() const override { return inRoom_ ? olderOpen_ : std::string(); }
  void refreshRoomList() override;
  void connect(const std::string& gameVersion) override;
  void joinRandomRoom() override;
  void createRoom(const std::string& name, int maxPlayers) override;
  void joinOrCreateRoom(const std::string& name, int maxPlayers) override;
  void leaveRoom() override;
  void disconnect() override;
  void rpc(const std::string& method, std::vector<RpcArg> args, bool buffered) override;
  void poll() override;

  /// This client's id on the relay (0 before the lobby was joined).
  int32_t clientId() const { return myId_; }

 protected:
  /// Starts a connection that will say Hello with `hello`; its outcome comes through
  /// linkUp/linkDown and received(). Main thread.
  virtual void openLink(const proto::Hello& hello) = 0;
  /// Sends one message over the open link; dropped when there is none. Main thread.
  virtual void sendToRelay(const proto::ClientMessage& m) = 0;
  /// Closes the link at once; nothing it receives afterwards is delivered. Main thread.
  virtual void closeLink() = 0;
  /// Closes the link and opens one to another node of the relay, saying `hello` there; false
  /// when this transport has no other nodes. Main thread.
  virtual bool relinkTo(const std::string& host, int port, const proto::Hello& hello) {
    return false;
  }

  // What the link reports, from any thread; applied in order at the next poll().
  /// The connection is up and Hello has been sent.
  void linkUp();
  /// A message from the relay.
  void received(proto::RelayMessage m);
  /// The connection could not be made (`everUp` false) or has ended.
  void linkDown(std::string reason, bool everUp);

 private:
  struct LinkUp {};
  struct LinkDown {
    std::string reason;
    bool everUp;
  };
  struct LocalLeave {};       // leaveRoom() ran
  struct LocalDisconnect {};  // disconnect() ran
  using Incoming = std::variant<LinkUp, LinkDown, LocalLeave, LocalDisconnect, proto::RelayMessage>;
  void push(Incoming in);
  void apply(LinkUp&);
  void apply(LinkDown& d);
  void apply(LocalLeave&);
  void apply(LocalDisconnect&);
  void apply(proto::RelayMessage& m);
  void endConnection(const std::string& reason);
  void event(RoomEventKind kind, std::string detail = {});
  void sendIfUp(const proto::ClientMessage& m);
  void sendJoin(const proto::ClientMessage& m);
  void follow(const proto::Redirect& r);

  const std::string clientName_;
  bool offline_ = false;
  OfflineRoom offlineRoom_;

  std::mutex inboxMutex_;
  std::vector<Incoming> inbox_;

  // Main-thread state, as the delivered events tell it.
  bool linkOpen_ = false, lobby_ = false, inRoom_ = false;
  int32_t myId_ = 0, masterId_ = 0;
  std::string roomName_;
  std::vector<proto::Player> players_;
  int listed_ = 0;
  std::string olderOpen_;  // from the last room list, for olderOpenRoom()
  int listsAsked_ = 0;     // room lists refreshRoomList() asked for and not yet received
  int joinsPending_ = 0;  // joins sent and not yet answered
  proto::Hello hello_;
  // The last join sent, asked again on the node a Redirect names.
  std::optional<proto::ClientMessage> lastJoin_;
  bool redirecting_ = false;
  int redirects_ = 0;  // in a row, for one join
  std::string fatalReason_;
  // An event held until the room list it promises is current.
  std::optional<RoomEvent> heldForList_;
};

}  // namespace ek
