/*
 * Turns joins, departures and calls into frames, each encoded once and shared by its receivers'
 * queues. A session takes a lobby seat first, then calls enter(), relay() and leave() on the
 * owner's thread; a seat whose player never entered comes back through giveBackSeat() instead.
 * Buffered calls pile up in relay() for enter() to replay, and their bytes stay charged until the
 * room is destroyed.
 */
#include "servers/relay/room.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "servers/relay/lobby.hpp"
#include "servers/relay/log_text.hpp"
#include "servers/relay/session.hpp"

namespace relay {

using namespace ek::proto;

namespace {
Frame encode(const RelayMessage& m) { return std::make_shared<const std::string>(encodeFrame(m)); }
}  // namespace

// charges_ shares ownership of each usage, so it is valid here even after the sender's connection
// has gone.
Room::~Room() {
  for (auto& [usage, bytes] : charges_) home_.budget.give(*usage, bytes);
}

void Room::giveBackSeat() { lobby_.release(*this); }

void Room::enter(std::shared_ptr<Session> s, Player p) {
  if (members_.empty()) masterId_ = p.clientId;
  // Added first so that the RoomJoined list includes the newcomer.
  members_.push_back({s, p});
  RoomJoined joined{name_, maxPlayers_, masterId_, {}};
  for (const Member& m : members_) joined.players.push_back(m.player);
  std::vector<Frame> frames;
  frames.reserve(1 + buffered_.size());
  frames.push_back(encode(joined));
  frames.insert(frames.end(), buffered_.begin(), buffered_.end());
  // One batch keeps RoomJoined ahead of the replayed calls, and those in their original order.
  s->deliver(this, std::move(frames));
  toOthers(s.get(), encode(PlayerEntered{p}));
  spdlog::debug("event=enter room=\"{}\" client={} players={}", logText(name_), p.clientId,
                members_.size());
}

void Room::leave(const Session* s, bool relayStopping) {
  auto it = std::find_if(members_.begin(), members_.end(),
                         [s](const Member& m) { return m.session.get() == s; });
  if (it == members_.end()) return;
  const Player gone = it->player;
  members_.erase(it);
  lobby_.release(*this);
  if (relayStopping) return;
  toOthers(nullptr, encode(PlayerLeft{gone}));
  if (gone.clientId == masterId_ && !members_.empty()) {
    // The longest-present player takes over, as every client can tell from the join order.
    masterId_ = members_.front().player.clientId;
    toOthers(nullptr, encode(MasterChanged{masterId_}));
  }
  spdlog::debug("event=leave room=\"{}\" client={} players={}", logText(name_), gone.clientId,
                members_.size());
}

void Room::relay(const Session* sender, Frame frame, bool buffered) {
  const auto member = std::find_if(members_.begin(), members_.end(),
                                   [sender](const Member& m) { return m.session.get() == sender; });
  if (member == members_.end()) return;  // it left before its call got here
  if (buffered) {
    const Member& from = *member;
    // With maxBuffered_ at 100, the 100th call is kept and the 101st fails its sender and reaches
    // nobody; a byte total exactly at the limit still fits.
    if (static_cast<int>(buffered_.size()) >= maxBuffered_ ||
        bufferedBytes_ + frame->size() > maxBufferedBytes_) {
      from.session->fail(DropReason::BufferFull, "the room's buffer of calls is full");
      return;
    }
    const auto bytes = static_cast<int64_t>(frame->size());
    if (!home_.budget.take(from.session->usage(), bytes)) {
      from.session->fail(DropReason::MemoryBudget, "the relay holds too much for this client");
      return;
    }
    // Compared by usage object, so senders that share one usage share an entry.
    auto charge = std::find_if(charges_.begin(), charges_.end(), [&](const auto& c) {
      return c.first.get() == &from.session->usage();
    });
    if (charge == charges_.end())
      charges_.emplace_back(from.session->usagePtr(), bytes);
    else
      charge->second += bytes;
    bufferedBytes_ += frame->size();
    buffered_.push_back(frame);
  }
  toOthers(sender, frame);
  bump(counters_.callsRelayed, static_cast<int64_t>(members_.size()) - 1);
}

// deliver() may drop a member at once, but leaveRoom() posts the removal, so members_ does not
// change during the loop.
void Room::toOthers(const Session* except, const Frame& f) {
  for (const Member& m : members_) {
    if (m.session.get() == except) continue;
    m.session->deliver(this, {f});
  }
}

}  // namespace relay
