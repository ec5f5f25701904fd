#pragma once
// One client connection: reads and checks its frames, keeps its place in the lobby and its
// room, and writes what the room sends it. Every member runs on the io thread the connection
// lives on, except deliver(), fail() and stop(), which any thread may call. A connection that
// enters a room of another thread moves to that thread, so the calls of a room never cross
// threads: both players' reads, the relay and both writes run on the room's thread.
#include <atomic>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/relay_protocol.hpp"
#include "servers/relay/budget.hpp"
#include "servers/relay/metrics.hpp"
#include "servers/relay/relay_settings.hpp"
#include "servers/relay/room.hpp"

namespace relay {

class Lobby;

/// What every session of one io thread shares.
struct ThreadState {
  asio::io_context& io;
  int index;
  ThreadCounters& counters;
  const Settings& settings;
  Lobby& lobby;
  Budget& budget;
  std::vector<char> readBuffer = std::vector<char>(64 * 1024);  // every read of this thread
  // The connections living on this thread, for its one timer sweep (see Server::sweep); a
  // connection that moved away or ended is pruned by the sweep.
  std::vector<std::weak_ptr<Session>> sessions{};
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  /// `usage`: what the client's address holds, as Budget::admit counted this connection.
  Session(ThreadState& thread, asio::ip::tcp::socket socket, int32_t id,
          std::shared_ptr<AddressUsage> usage);
  ~Session();

  /// Starts reading and the timeouts.
  void start();
  /// Queues frames a room sends; frames of a room this client has left are dropped. Any thread.
  void deliver(const Room* from, std::vector<Frame> frames);
  /// Drops this client with a fatal Error; any thread.
  void fail(DropReason reason, std::string text);
  /// Tells this client "room lost" and closes once that is sent (the relay is stopping).
  void stop(const std::string& reason);

  /// Checks the timeouts; run by the sweep of the thread the connection lives on.
  void tick();
  /// The thread the connection lives on now.
  const ThreadState* homeThread() const { return home_.load(std::memory_order_acquire); }

  int32_t id() const { return id_; }
  /// What the client's address holds; buffered calls of this client are charged to it.
  AddressUsage& usage() const { return *usage_; }
  /// The shared usage, for a room that keeps a charge beyond this connection's life.
  const std::shared_ptr<AddressUsage>& usagePtr() const { return usage_; }

 private:
  using Clock = std::chrono::steady_clock;
  void read();
  asio::error_code readAvailable();
  void onBody(const std::string& body);
  void handle(const ek::proto::Hello& m);
  void handle(const ek::proto::ListRooms&);
  void handle(const ek::proto::JoinRandom&);
  void handle(const ek::proto::JoinOrCreate& m);
  void handle(const ek::proto::Create& m);
  void handle(const ek::proto::Leave&);
  void handle(const ek::proto::Call& m);
  void handle(const ek::proto::Ping& m);
  void handle(const ek::proto::Resume& m);
  bool checkName(const std::string& name, const char* what, bool mayBeEmpty);
  bool checkPlayerLimit(int32_t maxPlayers);
  void joinNamed(const std::string& name, int32_t maxPlayers, bool mustCreate);
  void enterRoom(std::shared_ptr<Room> room);
  void redirect(const std::string& owner);
  void leaveRoom(bool relayStopping = false);
  void send(const ek::proto::RelayMessage& m);
  void queue(Frame f);
  void write();
  void drop(DropReason reason, const std::string& text);
  void stopHere(const std::string& reason);
  void closeSocket();
  void discardInput(asio::error_code ec);
  bool takeCallToken();
  void moveTo(ThreadState& target);
  void arrive(ThreadState& target, asio::ip::tcp::socket::native_handle_type fd);
  // Resuming a session whose link broke (resume.cpp).
  /// The socket broke: a resumable session keeps its seat and waits, another one leaves.
  void linkLost();
  void park();
  /// Takes the socket of a new connection that resumed this session; any thread.
  void takeOver(asio::ip::tcp::socket::native_handle_type fd, int32_t received);
  void adoptIfReady();
  void expireParked(const char* why);
  void keepWritten(Frame f);
  /// Runs `fn` on the thread this connection lives on now, following it if it moves.
  template <class Fn>
  void onHome(Fn fn);

  // The thread the connection lives on; written only by that thread, just before a move.
  std::atomic<ThreadState*> home_;
  ThreadState& thread() const { return *home_.load(std::memory_order_acquire); }
  asio::ip::tcp::socket socket_;
  const int32_t id_;
  const std::shared_ptr<AddressUsage> usage_;
  std::string peer_;
  ek::proto::FrameReader reader_;
  std::string version_, name_;
  std::string playerId_;  // from the player's ticket (when the relay asks for tickets)
  bool hello_ = false, closing_ = false, closed_ = false;
  // Dropped with an Error: what the client still sends is read and thrown away until it closes
  // (or the grace time ends), since closing on unread bytes would reset the connection and
  // could lose the Error on its way.
  bool lingering_ = false;
  ThreadState* moveTo_ = nullptr;  // a move waits for the write under way to finish
  std::shared_ptr<Room> room_;
  // The seat in room_ is taken in the lobby at join time, but the room counts the player only
  // once enter() has run (after a move to the room's thread); a leave before that gives the
  // seat back without the room.
  bool entered_ = false;
  std::deque<Frame> out_;
  size_t outBytes_ = 0;
  size_t writing_ = 0;  // frames of out_ in the write under way
  bool flushPosted_ = false;  // a write is posted to run after the handlers due now
  Clock::time_point started_, lastHeard_, closeBy_;
  Clock::time_point frameSince_;  // when the frame now cut off mid-way began to arrive
  double tokens_;
  Clock::time_point tokensAt_;

  // Resume: the token this client got at the handshake (empty: not resumable). While parked_
  // the session has no socket; what its room sends waits in out_ (within the usual budgets).
  std::string resumeToken_;
  bool parked_ = false;
  Clock::time_point parkedAt_;
  std::shared_ptr<Session> parkedHold_;  // keeps a parked session alive outside any room
  uint64_t link_ = 0;  // which socket the read under way belongs to
  struct PendingResume {
    asio::ip::tcp::socket::native_handle_type fd;
    int32_t received;
  };
  std::optional<PendingResume> pending_;
  // Frames of the session: read after the handshake, and written to the socket; the last
  // written ones are kept (up to maxQueuedBytes) to be sent again after a break.
  int32_t framesIn_ = 0, framesWritten_ = 0;
  std::deque<Frame> written_;
  size_t writtenBytes_ = 0;
};

}  // namespace relay
