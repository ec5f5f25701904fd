// WebService: the bookkeeping every implementation shares. Callbacks and owners stay on the
// main thread, in pending_; an implementation only ever sees request ids and plain data, so a
// callback (and whatever it captured) is never run or destroyed on a worker thread.
#include "engine/web.hpp"

#include <iostream>
#include <utility>

namespace ek {

namespace {

// An owner that was never bound to an object (as opposed to one whose object is gone).
bool isBound(const std::weak_ptr<void>& owner) {
  const std::weak_ptr<void> empty;
  return owner.owner_before(empty) || empty.owner_before(owner);
}

// RFC 9110 token characters: what a header name may contain.
bool isTokenChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~': return true;
    default: return false;
  }
}

// Why a header cannot be sent, or "" when it can; a CR or LF would let a value inject headers.
std::string headerProblem(const Header& h) {
  if (h.name.empty()) return "an empty header name";
  for (unsigned char c : h.name)
    if (!isTokenChar(c))
      return "header name '" + h.name + "' has a character not allowed in header names";
  for (unsigned char c : h.value)
    if (c == '\r' || c == '\n' || c == '\0')
      return "header '" + h.name + "' has a line break or NUL in its value";
  return {};
}

const char* methodName(WebMethod m) {
  switch (m) {
    case WebMethod::Get: return "GET";
    case WebMethod::PostForm: return "POST";
    case WebMethod::GetBytes: return "GET (picture)";
  }
  return "?";
}

}  // namespace

WebService::~WebService() = default;

void WebService::get(std::string url, Headers headers, TextCallback callback,
                     std::weak_ptr<void> owner) {
  Pending p;
  p.text = std::move(callback);
  p.owned = isBound(owner);
  p.owner = std::move(owner);
  submit(WebMethod::Get, std::move(url), std::move(headers), {}, std::move(p));
}

void WebService::postForm(std::string url, Headers headers, std::vector<FormField> fields) {
  submit(WebMethod::PostForm, std::move(url), std::move(headers), std::move(fields), Pending{});
}

void WebService::postForm(std::string url, Headers headers, std::vector<FormField> fields,
                          TextCallback callback, std::weak_ptr<void> owner) {
  Pending p;
  p.text = std::move(callback);
  p.owned = isBound(owner);
  p.owner = std::move(owner);
  submit(WebMethod::PostForm, std::move(url), std::move(headers), std::move(fields), std::move(p));
}

void WebService::getBytes(std::string url, BytesCallback callback, std::weak_ptr<void> owner) {
  Pending p;
  p.bytes = std::move(callback);
  p.owned = isBound(owner);
  p.owner = std::move(owner);
  submit(WebMethod::GetBytes, std::move(url), {}, {}, std::move(p));
}

std::shared_ptr<WebService::BytesReply> WebService::getBytesReply(std::string url) {
  auto reply = std::make_shared<BytesReply>();
  std::weak_ptr<BytesReply> slot = reply;
  getBytes(
      std::move(url),
      [slot](bool ok, std::string bytes) {
        if (auto r = slot.lock()) {
          r->ok = ok;
          r->bytes = std::move(bytes);
          r->done = true;
        }
      },
      reply);
  return reply;
}

void WebService::submit(WebMethod method, std::string url, Headers headers,
                        std::vector<FormField> form, Pending pending) {
  const uint64_t id = nextId_++;
  pending.method = method;
  pending.url = url;
  pending_.emplace(id, std::move(pending));

  for (const Header& h : headers) {
    if (std::string problem = headerProblem(h); !problem.empty()) {
      // Refused before anything is sent; the caller still hears of it at the next poll,
      // never from inside this call.
      refused_.push_back(Result{id, false, 0, {}, "refused: " + problem});
      return;
    }
  }

  Request r;
  r.id = id;
  r.method = method;
  r.url = std::move(url);
  r.headers = std::move(headers);
  if (method == WebMethod::PostForm) r.body = formEncode(form);
  r.form = std::move(form);
  start(std::move(r));
}

int WebService::poll() {
  // Most frames nothing has come back and nothing waits.
  if (refused_.empty() && ready_.empty() && !mayHaveFinished()) return 0;
  for (Result& r : refused_) ready_.push_back(std::move(r));
  refused_.clear();
  for (Result& r : takeFinished()) {
    if (outcomeObserver_) outcomeObserver_({r.id, r.responded, r.status, r.body, r.error});
    ready_.push_back(std::move(r));
  }

  int ran = 0;
  while (!ready_.empty()) {
    Result result = std::move(ready_.front());
    ready_.pop_front();
    auto it = pending_.find(result.id);
    if (it == pending_.end()) continue;
    Pending p = std::move(it->second);
    pending_.erase(it);

    if (!result.responded)
      log(std::string("web: ") + methodName(p.method) + " " + p.url + " failed: " + result.error);
    else if (result.status < 200 || result.status >= 300)
      log(std::string("web: ") + methodName(p.method) + " " + p.url + " was answered with HTTP " +
          std::to_string(result.status));
    if (p.cancelled || (p.owned && p.owner.expired())) continue;

    if (p.text) {
      ++ran;
      p.text(result.responded ? std::move(result.body) : std::string());
    } else if (p.bytes) {
      ++ran;
      const bool ok = result.responded && result.status >= 200 && result.status < 300;
      p.bytes(ok, result.responded ? std::move(result.body) : std::string());
    }
  }
  return ran;
}

size_t WebService::inFlight() const { return pending_.size(); }

void WebService::cancelAll() {
  for (auto& [id, p] : pending_) {
    p.cancelled = true;
    // Release what the callbacks captured now, rather than when the transfer ends.
    p.text = nullptr;
    p.bytes = nullptr;
    p.owner.reset();
  }
}

void WebService::setLog(LogSink sink) { log_ = std::move(sink); }

void WebService::log(const std::string& line) const {
  if (log_) {
    log_(line);
  } else {
    std::cerr << line << '\n';
  }
}

void WebService::setOutcomeObserver(std::function<void(const Outcome&)> observer) {
  outcomeObserver_ = std::move(observer);
}

void ScriptedWebService::queue(Outcome o) {
  Result r;
  r.id = o.id;
  r.responded = o.responded;
  r.status = o.status;
  r.body = std::move(o.body);
  r.error = std::move(o.error);
  queued_.push_back(std::move(r));
}

std::vector<WebService::Result> ScriptedWebService::takeFinished() {
  std::vector<Result> out;
  out.swap(queued_);
  return out;
}

}  // namespace ek
