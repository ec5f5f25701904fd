// The web service against a real HTTP server on loopback, and the fake that game tests use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/urlencode.hpp"
#include "engine/web.hpp"
#include "profile/profileHeaders.hpp"
#include "tests/loopback_http.hpp"

using namespace std::chrono_literals;
using ektest::closedPortUrl;
using ektest::HttpServer;
using ektest::Reply;
using ektest::SeenRequest;
using ektest::SilentServer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

namespace {

// A body that text handling would spoil: the PNG signature, with its CR LF, then 4000 bytes of i *
// 31 % 256. As 31 is odd, the bytes run through all 256 values before repeating (0, 31, 62, ...
// 248, 23, ...), so the first byte after the signature is a NUL and a reply cut at a NUL would be
// noticed.
std::string pictureBytes() {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  for (int i = 0; i < 4000; ++i) bytes.push_back(static_cast<char>(i * 31 % 256));
  return bytes;
}

// A stand-in for the profile and picture servers, with the replies the tests expect.
std::unique_ptr<HttpServer> makeServer() {
  // Tests also ask for paths that have no route here, such as /nowhere, for which one of them
  // expects a 404.
  return std::make_unique<HttpServer>(std::map<std::string, HttpServer::Route>{
      {"/hello",
       [](const SeenRequest&) {
         return Reply{200, "text/plain", "hello, player"};
       }},
      {"/json",
       [](const SeenRequest&) {
         return Reply{200, "application/json", R"({"Profiles":{"player":[]}})"};
       }},
      {"/missing",
       [](const SeenRequest&) {
         return Reply{404, "application/json", R"({"error":"no such player"})"};
       }},
      {"/picture",
       [](const SeenRequest&) {
         return Reply{200, "image/png", pictureBytes()};
       }},
      {"/form",
       [](const SeenRequest&) {
         return Reply{200, "text/plain", "stored"};
       }},
  });
}

// The engine's frame loop in miniature: poll between short sleeps until `done` or a deadline.
template <class Done>
bool pollUntil(ek::WebService& web, Done done, std::chrono::milliseconds limit = 10s) {
  // The steady clock keeps the limit right even if the system time is changed during a run.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // `done` is tested before the deadline and before each poll: a condition that already holds
  // returns true without polling, and one met by the last poll counts even if the limit has passed
  // meanwhile.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    web.poll();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Collects GET replies with the thread each callback ran on.
struct Replies {
  // Both vectors grow together in the callback, so threads[i] is the thread on which bodies[i] was
  // delivered.
  std::vector<std::string> bodies;
  std::vector<std::thread::id> threads;

  ek::WebService::TextCallback callback() {
    // The lambda keeps a pointer to this object, so a Replies must stay where it is, and alive,
    // for as long as poll() may still run its callbacks.
    return [this](std::string body) {
      bodies.push_back(std::move(body));
      threads.push_back(std::this_thread::get_id());
    };
  }
};

std::unique_ptr<ek::CurlWebService> makeWeb(ek::CurlWebOptions options = {}) {
  auto web = std::make_unique<ek::CurlWebService>(options);
  // Expected failures would otherwise clutter the test output. Tests that check the log put their
  // own function in place with a second setLog().
  web->setLog([](const std::string&) {});
  return web;
}

// `size` bytes of a short repeating text: compresses about a thousandfold, as a bomb does.
std::string pattern(size_t size) {
  std::string out(size, '\0');
  // The letters a to z over and over: pattern(28) is the alphabet followed by "ab". The text
  // depends on the size alone, so a test can rebuild the expected body instead of keeping it.
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>('a' + i % 26);
  return out;
}

// The gzip stream of pattern(size), built a piece at a time so that a bomb's expanded body is
// never held by the test.
std::string gzipPattern(size_t size) {
  z_stream z{};
  // Window bits of 15 give the largest window, and adding 16 asks zlib for a gzip header and
  // trailer in place of its own, to match the "Content-Encoding: gzip" the test sends.
  if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // The piece is 1,040,000 bytes long. Because that is a multiple of 26, each piece starts again
  // at "a" exactly where the last one ended at "z", and the joined pieces equal pattern(size). Any
  // other length would break the sequence at the joins.
  const std::string piece = pattern(26 * 40'000);  // a whole number of periods
  std::string out;
  char buf[1 << 16];
  size_t left = size;
  // The body runs at least once, so a size of 0 still gets its Z_FINISH and yields a valid empty
  // gzip stream.
  do {
    const size_t n = std::min(piece.size(), left);
    left -= n;
    // zlib declares next_in without const by default, hence the cast; deflate only reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z.avail_in = static_cast<uInt>(n);
    // Only the last piece may finish the stream. For 1,048,576 bytes the first round feeds
    // 1,040,000 with Z_NO_FLUSH and the second the remaining 8,576 with Z_FINISH, which also
    // writes the trailer.
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled buffer means deflate may hold more output, so it is called again with
    // fresh space. Room left over means it has taken all of this piece's input, and next_in may be
    // pointed at the piece anew.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      deflate(&z, flush);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
  } while (left > 0);
  deflateEnd(&z);
  return out;
}

// ---------------------------------------------------------------------------------------------
// CurlWebService on loopback.

TEST(CurlWeb, GetDeliversTheBodyInPollOnTheCallingThread) {
  auto server = makeServer();
  auto web = makeWeb();
  Replies replies;
  web->get(server->url("/hello"), {}, replies.callback());
  EXPECT_TRUE(replies.bodies.empty()) << "a callback never runs inside get()";
  EXPECT_EQ(web->inFlight(), 1u);

  // The server has answered, but only poll() delivers the reply.
  const auto until = std::chrono::steady_clock::now() + 10s;
  // This wait does not call poll(), so the request has to reach the server without any help from
  // the calling thread.
  while (server->seen().empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(2ms);
  ASSERT_FALSE(server->seen().empty()) << "the request never reached the server";
  EXPECT_TRUE(replies.bodies.empty());

  ASSERT_TRUE(pollUntil(*web, [&] { return !replies.bodies.empty(); }));
  EXPECT_THAT(replies.bodies, ElementsAre("hello, player"));
  EXPECT_EQ(replies.threads.at(0), std::this_thread::get_id());
  EXPECT_EQ(web->inFlight(), 0u);
  // A further poll finds nothing to do: the delivered reply is not handed out twice.
  EXPECT_EQ(web->poll(), 0);
}

TEST(CurlWeb, ManyRequestsAllCallBackOnTheMainThreadOnce) {
  auto server = makeServer();
  auto web = makeWeb();
  Replies replies;
  const int n = 20;
  // Even numbers ask for /json and odd ones for /hello, ten of each, all started before the first
  // poll so that they are out together.
  for (int i = 0; i < n; ++i)
    web->get(server->url(i % 2 ? "/hello" : "/json"), emberkin::kProfileHeaders,
             replies.callback());
  ASSERT_TRUE(pollUntil(*web, [&] { return web->inFlight() == 0; }));
  // The exact count catches a lost callback as well as a doubled one.
  EXPECT_EQ(static_cast<int>(replies.bodies.size()), n);
  for (const auto& id : replies.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(CurlWeb, PollCountsTheCallbacksItRan) {
  auto server = makeServer();
  auto web = makeWeb();
  Replies counted;
  web->get(server->url("/hello"), {}, counted.callback());
  web->get(server->url("/json"), {}, counted.callback());
  web->postForm(server->url("/form"), {}, {{"command", "updateOutofTime"}});
  int total = 0;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The loop is written out because pollUntil drops the number that poll() returns. It waits on
  // inFlight() and not on the two bodies, so that the POST, which counts as in flight too, is
  // finished before the total is judged.
  while (web->inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
    total += web->poll();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(total, 2) << "two GET callbacks ran; the POST has none";
  EXPECT_EQ(counted.bodies.size(), 2u);
}

TEST(CurlWeb, TheFourProfileHeadersArriveVerbatim) {
  auto server = makeServer();
  auto web = makeWeb();
  Replies replies;
  web->get(server->url("/json"), emberkin::kProfileHeaders, replies.callback());
  web->postForm(server->url("/form"), emberkin::kProfileHeaders, {{"command", "updateGuestLogin"}});
  // A finished transfer alone is not enough here; the checks below need both requests in the
  // server's record.
  ASSERT_TRUE(pollUntil(*web, [&] { return web->inFlight() == 0 && server->seen().size() == 2; }));

  // Exactly the four headers, each once, with its value byte for byte.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Access-Control-Allow-Credentials", "true"},
      {"Access-Control-Allow-Headers",
       "Accept, X-Access-Token,X-Application-Name, X-Request-Sent-Time"},
      {"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
      {"Access-Control-Allow-Origin", "*"},
  };
  for (const SeenRequest& s : server->seen()) {
    // header(name) gives every value received under that name, so matching a single element also
    // proves that the header was not sent twice.
    for (const auto& [name, value] : expected)
      EXPECT_THAT(s.header(name), ElementsAre(value)) << s.method;
    // The HTTP library adds headers of its own, such as Host. Keeping just those with the common
    // prefix lets the comparison below be exact about order, spelling and number.
    std::vector<std::pair<std::string, std::string>> ours;
    for (const auto& h : s.headers)
      if (h.first.rfind("Access-Control-", 0) == 0) ours.push_back(h);
    EXPECT_EQ(ours, expected) << s.method << ": in order, names spelled as given";
  }
}

TEST(CurlWeb, AFormPostArrivesEncodedAndInOrder) {
  auto server = makeServer();
  auto web = makeWeb();
  // The values hold what has a meaning in a form body (space, &, =, + and %) and a two-byte UTF-8
  // letter, so a missed escape would split a field or change its text.
  const std::vector<ek::FormField> fields = {
      {"command", "setPlayerProfile"},
      {"name", "Ghost 42 & co=op"},
      {"id", "0"},
      {"level", "1500"},
      {"pLevel", "3"},
      {"Wins", "7"},
      {"note", "J\xC3\xBCrgen+100%"},
  };
  web->postForm(server->url("/form"), emberkin::kProfileHeaders, fields);
  ASSERT_TRUE(pollUntil(*web, [&] { return !server->seen().empty() && web->inFlight() == 0; }));

  const SeenRequest s = server->seen().at(0);
  EXPECT_EQ(s.method, "POST");
  EXPECT_EQ(s.target, "/form");
  EXPECT_THAT(s.header("Content-Type"), ElementsAre("application/x-www-form-urlencoded"));
  // The length has to count the encoded bytes, not the characters of the original fields.
  EXPECT_THAT(s.header("Content-Length"), ElementsAre(std::to_string(s.body.size())));
  EXPECT_TRUE(s.header("Expect").empty()) << "no 100-continue round trip";
  // A space becomes %20 and not +, while a real + becomes %2B, so the two stay distinct. Encoding
  // works byte by byte: the letter stored as C3 BC arrives as %C3%BC. The = and & that remain are
  // the separators between names, values and fields.
  EXPECT_EQ(
      s.body,
      "command=setPlayerProfile&name=Ghost%2042%20%26%20co%3Dop&id=0&level=1500&pLevel=3&Wins=7"
      "&note=J%C3%BCrgen%2B100%25");
}

TEST(CurlWeb, APercentEncodedQueryValueArrivesAsSent) {
  auto server = makeServer();
  auto web = makeWeb();
  // An identifier cannot smuggle in another query field or a path.
  const std::vector<std::pair<std::string, std::string>> ids = {
      {"1234567890", "1234567890"},
      {"a b", "a%20b"},
      {"x&command=deleteAll", "x%26command%3DdeleteAll"},
      {"100%+1", "100%25%2B1"},
      {"\xC3\xA9/../?#", "%C3%A9%2F..%2F%3F%23"},
  };
  Replies replies;
  for (const auto& [id, encoded] : ids)
    web->get(server->url("/json?command=getPlayer&id=" + ek::percentEncode(id)), {},
             replies.callback());
  ASSERT_TRUE(pollUntil(*web, [&] { return replies.bodies.size() == ids.size(); }));
  std::vector<std::string> got, want;
  for (const SeenRequest& s : server->seen()) got.push_back(s.target);
  for (const auto& [id, encoded] : ids) want.push_back("/json?command=getPlayer&id=" + encoded);
  // The requests are out at the same time and may reach the server in any order, so both lists are
  // sorted before they are compared.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

TEST(CurlWeb, AnErrorStatusStillDeliversItsBodyToGetButNotOkToAPicture) {
  auto server = makeServer();
  auto web = makeWeb();
  Replies replies;
  std::optional<std::pair<bool, std::string>> picture;
  // The same 404 is asked for in both ways. A text callback has no success flag, so its owner can
  // tell an error only from the body, whereas a picture callback is told outright and need not try
  // to decode an error text as an image.
  web->get(server->url("/missing"), {}, replies.callback());
  web->getBytes(server->url("/missing"),
                [&](bool ok, std::string bytes) { picture.emplace(ok, std::move(bytes)); });
  ASSERT_TRUE(pollUntil(*web, [&] { return !replies.bodies.empty() && picture; }));
  EXPECT_THAT(replies.bodies, ElementsAre(R"({"error":"no such player"})"));
  EXPECT_FALSE(picture->first);
}

TEST(CurlWeb, AStatusOutside2xxIsLoggedOnceWithItsCode) {
  auto server = makeServer();
  auto web = makeWeb();
  std::vector<std::string> logged;
  web->setLog([&](const std::string& line) { logged.push_back(line); });
  Replies replies;
  bool pictureDone = false;
  web->get(server->url("/hello"), {}, replies.callback());
  web->get(server->url("/missing"), {}, replies.callback());
  web->getBytes(server->url("/nowhere"), [&](bool, std::string) { pictureDone = true; });
  ASSERT_TRUE(pollUntil(*web, [&] { return replies.bodies.size() == 2 && pictureDone; }));
  // Two matchers for three requests: a line for the successful /hello would make the count wrong.
  // The order is left open because the replies may finish in any order.
  EXPECT_THAT(logged, UnorderedElementsAre(HasSubstr("GET " + server->url("/missing") + " "),
                                           HasSubstr("(picture) " + server->url("/nowhere"))))
      << "the 200 is not logged";
  for (const std::string& line : logged) EXPECT_THAT(line, HasSubstr("HTTP 404"));
}

// A server may send far more than the game asked for, or a small gzip reply that expands to
// gigabytes; the limit counts the body as decompressed, and whatever outgrows it is refused.
TEST(CurlWeb, RepliesOverTheSizeLimitAreRefusedAndLogged) {
  // 1 << 20 is 1,048,576, the number the log line must quote further down.
  constexpr size_t kLimit = 1 << 20;
  struct Case {
    const char* path;
    size_t size;  // of the body as the game would see it
    bool gzip;
    bool delivered;
  };
  // The limit itself is still accepted: 1,048,576 bytes pass and 1,048,577 do not, and the gzip
  // reply that expands to exactly the limit passes as well. The last case expands to 1 GiB from a
  // body far smaller than that, so checking just the bytes received would not be a dependable way
  // to catch it.
  const Case cases[] = {
      {"/at-limit", kLimit, false, true},     {"/one-over", kLimit + 1, false, false},
      {"/large", 50'000'000, false, false},   {"/gzip-small", kLimit / 2, true, true},
      {"/gzip-at-limit", kLimit, true, true}, {"/gzip-bomb", size_t{1} << 30, true, false},
  };
  std::map<std::string, HttpServer::Route> routes;
  for (const Case& c : cases) {
    Reply reply{200, "application/json", c.gzip ? gzipPattern(c.size) : pattern(c.size)};
    if (c.gzip) reply.headers = {{"Content-Encoding", "gzip"}};
    // The reply is captured by value, since the local one is gone when the loop moves on and the
    // server calls the route later.
    routes[c.path] = [reply](const SeenRequest&) { return reply; };
  }
  HttpServer server(std::move(routes));
  auto web = makeWeb({.maxReplyBytes = kLimit});
  std::vector<std::string> logged;
  web->setLog([&](const std::string& line) { logged.push_back(line); });

  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The log is emptied for each case, so the two lines expected below can come only from this
    // case's get() and getBytes().
    logged.clear();
    std::optional<std::string> body;
    web->get(server.url(c.path), {}, [&](std::string b) { body = std::move(b); });
    std::optional<std::pair<bool, size_t>> picture;
    web->getBytes(server.url(c.path),
                  [&](bool ok, std::string bytes) { picture.emplace(ok, bytes.size()); });
    ASSERT_TRUE(pollUntil(
        *web, [&] { return body && picture; }, 30s));
    if (c.delivered) {
      EXPECT_EQ(body->size(), c.size);
      // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of up to a megabyte.
      EXPECT_TRUE(*body == pattern(c.size)) << "delivered as sent, decompressed";
      EXPECT_EQ(*picture, std::make_pair(true, c.size));
      EXPECT_TRUE(logged.empty());
    } else {
      // Nothing of the part already received is passed on: the text is empty and the picture is
      // reported as failed with no bytes, so a caller never parses half a reply.
      EXPECT_EQ(*body, "") << "an oversized reply counts as no reply";
      EXPECT_EQ(*picture, std::make_pair(false, size_t{0}));
      ASSERT_EQ(logged.size(), 2u);
      for (const std::string& line : logged)
        EXPECT_THAT(line, HasSubstr("larger than the limit of 1048576 bytes"));
    }
  }
}

TEST(CurlWeb, GetBytesDeliversBinaryExactlyWithNoAddedHeaders) {
  auto server = makeServer();
  auto web = makeWeb();
  std::optional<std::pair<bool, std::string>> picture;
  std::thread::id thread;
  web->getBytes(server->url("/picture"), [&](bool ok, std::string bytes) {
    picture.emplace(ok, std::move(bytes));
    thread = std::this_thread::get_id();
  });
  ASSERT_TRUE(pollUntil(*web, [&] { return picture.has_value(); }));
  EXPECT_TRUE(picture->first);
  EXPECT_EQ(picture->second, pictureBytes());
  EXPECT_EQ(thread, std::this_thread::get_id());
  // getBytes() takes no header list, and the profile headers must not slip into picture requests
  // by another way.
  EXPECT_TRUE(server->seen().at(0).header("Access-Control-Allow-Origin").empty());
}

TEST(CurlWeb, NoHttpResponseDeliversTheEmptyText) {
  auto server = makeServer();
  auto web = makeWeb();
  std::vector<std::string> logged;
  web->setLog([&](const std::string& line) { logged.push_back(line); });
  const std::vector<std::string> urls = {
      closedPortUrl(),            // connection refused
      "file:///etc/passwd",       // not http or https: never fetched
      "gopher://127.0.0.1/",      // likewise
      "http://127.0.0.1:99999/",  // malformed
      "not a url at all",
  };
  Replies replies;
  for (const std::string& url : urls) web->get(url, emberkin::kProfileHeaders, replies.callback());
  std::optional<bool> pictureOk;
  // A starting value other than empty shows whether the callback really delivered an empty text or
  // never ran.
  std::string pictureBytes = "unset";
  web->getBytes(closedPortUrl(), [&](bool ok, std::string bytes) {
    pictureOk = ok;
    pictureBytes = std::move(bytes);
  });
  // Waiting for inFlight() to reach 0 covers all six requests, including those whose address is
  // refused before anything is sent.
  ASSERT_TRUE(pollUntil(*web, [&] { return web->inFlight() == 0; }));
  ASSERT_EQ(replies.bodies.size(), urls.size());
  for (const std::string& body : replies.bodies) EXPECT_EQ(body, "");
  // An optional that was never set does not equal false, so this also fails if the callback did
  // not run.
  EXPECT_EQ(pictureOk, false);
  EXPECT_EQ(pictureBytes, "");
  EXPECT_EQ(logged.size(), urls.size() + 1) << "each failure is logged once";
  EXPECT_THAT(logged.at(0), HasSubstr("failed"));
}

TEST(CurlWeb, ASilentServerIsGivenUpAfterTheTotalTimeout) {
  SilentServer silent;
  // The connect timeout is far longer than the total one, so it is the 300 ms total that ends the
  // request. The 10 s given to pollUntil is just a generous margin for a slow machine.
  auto web = makeWeb({.connectTimeout = 10s, .totalTimeout = 300ms});
  Replies replies;
  web->get(silent.url(), {}, replies.callback());
  ASSERT_TRUE(pollUntil(
      *web, [&] { return !replies.bodies.empty(); }, 10s));
  EXPECT_THAT(replies.bodies, ElementsAre(""));
}

TEST(CurlWeb, AHeaderWithALineBreakIsRefusedAndNeverSent) {
  auto server = makeServer();
  auto web = makeWeb();
  std::vector<std::string> logged;
  web->setLog([&](const std::string& line) { logged.push_back(line); });
  Replies replies;
  // Written out as it stands, this value would end its own line and add a second header,
  // X-Injected. The next two requests cover a space in a header's name, which HTTP does not allow,
  // and a line feed without a carriage return in a form post.
  web->get(server->url("/hello"), {{"X-Name", "Ghost\r\nX-Injected: 1"}}, replies.callback());
  web->get(server->url("/hello"), {{"Bad Name", "v"}}, replies.callback());
  web->postForm(server->url("/form"), {{"X-Name", "a\nb"}}, {{"command", "updateGuestLogin"}});
  EXPECT_TRUE(replies.bodies.empty()) << "refusals are delivered by poll, not inside the call";
  ASSERT_TRUE(pollUntil(*web, [&] { return web->inFlight() == 0; }));
  // Only the two GETs have a callback to receive the empty text. The refused POST shows up solely
  // as the third line in the log.
  EXPECT_THAT(replies.bodies, ElementsAre("", ""));
  EXPECT_EQ(logged.size(), 3u);
  // A good request sent after them reaches the server alone: the refused ones never left.
  web->get(server->url("/after"), {}, replies.callback());
  ASSERT_TRUE(pollUntil(*web, [&] { return web->inFlight() == 0; }));
  ASSERT_EQ(server->seen().size(), 1u);
  EXPECT_EQ(server->seen().at(0).target, "/after");
}

TEST(CurlWeb, ACallbackWhoseOwnerIsGoneNeverRuns) {
  auto server = makeServer();
  auto web = makeWeb();
  // Only the lifetime of these objects matters, not their numbers: a request made with an owner
  // delivers its callback only while that owner still exists.
  auto alive = std::make_shared<int>(1);
  auto doomed = std::make_shared<int>(2);
  Replies kept, dropped;
  web->get(server->url("/hello"), {}, kept.callback(), alive);
  web->get(server->url("/hello"), {}, dropped.callback(), doomed);
  web->getBytes(
      server->url("/picture"), [&](bool, std::string) { dropped.bodies.push_back("picture"); },
      doomed);
  // This must drop the last reference. If the service kept the owner alive itself, the object
  // would outlive this line and its callbacks would still run.
  doomed.reset();  // the object that asked is destroyed while the requests are out
  int ran = 0;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (web->inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
    ran += web->poll();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(web->inFlight(), 0u);
  EXPECT_THAT(kept.bodies, ElementsAre("hello, player"));
  EXPECT_TRUE(dropped.bodies.empty());
  // poll() counts callbacks that ran, not replies it took: of the three finished requests, the two
  // without an owner add nothing to the number, although they do leave inFlight().
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(server->seen().size(), 3u) << "requests already sent are not withdrawn";
}

TEST(CurlWeb, CancelAllDropsEarlierCallbacksOnly) {
  auto server = makeServer();
  auto web = makeWeb();
  Replies before, after;
  web->get(server->url("/hello"), {}, before.callback());
  web->get(server->url("/json"), {}, before.callback());
  // cancelAll() cuts by time of asking: the two requests before it lose their callbacks, while the
  // service stays usable and the one after it is answered as usual.
  web->cancelAll();
  web->get(server->url("/hello"), {}, after.callback());
  ASSERT_TRUE(pollUntil(*web, [&] { return web->inFlight() == 0; }));
  EXPECT_TRUE(before.bodies.empty());
  EXPECT_THAT(after.bodies, ElementsAre("hello, player"));
}

TEST(CurlWeb, ACallbackMayStartTheNextRequest) {
  auto server = makeServer();
  auto web = makeWeb();
  std::vector<std::string> bodies;
  web->get(server->url("/json"), {}, [&](std::string body) {
    bodies.push_back(body);
    // This get() is made while poll() is still running the outer callback, so poll() has to cope
    // with its set of requests growing in the middle of a delivery.
    web->get(server->url("/hello"), {}, [&](std::string again) { bodies.push_back(again); });
  });
  ASSERT_TRUE(pollUntil(*web, [&] { return bodies.size() == 2; }));
  EXPECT_THAT(bodies, ElementsAre(R"({"Profiles":{"player":[]}})", "hello, player"));
}

TEST(CurlWeb, DestroyingWithRequestsInFlightReturnsPromptly) {
  SilentServer silent;
  std::atomic<int> ran{0};
  auto web = makeWeb();
  for (int i = 0; i < 5; ++i) web->get(silent.url(), {}, [&](std::string) { ++ran; });
  web->postForm(silent.url(), {}, {{"command", "updateOutofTime"}});
  std::this_thread::sleep_for(100ms);  // let the transfers connect and wait for their replies
  web->poll();
  // The service is destroyed on another thread so that this one can time it; a plain reset() that
  // hung would never reach the check. The lambda is mutable because it resets the pointer it has
  // taken over.
  auto destroyed = std::async(std::launch::async, [w = std::move(web)]() mutable { w.reset(); });
  ASSERT_EQ(destroyed.wait_for(5s), std::future_status::ready)
      << "the destructor hung on silent transfers";
  // Destruction drops the open requests without calling back, not even with the empty text of a
  // failure.
  EXPECT_EQ(ran.load(), 0);
}

TEST(CurlWeb, DestroyingRightAfterStartingReturns) {
  auto server = makeServer();
  // The service goes away at the end of each round, perhaps before its transfer has begun, perhaps
  // in the middle or after it. Repeating the round gives these different timings a chance to
  // occur.
  for (int round = 0; round < 20; ++round) {
    auto web = makeWeb();
    web->get(server->url("/hello"), {}, [](std::string) { ADD_FAILURE() << "ran without a poll"; });
  }
}

// ---------------------------------------------------------------------------------------------
// FakeWebService.

TEST(FakeWeb, RecordsEveryRequestAsSent) {
  ek::FakeWebService web;
  web.get("https://profiles.example/dovra?command=getLeaderboard", emberkin::kProfileHeaders,
          [](std::string) {});
  web.postForm("https://profiles.example/dovra", emberkin::kProfileHeaders,
               {{"command", "updateRandomDeck"}, {"n", "a b"}});
  web.getBytes("https://pictures.example/42/picture?width=80&height=80", [](bool, std::string) {});

  // Requests are listed in the order they were made, and the position in this list is the number
  // that reply() and fail() take.
  const auto& r = web.requests();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].method, ek::WebMethod::Get);
  EXPECT_EQ(r[0].url, "https://profiles.example/dovra?command=getLeaderboard");
  EXPECT_EQ(r[0].headers, emberkin::kProfileHeaders);
  EXPECT_EQ(r[1].method, ek::WebMethod::PostForm);
  EXPECT_THAT(r[1].form, ElementsAre(Pair("command", "updateRandomDeck"), Pair("n", "a b")));
  // The fake keeps the fields and also the encoded body, so a test can check either; the space in
  // "a b" is %20, as the real service sends it.
  EXPECT_EQ(r[1].body, "command=updateRandomDeck&n=a%20b");
  EXPECT_EQ(r[2].method, ek::WebMethod::GetBytes);
  EXPECT_TRUE(r[2].headers.empty());
}

TEST(FakeWeb, RepliesArriveAtPollInTheOrderGiven) {
  ek::FakeWebService web;
  std::vector<std::string> got;
  web.get("u0", {}, [&](std::string b) { got.push_back("0:" + b); });
  web.get("u1", {}, [&](std::string b) { got.push_back("1:" + b); });
  web.get("u2", {}, [&](std::string b) { got.push_back("2:" + b); });
  // Replies are queued in the order they are given, not the order of asking: number 2 is answered
  // before number 0, and poll() delivers them that way round. Nothing runs until then.
  web.reply(2, "two");
  web.fail(0);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(web.poll(), 2);
  EXPECT_THAT(got, ElementsAre("2:two", "0:"));
  EXPECT_EQ(web.inFlight(), 1u);
  // An error status does not withhold the body from a text callback, which matches the real
  // service.
  web.reply(1, "{}", 500);
  EXPECT_EQ(web.poll(), 1);
  EXPECT_THAT(got, ElementsAre("2:two", "0:", "1:{}"));
  EXPECT_EQ(web.inFlight(), 0u);
}

TEST(FakeWeb, PictureRepliesReportOkOnlyForSuccess) {
  ek::FakeWebService web;
  std::vector<std::pair<bool, std::string>> got;
  auto cb = [&](bool ok, std::string b) { got.emplace_back(ok, b); };
  web.getBytes("p0", cb);
  web.getBytes("p1", cb);
  web.getBytes("p2", cb);
  // Three outcomes: a reply without a status counts as success, a 404 hands over its body but with
  // ok false, and a failure gives false with no bytes.
  web.reply(0, "PNG");
  web.reply(1, "gone", 404);
  web.fail(2);
  web.poll();
  EXPECT_THAT(got, ElementsAre(Pair(true, "PNG"), Pair(false, "gone"), Pair(false, "")));
}

TEST(FakeWeb, MisusedRepliesAreRejected) {
  ek::FakeWebService web;
  web.get("u", {}, [](std::string) {});
  web.postForm("u", {}, {});
  web.reply(0, "x");
  // The request is used up as soon as it is answered, not when poll() delivers it, so a second
  // answer throws even though no poll has run in between.
  EXPECT_THROW(web.reply(0, "again"), std::logic_error);
  EXPECT_THROW(web.fail(0), std::logic_error);
  // Request 1 is a form post, which has no callback to answer, and 7 lies beyond the two requests
  // made. Throwing makes a wrong number in a game test fail at once instead of passing unnoticed.
  EXPECT_THROW(web.reply(1, "a POST"), std::logic_error);
  EXPECT_THROW(web.reply(7, "nobody asked"), std::logic_error);
}

TEST(FakeWeb, OwnersAndCancellationDecideWhichCallbacksRun) {
  ek::FakeWebService web;
  auto owner = std::make_shared<int>(0);
  std::vector<int> ran;
  web.get(
      "a", {}, [&](std::string) { ran.push_back(0); }, owner);
  web.get("b", {}, [&](std::string) { ran.push_back(1); });  // no owner: always runs
  web.get(
      "c", {}, [&](std::string) { ran.push_back(2); }, owner);
  web.reply(0, "");
  EXPECT_EQ(web.poll(), 1);
  owner.reset();
  // Two replies are queued, but the owner of number 2 is gone, so the next poll runs and counts
  // just number 1.
  web.reply(2, "");
  web.reply(1, "");
  EXPECT_EQ(web.poll(), 1);
  EXPECT_THAT(ran, ElementsAre(0, 1));

  web.get("d", {}, [&](std::string) { ran.push_back(3); });
  web.cancelAll();
  web.get("e", {}, [&](std::string) { ran.push_back(4); });
  // Numbering goes on across cancelAll(), so "d" is still 3 and "e" is 4. Answering the cancelled
  // request is allowed; its callback simply does not run.
  web.reply(3, "");
  web.reply(4, "");
  EXPECT_EQ(web.poll(), 1);
  EXPECT_THAT(ran, ElementsAre(0, 1, 4));
  EXPECT_EQ(web.inFlight(), 0u);
}

TEST(FakeWeb, ACallbackCancellingStopsTheRestOfTheBatch) {
  ek::FakeWebService web;
  std::vector<int> ran;
  web.get("a", {}, [&](std::string) {
    ran.push_back(0);
    web.cancelAll();  // e.g. the scene reloads in reaction to a reply
  });
  web.get("b", {}, [&](std::string) { ran.push_back(1); });
  web.reply(0, "");
  web.reply(1, "");
  // Both replies were ready when this poll began. The cancel made by the first callback must still
  // reach the second, so poll() has to look again before each callback.
  EXPECT_EQ(web.poll(), 1);
  EXPECT_THAT(ran, ElementsAre(0));
}

TEST(FakeWeb, AThrowingCallbackLeavesTheOthersForTheNextPoll) {
  ek::FakeWebService web;
  std::vector<int> ran;
  web.get("a", {}, [&](std::string) { throw std::runtime_error("bad reply"); });
  web.get("b", {}, [&](std::string) { ran.push_back(1); });
  web.reply(0, "");
  web.reply(1, "");
  // The exception passes through poll() to its caller. The reply to "b" must stay queued, and the
  // one that threw must be gone already, or the next poll would throw again instead of returning
  // 1.
  EXPECT_THROW(web.poll(), std::runtime_error);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(web.poll(), 1);
  EXPECT_THAT(ran, ElementsAre(1));
}

}  // namespace
