#pragma once
// The room service over emberkin-relay: a TCP connection on a network thread of its own, which
// pings the relay and gives up on one that stops answering; the relay's messages reach the
// receiver on the main thread in poll(), in arrival order. Offline mode is unchanged.
// A link that breaks (a dropped mobile connection, a relay gone silent) is connected again and
// its session resumed with the token the relay gave at the handshake; the frames lost in the
// cut are sent again on both sides, so the game sees nothing unless the window runs out.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/protocol_room.hpp"

namespace ek {

/// Where a relay listens.
struct RelayAddress {
  std::string host;
  int port = 0;
};

/// Reads "HOST:PORT" (a port of 1 to 65535); nothing when the text is not such an address.
std::optional<RelayAddress> parseRelayAddress(const std::string& text);

class RelayRoom : public ProtocolRoom {
 public:
  /// Timings of the connection, in milliseconds.
  struct Timing {
    int connectTimeoutMs = 5000;  // to reach the relay
    int pingEveryMs = 5000;       // a ping keeps the relay's idle timeout away
    int silentLimitMs = 15000;    // nothing heard for this long: the relay is gone
    // A link that breaks is made again and its session resumed for this long before the room
    // reports the connection lost (0: never resumed).
    int resumeWindowMs = 20000;
  };
  RelayRoom(RelayAddress address, std::string clientName, Timing timing);
  RelayRoom(RelayAddress address, std::string clientName)
      : RelayRoom(std::move(address), std::move(clientName), Timing{}) {}
  ~RelayRoom() override;

  const RelayAddress& address() const { return address_; }

 protected:
  void openLink(const proto::Hello& hello) override;
  void sendToRelay(const proto::ClientMessage& m) override;
  void closeLink() override;
  bool relinkTo(const std::string& host, int port, const proto::Hello& hello) override;

 private:
  class Link;
  RelayAddress address_;
  Timing timing_;
  std::shared_ptr<Link> link_;
};

}  // namespace ek
