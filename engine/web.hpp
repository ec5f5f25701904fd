// Asynchronous HTTP: requests go out at once, their callbacks run on the main thread in poll().
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/urlencode.hpp"

namespace ek {

// One request header, sent as "name: value".
struct Header {
  std::string name;
  std::string value;

  bool operator==(const Header&) const = default;
};
using Headers = std::vector<Header>;

enum class WebMethod { Get, PostForm, GetBytes };

// The web service of one client. Every public call, and the destruction, belongs to the main
// thread; callbacks run only inside poll(), never inside the call that started the request and
// never on another thread.
//
// Replies: a GET delivers the body of whatever HTTP response arrived, whatever its status,
// because the game's callers parse it as JSON and treat anything unreadable as no reply; a
// status outside 2xx is logged. A request that got no HTTP response at all (refused,
// unreachable, timed out, malformed URL, refused header, a reply over the size limit) delivers
// the empty text and is logged. A picture download reports ok only for a 2xx reply.
//
// Owners: a callback given an owner runs only if the owner is still alive when its reply is
// delivered. A request already sent is not withdrawn, but its callback is dropped unrun.
class WebService {
 public:
  using TextCallback = std::function<void(std::string body)>;
  using BytesCallback = std::function<void(bool ok, std::string bytes)>;
  using LogSink = std::function<void(const std::string& line)>;

  virtual ~WebService();

  // Starts a GET of `url` with `headers` and returns at once; `callback` (if any) later gets
  // the reply body, or "" for a request that failed before any HTTP response. `owner`: see above;
  // an empty weak_ptr means the callback has no owner and always runs.
  void get(std::string url, Headers headers, TextCallback callback, std::weak_ptr<void> owner = {});

  // Starts a POST of `fields` as an application/x-www-form-urlencoded body (formEncode) with
  // `headers` and returns at once. Its outcome is not reported; a failure is only logged.
  void postForm(std::string url, Headers headers, std::vector<FormField> fields);

  // The same POST, but `callback` later gets the reply body as a GET's callback does ("" when
  // no HTTP response arrived); for a form whose answer matters, such as a sign-in. `owner` as
  // for get(). The fake service answers it at once with an empty body.
  void postForm(std::string url, Headers headers, std::vector<FormField> fields,
                TextCallback callback, std::weak_ptr<void> owner = {});

  // Starts a GET of `url` with no added headers, for pictures; `callback` later gets ok (a 2xx
  // reply arrived) and the raw bytes of the reply (empty when no reply arrived).
  void getBytes(std::string url, BytesCallback callback, std::weak_ptr<void> owner = {});

  // The reply of a getBytes that a sequence waits for. The returned record is the request's
  // owner: a sequence that ends (its board gone) takes it along and the reply is dropped unrun.
  // Wait for it with `co_await ek::waitUntil([r = reply.get()] { return r->done; })`.
  struct BytesReply {
    bool done = false;
    bool ok = false;  // a 2xx reply arrived
    std::string bytes;
  };
  std::shared_ptr<BytesReply> getBytesReply(std::string url);

  // Runs, on the calling thread, the callbacks of the requests finished since the last poll, in
  // the order they finished; returns how many ran (dropped callbacks do not count). A callback
  // may start new requests or cancel; if one throws, the exception leaves poll and the callbacks
  // still due run at the next poll.
  int poll();

  // Requests started and not yet reaped by poll(): transfers still running, cancelled ones
  // included, plus finished ones whose callbacks poll() has not run yet.
  size_t inFlight() const;

  // Drops the callbacks of every request started so far; their transfers go on to the end but
  // nothing runs for them. Requests started afterwards are not affected.
  void cancelAll();

  // Where refused requests and network failures are logged (always on the main thread, from
  // the call or from poll()). The default writes to standard error.
  void setLog(LogSink sink);

  // A request's outcome as poll() takes it from the transfers, for recording a run.
  struct Outcome {
    uint64_t id = 0;  // requests are numbered from 1 in the order they were started
    bool responded = false;
    long status = 0;
    std::string body;
    std::string error;
  };
  // Called inside poll() with each outcome the transfers report, before any callback runs
  // (none by default). Refusals made before sending are not reported: they follow from the call.
  void setOutcomeObserver(std::function<void(const Outcome&)> observer);

 protected:
  // What the implementation sends. `body` is the encoded form of a PostForm, else empty.
  struct Request {
    uint64_t id = 0;
    WebMethod method = WebMethod::Get;
    std::string url;
    Headers headers;
    std::vector<FormField> form;
    std::string body;
  };
  // What came back: `responded` when an HTTP response arrived (any status), else `error` says why.
  struct Result {
    uint64_t id = 0;
    bool responded = false;
    long status = 0;
    std::string body;
    std::string error;
  };

  // Begins sending `request`; must return at once and must not report anything synchronously.
  virtual void start(Request request) = 0;

  // The results finished since the previous call, in the order they finished.
  virtual std::vector<Result> takeFinished() = 0;
  // False only when takeFinished() would certainly return nothing now: poll() runs every frame
  // and then costs a test. The default asks takeFinished() every time.
  virtual bool mayHaveFinished() const { return true; }

 private:
  struct Pending {
    WebMethod method = WebMethod::Get;
    std::string url;
    TextCallback text;
    BytesCallback bytes;
    std::weak_ptr<void> owner;
    bool owned = false;
    bool cancelled = false;
  };

  void submit(WebMethod method, std::string url, Headers headers, std::vector<FormField> form,
              Pending pending);
  void log(const std::string& line) const;

  uint64_t nextId_ = 1;
  std::function<void(const Outcome&)> outcomeObserver_;
  std::map<uint64_t, Pending> pending_;
  std::deque<Result> ready_;    // finished, waiting for their callbacks to run
  std::deque<Result> refused_;  // failed before sending; delivered by the next poll
  LogSink log_;
};

// The most a reply body may hold by default: the profile replies and pictures are a few
// kilobytes, so this leaves room to grow and still keeps a hostile server from filling memory.
inline constexpr size_t kDefaultMaxReplyBytes = 4 * 1024 * 1024;

// Limits of the real service: a dead or silent server never holds a request for longer, and no
// reply takes more memory than `maxReplyBytes` (counted after decompression).
struct CurlWebOptions {
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds totalTimeout{30'000};
  size_t maxReplyBytes = kDefaultMaxReplyBytes;
};

// The real web service: libcurl on one worker thread that runs every transfer at once.
// Only http and https URLs are fetched (redirects included, at most 5). A reply whose body
// outgrows maxReplyBytes is aborted as soon as it does and counts as no reply (logged).
class CurlWebService final : public WebService {
 public:
  // Starts the worker thread. Throws std::runtime_error if libcurl cannot be set up.
  explicit CurlWebService(CurlWebOptions options = {});
  // Aborts the transfers still running, joins the worker and drops their callbacks unrun.
  ~CurlWebService() override;
  CurlWebService(const CurlWebService&) = delete;
  CurlWebService& operator=(const CurlWebService&) = delete;

 private:
  void start(Request request) override;
  std::vector<Result> takeFinished() override;

  struct Worker;
  std::unique_ptr<Worker> worker_;
};

// A deterministic web service for tests: it records every request and sends nothing; the test
// answers GETs and picture downloads by index, and poll() delivers the answers. Form POSTs
// finish as soon as they are recorded.
class FakeWebService final : public WebService {
 public:
  struct Recorded {
    WebMethod method = WebMethod::Get;
    std::string url;
    Headers headers;
    std::vector<FormField> form;
    std::string body;  // the encoded form of a PostForm
    bool answered = false;
  };

  // Every request started so far, in order (refused ones, with bad headers, are not recorded).
  const std::vector<Recorded>& requests() const { return requests_; }

  // Answers request `index` with an HTTP response of `status` and `body`; delivered by the next
  // poll. Throws std::logic_error for an unknown index, a POST or a request already answered.
  void reply(size_t index, std::string body, long status = 200);

  // Makes request `index` fail with no HTTP response (a GET then delivers ""); delivered by the
  // next poll. Throws std::logic_error like reply().
  void fail(size_t index);

 private:
  void start(Request request) override;
  std::vector<Result> takeFinished() override;
  bool mayHaveFinished() const override { return !finished_.empty(); }
  void finish(size_t index, Result result);

  std::vector<Recorded> requests_;
  std::vector<uint64_t> ids_;
  std::vector<Result> finished_;
};

// A web service that sends nothing and reports the outcomes it is given, for replaying a
// recorded run: queue() the outcomes a frame's poll took in the recording before that frame.
class ScriptedWebService final : public WebService {
 public:
  // Delivered by the next poll, in order; an outcome for a request never started is dropped.
  void queue(Outcome outcome);

 private:
  void start(Request) override {}
  std::vector<Result> takeFinished() override;
  bool mayHaveFinished() const override { return !queued_.empty(); }
  std::vector<Result> queued_;
};

}  // namespace ek
