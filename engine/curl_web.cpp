// CurlWebService: every transfer runs on one worker thread through a curl multi handle.
// The main thread hands requests over in `queue` and takes results back from `finished`;
// both sit behind one mutex, and curl_multi_wakeup interrupts the worker's wait for new work.
#include <curl/curl.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/web.hpp"

namespace ek {

namespace {

constexpr long kMaxRedirects = 5;
// How long the worker sleeps in curl_multi_poll when nothing wakes it; only bounds the
// latency of noticing a stop request if a wakeup were ever lost.
constexpr int kIdleWaitMs = 1000;

void initCurlOnce() {
  static std::once_flag once;
  static CURLcode rc = CURLE_OK;
  std::call_once(once, [] { rc = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (rc != CURLE_OK)
    throw std::runtime_error(std::string("libcurl cannot start: ") + curl_easy_strerror(rc));
}

// One transfer on the worker thread, found again by its easy handle when it completes.
struct Transfer {
  uint64_t id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string response;
  size_t limit = 0;        // the most body bytes, after decompression, this reply may hold
  bool overLimit = false;  // the body outgrew `limit` and the transfer was aborted
  char error[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

// curl hands over the body already decompressed, so the limit holds for what a gzip or deflate
// reply expands to, not for what crossed the wire. Returning less than was given aborts the
// transfer at once, before the body can grow any further.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (n > t->limit - t->response.size()) {
    t->overLimit = true;
    return 0;
  }
  t->response.append(data, n);
  return n;
}

}  // namespace

struct CurlWebService::Worker {
  CurlWebOptions options;
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::vector<Request> queue;                         // guarded by mutex
  std::vector<Result> finished;                       // guarded by mutex
  bool stopping = false;                              // guarded by mutex
  std::map<CURL*, std::unique_ptr<Transfer>> active;  // worker thread only
  std::thread thread;

  void finish(Result r) {
    std::lock_guard lock(mutex);
    finished.push_back(std::move(r));
  }

  void failNow(uint64_t id, std::string why) { finish(Result{id, false, 0, {}, std::move(why)}); }

  // Sets up and adds the transfer of `r`; on failure reports the request as failed at once.
  void begin(Request& r) {
    auto t = std::make_unique<Transfer>();
    t->id = r.id;
    t->limit = options.maxReplyBytes;
    t->easy = curl_easy_init();
    if (!t->easy) {
      failNow(r.id, "libcurl cannot create a transfer");
      return;
    }
    CURL* e = t->easy;
    for (const Header& h : r.headers) {
      // "Name;" is curl's way to send a header with an empty value ("Name:" would delete it).
      const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
      t->headers = curl_slist_append(t->headers, line.c_str());
    }
    if (r.method == WebMethod::PostForm) {
      t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
      // No "Expect: 100-continue" round trip: the forms are small and some servers stall on it.
      t->headers = curl_slist_append(t->headers, "Expect:");
    }
    bool ok = true;
    auto set = [&](CURLoption opt, auto value) {
      ok = ok && curl_easy_setopt(e, opt, value) == CURLE_OK;
    };
    set(CURLOPT_URL, r.url.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    // A URL or a redirect must never reach file:, ftp: or other schemes curl knows.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_ERRORBUFFER, t->error);
    set(CURLOPT_WRITEFUNCTION, &appendBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(t.get()));
    if (t->headers) set(CURLOPT_HTTPHEADER, t->headers);
    if (r.method == WebMethod::PostForm) {
      set(CURLOPT_POST, 1L);
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      set(CURLOPT_COPYPOSTFIELDS, r.body.c_str());
    } else {
      set(CURLOPT_HTTPGET, 1L);
    }
    if (!ok || curl_multi_add_handle(multi, e) != CURLM_OK) {
      failNow(r.id, std::string("cannot set up the transfer of ") + r.url);
      return;
    }
    active.emplace(e, std::move(t));
  }

  void complete(CURL* easy, CURLcode code) {
    auto it = active.find(easy);
    if (it == active.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    active.erase(it);
    curl_multi_remove_handle(multi, easy);
    Result r;
    r.id = t->id;
    if (code == CURLE_OK) {
      r.responded = true;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
      r.body = std::move(t->response);
    } else if (t->overLimit) {
      r.error =
          "refused: the reply is larger than the limit of " + std::to_string(t->limit) + " bytes";
    } else {
      r.error = t->error[0] ? t->error : curl_easy_strerror(code);
    }
    finish(std::move(r));
  }

  void run() {
    std::vector<Request> incoming;
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        incoming.swap(queue);
      }
      for (Request& r : incoming) begin(r);
      incoming.clear();

      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE) complete(msg->easy_handle, msg->data.result);
      }
      curl_multi_poll(multi, nullptr, 0, kIdleWaitMs, nullptr);
    }
    abortAll();
  }

  // Stopping: transfers still running are abandoned; their callbacks will never be asked for.
  void abortAll() {
    for (auto& [easy, t] : active) curl_multi_remove_handle(multi, easy);
    active.clear();
  }
};

CurlWebService::CurlWebService(CurlWebOptions options) : worker_(std::make_unique<Worker>()) {
  initCurlOnce();
  worker_->options = options;
  worker_->multi = curl_multi_init();
  if (!worker_->multi) throw std::runtime_error("libcurl cannot create its transfer set");
  worker_->thread = std::thread([w = worker_.get()] { w->run(); });
}

CurlWebService::~CurlWebService() {
  {
    std::lock_guard lock(worker_->mutex);
    worker_->stopping = true;
  }
  curl_multi_wakeup(worker_->multi);
  worker_->thread.join();
  curl_multi_cleanup(worker_->multi);
}

void CurlWebService::start(Request request) {
  {
    std::lock_guard lock(worker_->mutex);
    worker_->queue.push_back(std::move(request));
  }
  curl_multi_wakeup(worker_->multi);
}

std::vector<WebService::Result> CurlWebService::takeFinished() {
  std::vector<Result> out;
  std::lock_guard lock(worker_->mutex);
  out.swap(worker_->finished);
  return out;
}

}  // namespace ek
