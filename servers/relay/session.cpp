#include "servers/relay/session.hpp"

#include <asio/post.hpp>
#include <asio/write.hpp>
#include <spdlog/spdlog.h>

#include <unistd.h>

#include <algorithm>

#include "protocol/ticket.hpp"
#include "servers/relay/lobby.hpp"
#include "servers/relay/log_text.hpp"
#include "servers/relay/resume_book.hpp"

namespace relay {

using namespace ek::proto;

namespace {
// The most frames handed to one write; a queue of 100 goes out as 64 and then 36.
constexpr size_t kFramesPerWrite = 64;
}  // namespace

Session::Session(ThreadState& thread, asio::ip::tcp::socket socket, int32_t id,
                 std::shared_ptr<AddressUsage> usage)
    : home_(&thread),
      socket_(std::move(socket)),
      id_(id),
      usage_(std::move(usage)),
      reader_(thread.settings.maxFrameBytes),
      tokens_(thread.settings.callBurst) {
  asio::error_code ec;
  const auto ep = socket_.remote_endpoint(ec);
  peer_ = ec ? "?" : ep.address().to_string() + ":" + std::to_string(ep.port());
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
  socket_.non_blocking(true, ec);
  started_ = lastHeard_ = tokensAt_ = Clock::now();
  bump(thread.counters.connections);
  bump(thread.counters.accepted);
}

Session::~Session() {
  ResumeBook::instance().forget(resumeToken_);
  thread().budget.leave(*usage_);
}

void Session::start() {
  thread().sessions.push_back(weak_from_this());
  read();
}

// --- reading -------------------------------------------------------------------------------

void Session::read() {
  if (closed_ || moveTo_ || (closing_ && !lingering_)) return;
  // Wait for bytes without a buffer of our own, then read them into the thread's buffer: an idle
  // connection holds no read buffer at all.
  socket_.async_wait(asio::socket_base::wait_read,
                     [self = shared_from_this(), link = link_](asio::error_code ec) {
    if (self->closed_ || link != self->link_) return;  // a socket this session no longer has
    if (self->lingering_) return self->discardInput(ec);
    if (!ec) ec = self->readAvailable();
    if (ec) {
      // A closed or reset connection: the client is gone, the others hear "player left"
      // (a resumable client's seat waits for it first).
      if (self->reader_.pending() > 0)
        spdlog::info("event=disconnect client={} peer={} midFrameBytes={}", self->id_,
                     self->peer_, self->reader_.pending());
      else
        spdlog::debug("event=disconnect client={} peer={} reason=\"{}\"", self->id_, self->peer_,
                      ec.message());
      self->linkLost();
      return;
    }
    if (self->closing_) {
      if (self->lingering_) self->read();
      return;
    }
    if (!self->reader_.error().empty()) {
      self->drop(DropReason::FrameTooLong, self->reader_.error());
      return;
    }
    if (self->moveTo_) {
      if (!self->writing_) self->moveTo(*self->moveTo_);
      return;  // the write under way finishes first, then the move
    }
    self->read();
  });
}

asio::error_code Session::readAvailable() {
  std::vector<char>& buf = thread().readBuffer;
  asio::error_code ec;
  for (;;) {
    const size_t n = socket_.read_some(asio::buffer(buf), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) return {};
    if (ec) return ec;
    bump(thread().counters.bytesIn, static_cast<int64_t>(n));
    lastHeard_ = Clock::now();
    const bool midFrame = reader_.pending() > 0;
    reader_.feed(std::string_view(buf.data(), n));
    bool anyWhole = false;
    while (!closing_ && !moveTo_) {
      auto body = reader_.next();
      if (!body) break;
      anyWhole = true;
      onBody(*body);
    }
    // A frame's deadline runs from its first byte: a new one starts with these bytes unless
    // the frame cut off before is still the one arriving.
    if (!midFrame || anyWhole) frameSince_ = lastHeard_;
    if (closing_ || moveTo_ || !reader_.error().empty() || n < buf.size()) return {};
  }
}

void Session::onBody(const std::string& body) {
  auto decoded = decodeClientMessage(body);
  if (!decoded.message) {
    drop(DropReason::Malformed, "malformed frame: " + decoded.error);
    return;
  }
  const bool isHello = std::holds_alternative<Hello>(*decoded.message) ||
                       std::holds_alternative<Resume>(*decoded.message);
  if (isHello == hello_) {
    drop(DropReason::Protocol, hello_ ? "a second Hello" : "the first message must be Hello");
    return;
  }
  if (hello_) ++framesIn_;
  std::visit([this](const auto& m) { handle(m); }, *decoded.message);
}

// Drops the client itself on a bad name, so a caller just returns on false. The limit counts
// bytes, not characters.
bool Session::checkName(const std::string& name, const char* what, bool mayBeEmpty) {
  if (static_cast<int>(name.size()) > thread().settings.maxNameBytes) {
    drop(DropReason::NameTooLong, std::string(what) + " longer than " +
                                      std::to_string(thread().settings.maxNameBytes) + " bytes");
    return false;
  }
  if (!mayBeEmpty && name.empty()) {
    drop(DropReason::Protocol, std::string(what) + " is empty");
    return false;
  }
  return true;
}

bool Session::checkPlayerLimit(int32_t maxPlayers) {
  if (maxPlayers >= 1 && maxPlayers <= thread().settings.maxPlayersPerRoom) return true;
  drop(DropReason::PlayerLimit, "a room holds 1 to " +
                                    std::to_string(thread().settings.maxPlayersPerRoom) +
                                    " players, not " + std::to_string(maxPlayers));
  return false;
}

void Session::handle(const Hello& m) {
  if (!checkName(m.gameVersion, "the game version", false)) return;
  if (!checkName(m.clientName, "the client name", true)) return;
  const Settings& s = thread().settings;
  if (!s.ticketPublicKey.empty()) {
    // Who the player is comes from the profile server's signature, not from the client.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    const TicketCheck check = verifyTicket(m.ticket, s.ticketPublicKey, now);
    if (!check.ticket) {
      drop(DropReason::Ticket, "a valid ticket is needed: " + check.error);
      return;
    }
    if (!checkName(check.ticket->name, "the ticket's name", true)) return;
    playerId_ = check.ticket->playerId;
    hello_ = true;
    version_ = m.gameVersion;
    name_ = check.ticket->name;
    spdlog::info("event=hello client={} peer={} version=\"{}\" name=\"{}\" player=\"{}\"", id_,
                 peer_, logText(version_), logText(name_), logText(playerId_));
    if (m.resumable) resumeToken_ = ResumeBook::instance().enrol(shared_from_this());
    send(LobbyJoined{id_, resumeToken_});
    return;
  }
  hello_ = true;
  version_ = m.gameVersion;
  name_ = m.clientName;
  spdlog::info("event=hello client={} peer={} version=\"{}\" name=\"{}\"", id_, peer_,
               logText(version_), logText(name_));
  if (m.resumable) resumeToken_ = ResumeBook::instance().enrol(shared_from_this());
  send(LobbyJoined{id_, resumeToken_});
}

void Session::handle(const ListRooms&) { send(thread().lobby.list(version_)); }

// A Seat has three outcomes: a redirect to another node, a refusal, or a room with the seat taken.
// The redirect is tested first so that it is not reported as a refusal.
void Session::handle(const JoinRandom&) {
  if (room_) {
    // The flag false leaves the connection open; drop sends true with its notice.
    send(Error{"already in a room", false});
    return;
  }
  Seat seat = thread().lobby.joinRandom(version_);
  if (!seat.redirect.empty()) return redirect(seat.redirect);
  if (!seat.room) {
    send(JoinRandomFailed{seat.refusal});
    return;
  }
  enterRoom(std::move(seat.room));
}

void Session::redirect(const std::string& owner) {
  // The room lives on another node: the client connects there and asks again.
  const auto colon = owner.rfind(':');
  // An owner of relay-b:8096 gives relay-b and 8096. Without a colon the whole text is the host
  // and the port is 0.
  const int port = colon == std::string::npos ? 0 : std::atoi(owner.c_str() + colon + 1);
  spdlog::info("event=redirect client={} to={}", id_, owner);
  send(Redirect{owner.substr(0, colon), port});
}

void Session::handle(const JoinOrCreate& m) { joinNamed(m.roomName, m.maxPlayers, false); }
void Session::handle(const Create& m) { joinNamed(m.roomName, m.maxPlayers, true); }

void Session::joinNamed(const std::string& name, int32_t maxPlayers, bool mustCreate) {
  if (!checkName(name, "the room name", false) || !checkPlayerLimit(maxPlayers)) return;
  if (room_) {
    send(Error{"already in a room", false});
    return;
  }
  ThreadState& t = thread();
  const std::string version = version_;
  RoomFactory make = [&t, version](const std::string& n, int max) {
    // A new room lives on its creator's thread, so a lone player's calls cross no thread.
    return std::make_shared<Room>(t.lobby, t, t.io, t.counters, version, n, max,
                                  t.settings.maxBufferedCalls, t.settings.maxRoomBufferedBytes);
  };
  Seat seat = mustCreate ? thread().lobby.create(version_, name, maxPlayers, make)
                         : thread().lobby.joinOrCreate(version_, name, maxPlayers, make);
  if (!seat.redirect.empty()) return redirect(seat.redirect);
  if (!seat.room) {
    spdlog::info("event=join_refused client={} room=\"{}\" reason=\"{}\"", id_, logText(name),
                 seat.refusal);
    send(Error{seat.refusal, false});
    return;
  }
  enterRoom(std::move(seat.room));
}

void Session::enterRoom(std::shared_ptr<Room> room) {
  room_ = std::move(room);
  if (&room_->owner() != &thread().io) {
    // The room lives on another thread: this connection goes there, and enters on arrival.
    moveTo_ = room_->home();
    return;
  }
  entered_ = true;
  room_->enter(shared_from_this(), Player{id_, name_});
}

// Hands the socket to `target`'s io context. Runs on the current thread with no read and no
// write under way (the read handler has returned without re-arming, writing_ is 0).
void Session::moveTo(ThreadState& target) {
  asio::error_code ec;
  const auto fd = socket_.release(ec);
  if (ec) {
    moveTo_ = nullptr;
    drop(DropReason::Protocol, "the connection could not be moved: " + ec.message());
    return;
  }
  bump(thread().counters.connections, -1);
  home_.store(&target, std::memory_order_release);
  asio::post(target.io, [self = shared_from_this(), &target, fd] { self->arrive(target, fd); });
}

void Session::arrive(ThreadState& target, asio::ip::tcp::socket::native_handle_type fd) {
  asio::error_code ec;
  socket_ = asio::ip::tcp::socket(target.io);
  socket_.assign(asio::ip::tcp::v4(), fd, ec);
  if (!ec) socket_.non_blocking(true, ec);
  moveTo_ = nullptr;
  if (!ec) bump(target.counters.connections);
  if (ec) {
    ::close(fd);
    closed_ = true;
    spdlog::warn("event=move_failed client={} reason=\"{}\"", id_, ec.message());
    leaveRoom();  // gives the seat back
    out_.clear();
    thread().budget.give(*usage_, static_cast<int64_t>(outBytes_));
    outBytes_ = 0;
    return;
  }
  target.sessions.push_back(weak_from_this());
  flushPosted_ = false;  // one posted on the old thread stays there
  if (room_ && !closing_) {
    entered_ = true;
    room_->enter(shared_from_this(), Player{id_, name_});
  }
  // Frames that came with the join were left in the reader for this thread.
  while (!closing_ && !moveTo_) {
    auto body = reader_.next();
    if (!body) break;
    onBody(*body);
  }
  if (closing_) return;
  if (moveTo_) {
    if (!writing_) moveTo(*moveTo_);
    return;
  }
  if (!out_.empty()) write();
  read();
}

// Runs fn on the session's present thread: at once when already there, otherwise by a post. The
// posted task keeps the session alive.
template <class Fn>
void Session::onHome(Fn fn) {
  ThreadState* home = home_.load(std::memory_order_acquire);
  if (home->io.get_executor().running_in_this_thread()) return fn();
  asio::post(home->io, [self = shared_from_this(), home, fn = std::move(fn)]() mutable {
    // Moved on since it was posted: follow it.
    if (self->home_.load(std::memory_order_acquire) != home) return self->onHome(std::move(fn));
    fn();
  });
}

void Session::leaveRoom(bool relayStopping) {
  if (!room_) return;
  auto room = std::move(room_);
  room_.reset();
  moveTo_ = nullptr;  // a move to that room, if one waited, is off
  const bool entered = std::exchange(entered_, false);
  // Always posted, even to this thread: a drop can come from inside the room's own loop over
  // its players, which must not change under it.
  asio::post(room->owner(), [room, self = shared_from_this(), relayStopping, entered] {
    if (entered)
      room->leave(self.get(), relayStopping);
    else
      room->giveBackSeat();  // joined in the lobby but never reached the room
  });
}

void Session::handle(const Leave&) { leaveRoom(); }

// A token bucket that starts full. With a rate of 100 and a burst of 200, a client may send 200
// calls at once and then gains one every 10 ms; after a pause of 50 ms it has 5 more, up to the
// cap of 200.
bool Session::takeCallToken() {
  const double rate = thread().settings.maxCallsPerSecond;
  if (rate <= 0) return true;
  const auto now = Clock::now();
  tokens_ = std::min(thread().settings.callBurst,
                     tokens_ + rate * std::chrono::duration<double>(now - tokensAt_).count());
  tokensAt_ = now;
  if (tokens_ < 1.0) return false;
  tokens_ -= 1.0;
  return true;
}

void Session::handle(const Call& m) {
  const Settings& s = thread().settings;
  if (!takeCallToken()) {
    drop(DropReason::CallRate, "more than " + std::to_string(static_cast<int>(s.maxCallsPerSecond)) +
                                   " calls a second");
    return;
  }
  if (!checkName(m.method, "the method name", false)) return;
  if (static_cast<int>(m.args.size()) > s.maxArgs) {
    drop(DropReason::TooManyArgs, "more than " + std::to_string(s.maxArgs) + " arguments");
    return;
  }
  for (const Arg& a : m.args) {
    const auto* text = std::get_if<std::string>(&a);
    if (text && static_cast<int>(text->size()) > s.maxTextBytes) {
      drop(DropReason::TextTooLong,
           "a text argument longer than " + std::to_string(s.maxTextBytes) + " bytes");
      return;
    }
  }
  bump(thread().counters.callsReceived);
  if (!room_) {
    // Only the room a client is in can hear it; there is no way to address another one.
    spdlog::info("event=call_refused client={} method=\"{}\" reason=\"not in a room\"", id_,
                 logText(m.method));
    send(Error{"not in a room", false});
    return;
  }
  // Stamped here with the connection's own id: a client cannot speak for another. With
  // tickets, the name a player tells the other ("writeInfo") is the one its ticket says.
  std::vector<Arg> args = m.args;
  if (!s.ticketPublicKey.empty() && m.method == "writeInfo" && !args.empty() &&
      std::holds_alternative<std::string>(args[0]))
    args[0] = name_;
  auto frame =
      std::make_shared<const std::string>(encodeFrame(CallNotice{id_, m.method, std::move(args), m.buffered}));
  if (&room_->owner() == &thread().io) {
    room_->relay(this, std::move(frame), m.buffered);
    return;
  }
  asio::post(room_->owner(), [room = room_, self = shared_from_this(), frame = std::move(frame),
                              buffered = m.buffered]() mutable {
    room->relay(self.get(), std::move(frame), buffered);
  });
}

// The token goes back unchanged. Staying alive does not depend on Ping itself, as any received
// bytes refresh lastHeard_.
void Session::handle(const Ping& m) { send(Pong{m.token}); }

// --- writing -------------------------------------------------------------------------------

void Session::deliver(const Room* from, std::vector<Frame> frames) {
  onHome([self = shared_from_this(), from, frames = std::move(frames)]() mutable {
    // from is compared and not dereferenced, so a late frame is harmless even if the room has
    // ended meanwhile.
    if (self->closing_ || self->room_.get() != from) return;  // left that room, or going
    for (auto& f : frames) self->queue(std::move(f));
  });
}

void Session::send(const RelayMessage& m) {
  queue(std::make_shared<const std::string>(encodeFrame(m)));
}

void Session::queue(Frame f) {
  if (closed_) return;
  if (!thread().budget.take(*usage_, static_cast<int64_t>(f->size()))) {
    // What this address (or the whole node) holds for its clients is at its limit.
    if (!closing_) drop(DropReason::MemoryBudget, "the relay holds too much for this client");
    return;
  }
  outBytes_ += f->size();
  out_.push_back(std::move(f));
  if (outBytes_ > thread().settings.maxQueuedBytes && !closing_) {
    drop(DropReason::SlowReader, "the client does not read what it is sent");
    return;
  }
  // The write waits for the handlers already due on this thread, so the frames they queue to
  // this client (a burst of calls, a join's replay) leave in one gathered write.
  if (writing_ || flushPosted_ || moveTo_) return;
  flushPosted_ = true;
  asio::post(thread().io, [self = shared_from_this(), home = home_.load()] {
    if (self->home_.load(std::memory_order_acquire) != home) return;  // arrive() writes there
    self->flushPosted_ = false;
    self->write();
  });
}

void Session::write() {
  if (writing_ || out_.empty() || closed_ || moveTo_ || parked_) return;
  std::vector<asio::const_buffer> buffers;
  writing_ = std::min(out_.size(), kFramesPerWrite);
  buffers.reserve(writing_);
  for (size_t i = 0; i < writing_; ++i) buffers.emplace_back(asio::buffer(*out_[i]));
  asio::async_write(socket_, buffers, [self = shared_from_this()](asio::error_code ec, size_t n) {
    if (self->closed_) return;
    size_t sent = 0;
    for (size_t i = 0; i < self->writing_; ++i) {
      sent += self->out_.front()->size();
      self->keepWritten(std::move(self->out_.front()));
      self->out_.pop_front();
    }
    self->outBytes_ -= sent;
    self->thread().budget.give(*self->usage_, static_cast<int64_t>(sent));
    self->writing_ = 0;
    bump(self->thread().counters.bytesOut, static_cast<int64_t>(n));
    if (ec || self->parked_) {
      self->linkLost();
      return;
    }
    if (self->out_.empty() && self->closing_) {
      if (!self->lingering_) return self->closeSocket();
      asio::error_code ignored;
      self->socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
      return;
    }
    if (self->moveTo_ && !self->closing_) return self->moveTo(*self->moveTo_);
    self->write();
  });
}

// --- ending --------------------------------------------------------------------------------

void Session::fail(DropReason reason, std::string text) {
  // Posted, never run at once: the room that calls this is looping over its players.
  asio::post(thread().io, [self = shared_from_this(), reason, text = std::move(text)]() mutable {
    // The session may have moved before the post ran, so onHome takes the drop to its present
    // thread.
    self->onHome([self, reason, text = std::move(text)] { self->drop(reason, text); });
  });
}

// Runs on the session's own thread (resume.cpp holds the rest of resuming).
void Session::takeOver(asio::ip::tcp::socket::native_handle_type fd, int32_t received) {
  onHome([self = shared_from_this(), fd, received] {
    if (self->closed_ || self->closing_ || self->moveTo_ || self->pending_) {
      ::close(fd);  // the client tries again, or gives up when its window ends
      return;
    }
    self->pending_ = PendingResume{fd, received};
    // The client saw its link break before this side did: the old socket goes now.
    if (!self->parked_) self->park();
    self->adoptIfReady();
  });
}

void Session::drop(DropReason reason, const std::string& text) {
  if (closing_ || closed_) return;
  bump(thread().counters.drops[static_cast<size_t>(reason)]);
  spdlog::warn("event=drop client={} peer={} reason={} detail=\"{}\"", id_, peer_,
               dropReasonName(reason), text);
  if (parked_) return expireParked("dropped while its link was down");
  leaveRoom();
  // A client that does not read gets no goodbye: its queue is what broke the limit.
  if (reason == DropReason::SlowReader || reason == DropReason::MemoryBudget) {
    closeSocket();
    return;
  }
  send(Error{text, true});
  closing_ = true;
  lingering_ = true;
  closeBy_ = Clock::now() + std::chrono::milliseconds(thread().settings.shutdownGraceMs);
  if (!writing_ && out_.empty()) closeSocket();
}

void Session::stop(const std::string& reason) {
  onHome([self = shared_from_this(), reason] { self->stopHere(reason); });
}

void Session::stopHere(const std::string& reason) {
  if (closing_ || closed_) return;
  leaveRoom(true);
  if (parked_) return expireParked("the relay is stopping");
  send(RoomLost{reason});
  closing_ = true;
  closeBy_ = Clock::now() + std::chrono::milliseconds(thread().settings.shutdownGraceMs);
}

void Session::discardInput(asio::error_code ec) {
  std::vector<char>& buf = thread().readBuffer;
  while (!ec) {
    socket_.read_some(asio::buffer(buf), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) return read();
  }
  closeSocket();  // the client has closed (or reset): nothing more to wait for
}

void Session::closeSocket() {
  if (closed_) return;
  closed_ = true;
  closing_ = true;
  ResumeBook::instance().forget(resumeToken_);
  bump(thread().counters.connections, -1);
  asio::error_code ec;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  socket_.close(ec);
  // Frames of a write under way stay until its handler (which sees closed_) runs; the bytes go
  // back to the budget now.
  if (!writing_) out_.clear();
  thread().budget.give(*usage_, static_cast<int64_t>(outBytes_));
  outBytes_ = 0;
}

void Session::tick() {
  if (closed_) return;
  const Settings& s = thread().settings;
  const auto now = Clock::now();
  if (parked_) {
    if (now - parkedAt_ > std::chrono::milliseconds(s.resumeWindowMs))
      expireParked("not resumed in time");
  } else if (closing_) {
    if (now >= closeBy_) closeSocket();
  } else if (!hello_ && now - started_ > std::chrono::milliseconds(s.handshakeTimeoutMs)) {
    drop(DropReason::HandshakeTimeout, "no Hello within " + std::to_string(s.handshakeTimeoutMs) + " ms");
  } else if (now - lastHeard_ > std::chrono::milliseconds(s.idleTimeoutMs)) {
    drop(DropReason::IdleTimeout, "nothing heard for " + std::to_string(s.idleTimeoutMs) + " ms");
  } else if (reader_.pending() > 0 &&
             now - frameSince_ > std::chrono::milliseconds(s.frameTimeoutMs)) {
    // Bytes that trickle in keep a connection from idling out, but not a frame from ending.
    drop(DropReason::FrameTimeout,
         "a frame took longer than " + std::to_string(s.frameTimeoutMs) + " ms to arrive");
  }
}

}  // namespace relay
