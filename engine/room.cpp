/*
 * Plays the room service for a single client: room events wait in pending_ until poll() hands them
 * to the receiver, while remote calls skip that queue and run inside rpc().
 */
#include "engine/room.hpp"

namespace ek {

void OfflineRoom::connect(const std::string&) {
  // Without a relay there is nobody to meet: offline mode connects at once, otherwise the
  // connection fails.
  if (offline_) {
    connected_ = true;
    pending_.push_back({RoomEventKind::ConnectedToMaster, {}});
  } else {
    pending_.push_back({RoomEventKind::ConnectionFailed, "no relay configured"});
  }
}

void OfflineRoom::joinRandomRoom() {
  if (offline_) {
    createRoom("offline room", 1);
    return;
  }
  pending_.push_back({RoomEventKind::JoinRandomFailed, "no relay configured"});
}

void OfflineRoom::createRoom(const std::string& name, int) {
  inRoom_ = true;
  roomName_ = name;
  pending_.push_back({RoomEventKind::JoinedRoom, name});
}

void OfflineRoom::leaveRoom() {
  if (!inRoom_) return;
  inRoom_ = false;
  roomName_.clear();
  pending_.push_back({RoomEventKind::LeftRoom, {}});
}

void OfflineRoom::disconnect() {
  inRoom_ = false;
  connected_ = false;
  pending_.push_back({RoomEventKind::Disconnected, {}});
}

void OfflineRoom::rpc(const std::string& method, std::vector<RpcArg> args, bool) {
  RemoteCall call{method, std::move(args), true};
  // Recorded before it runs, so calls made by its handler land behind it in `sent`.
  sent.push_back(call);
  deliver(call);
}

void OfflineRoom::poll() {
  if (pending_.empty()) return;
  // Taken out first: an event queued by a handler waits for the next poll() instead of growing the
  // list being walked.
  auto events = std::move(pending_);
  pending_.clear();
  for (auto& e : events) deliver(e);
}

}  // namespace ek
