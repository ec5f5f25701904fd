// Resuming a session whose link broke: the relay keeps a resumable client's seat and what its
// room sends for resumeWindowMs, and a new connection that names the session's token takes it
// back. Both sides count the session's frames, so the frames the cut swallowed are sent again
// and none twice.
#include <asio/post.hpp>
#include <spdlog/spdlog.h>

#include <unistd.h>

#include "servers/relay/resume_book.hpp"
#include "servers/relay/session.hpp"

namespace relay {

using namespace ek::proto;

void Session::keepWritten(Frame f) {
  ++framesWritten_;
  if (resumeToken_.empty()) return;
  writtenBytes_ += f->size();
  written_.push_back(std::move(f));
  while (writtenBytes_ > thread().settings.maxQueuedBytes && !written_.empty()) {
    writtenBytes_ -= written_.front()->size();
    written_.pop_front();
  }
}

void Session::linkLost() {
  if (resumeToken_.empty() || closing_ || closed_ || moveTo_) {
    leaveRoom();
    closeSocket();
    return;
  }
  if (!parked_) park();
  adoptIfReady();
}

void Session::park() {
  parked_ = true;
  parkedAt_ = Clock::now();
  parkedHold_ = shared_from_this();
  asio::error_code ec;
  socket_.close(ec);  // a read or write under way ends with an error; both are expected
  bump(thread().counters.connections, -1);
  spdlog::info("event=link_lost client={} peer={} keepMs={}", id_, peer_,
               thread().settings.resumeWindowMs);
}

void Session::handle(const Resume& m) {
  auto old = ResumeBook::instance().find(m.token);
  if (!old || old.get() == this) {
    drop(DropReason::Protocol, "cannot resume: no such session");
    return;
  }
  // This connection ends here, quietly: its socket goes to the session it resumes.
  asio::error_code ec;
  const auto fd = socket_.release(ec);
  if (ec) {
    drop(DropReason::Protocol, "cannot resume: " + ec.message());
    return;
  }
  closed_ = closing_ = true;
  bump(thread().counters.connections, -1);
  old->takeOver(fd, m.received);
}

// Runs once the session is parked, no write is under way on the old socket, and a new one waits.
void Session::adoptIfReady() {
  if (!parked_ || writing_ || !pending_) return;
  const PendingResume p = *pending_;
  pending_.reset();
  asio::error_code ec;
  socket_ = asio::ip::tcp::socket(thread().io);
  socket_.assign(asio::ip::tcp::v4(), p.fd, ec);
  if (!ec) socket_.non_blocking(true, ec);
  if (ec) {
    ::close(p.fd);
    spdlog::warn("event=resume_failed client={} reason=\"{}\"", id_, ec.message());
    return;  // still parked: the client may try again
  }
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
  ++link_;
  parked_ = false;
  auto hold = std::move(parkedHold_);
  bump(thread().counters.connections);
  lastHeard_ = Clock::now();
  reader_ = FrameReader(thread().settings.maxFrameBytes);  // a frame cut off mid-way is sent again
  const auto missed = static_cast<int64_t>(framesWritten_) - p.received;
  if (missed < 0 || missed > static_cast<int64_t>(written_.size())) {
    drop(DropReason::Protocol, "cannot resume: the frames it missed are no longer kept");
    return;
  }
  // The frames the client missed go first, then what waited; Resumed heads them all.
  for (int64_t i = 0; i < missed; ++i) {
    Frame f = std::move(written_.back());
    written_.pop_back();
    writtenBytes_ -= f->size();
    --framesWritten_;
    if (!thread().budget.take(*usage_, static_cast<int64_t>(f->size()))) {
      drop(DropReason::MemoryBudget, "the relay holds too much for this client");
      return;
    }
    outBytes_ += f->size();
    out_.push_front(std::move(f));
  }
  Frame resumed = std::make_shared<const std::string>(encodeFrame(Resumed{framesIn_}));
  if (!thread().budget.take(*usage_, static_cast<int64_t>(resumed->size()))) {
    drop(DropReason::MemoryBudget, "the relay holds too much for this client");
    return;
  }
  outBytes_ += resumed->size();
  out_.push_front(std::move(resumed));
  const auto ep = socket_.remote_endpoint(ec);
  if (!ec) peer_ = ep.address().to_string() + ":" + std::to_string(ep.port());
  spdlog::info("event=resume client={} peer={} resent={} waiting={}", id_, peer_, missed,
               out_.size() - 1 - static_cast<size_t>(missed));
  write();
  read();
}

void Session::expireParked(const char* why) {
  spdlog::info("event=resume_expired client={} reason=\"{}\"", id_, why);
  parked_ = false;
  if (pending_) ::close(pending_->fd);
  pending_.reset();
  ResumeBook::instance().forget(resumeToken_);
  leaveRoom();
  closed_ = closing_ = true;  // the socket was closed and counted when the link broke
  if (!writing_) out_.clear();
  thread().budget.give(*usage_, static_cast<int64_t>(outBytes_));
  outBytes_ = 0;
  written_.clear();
  writtenBytes_ = 0;
  auto hold = std::move(parkedHold_);  // the last reference may go with this
}

}  // namespace relay
