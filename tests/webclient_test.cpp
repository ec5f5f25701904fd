// The game's web client: what it sends to the profile server, when its callbacks run, and
// that a web client that is gone never calls back. The URL helpers of the profile protocol.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/client.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/web.hpp"
#include "profile/WebClient.hpp"
#include "profile/profileProtocol.hpp"
#include "tests/loopback_http.hpp"

using namespace emberkin;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

// The headers the profile server expects, written out here so a change to them is noticed.
const ek::Headers kExpectedHeaders = {
    {"Access-Control-Allow-Credentials", "true"},
    {"Access-Control-Allow-Headers",
     "Accept, X-Access-Token,X-Application-Name, X-Request-Sent-Time"},
    {"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
    {"Access-Control-Allow-Origin", "*"},
};

// A client whose scene holds one object "WebClient" with the web client on it.
struct WebClientScene {
  // Set only when the constructor makes the fake itself; it stays null when a service is passed
  // in. The client's context owns the fake, so the pointer holds as long as the client does,
  // across reloads too.
  ek::FakeWebService* web = nullptr;
  std::unique_ptr<ek::Client> client;

  explicit WebClientScene(std::unique_ptr<ek::WebService> service = nullptr) {
    ek::ClientServices services;
    if (!service) {
      auto fake = std::make_unique<ek::FakeWebService>();
      // The address is taken before the move, which leaves `fake` empty.
      web = fake.get();
      service = std::move(fake);
    }
    service->setLog([](const std::string&) {});
    services.web = std::move(service);
    auto ctx = std::make_unique<ek::ClientContext>(std::move(services));
    // The client keeps this builder and runs it at each load(), so a reload makes a new object
    // with a new web client on it.
    client = std::make_unique<ek::Client>(
        std::move(ctx), [](ek::Scene& s) { s.create(WebClient::objectName).add<WebClient>(); });
    client->load();
  }
  // The lookup includes inactive objects, so the web client can still be reached after a test has
  // switched its object off.
  ek::GameObject& object() { return *client->scene().findIncludingInactive(WebClient::objectName); }
  // Looked up afresh on each call, this yields the web client of the current scene. A reference
  // kept from before a load() would refer to an object that is gone.
  WebClient& wc() { return *object().get<WebClient>(); }
  ek::ClientContext& ctx() { return client->ctx(); }
};

// Collects callback calls with the thread each ran on.
struct Calls {
  std::vector<std::string> bodies;
  std::vector<std::thread::id> threads;
  // The callback points back at this object, which must outlive the frames that could deliver to
  // it.
  WebClientCallback callback() {
    return [this](const std::string& body) {
      bodies.push_back(body);
      threads.push_back(std::this_thread::get_id());
    };
  }
};

}  // namespace

TEST(WebClient, GetSendsTheFourHeadersAndCallsBackOnceInALaterFrame) {
  WebClientScene s;
  Calls calls;
  // No identifier is given, so the URL carries only the command.
  const std::string url =
      profileproto::profileGetUrl(s.ctx().settings, profileproto::getLeaderboard);
  s.wc().GET(url, calls.callback());

  // No frame has run since GET was called, so the request cannot have waited for one. The
  // assertion also guards the indexing below.
  ASSERT_EQ(s.web->requests().size(), 1u) << "the request goes out at once";
  EXPECT_EQ(s.web->requests()[0].method, ek::WebMethod::Get);
  EXPECT_EQ(s.web->requests()[0].url, url);
  EXPECT_EQ(s.web->requests()[0].headers, kExpectedHeaders);

  s.client->advance(0.5);
  EXPECT_TRUE(calls.bodies.empty()) << "no reply yet, no callback";

  // The fake only queues the answer; the client's next frame delivers it.
  s.web->reply(0, R"({"Leaderboard":{"player":[]}})");
  EXPECT_TRUE(calls.bodies.empty()) << "the reply waits for the next frame";
  s.client->frame(1.0 / 60);
  EXPECT_THAT(calls.bodies, ElementsAre(R"({"Leaderboard":{"player":[]}})"));
  EXPECT_EQ(calls.threads.at(0), std::this_thread::get_id());

  // A second of further frames would reveal a callback that is repeated.
  s.client->advance(1.0);
  EXPECT_EQ(calls.bodies.size(), 1u) << "exactly once";
  EXPECT_EQ(s.wc().runningSequences(), 0u) << "the GET sequence ends after its callback";
}

TEST(WebClient, ANetworkFailureCallsBackWithTheEmptyTextAndAnErrorStatusWithItsBody) {
  WebClientScene s;
  Calls failed, refused;
  s.wc().GET("http://profile.test/a", failed.callback());
  s.wc().GET("http://profile.test/b", refused.callback());
  // The callback sees only text: a failed request gives an empty string, and a 500 gives its body
  // just as a 200 would.
  s.web->fail(0);
  s.web->reply(1, "server trouble", 500);
  s.client->frame(1.0 / 60);
  EXPECT_THAT(failed.bodies, ElementsAre(""));
  EXPECT_THAT(refused.bodies, ElementsAre("server trouble")) << "no status check of its own";
}

TEST(WebClient, CallbacksRunInTheOrderTheRepliesArrive) {
  WebClientScene s;
  std::vector<std::string> order;
  s.wc().GET("http://profile.test/first",
             [&](const std::string& b) { order.push_back("first:" + b); });
  s.wc().GET("http://profile.test/second",
             [&](const std::string& b) { order.push_back("second:" + b); });
  // The later request is answered first, with a frame in between, so each answer is delivered on
  // its own.
  s.web->reply(1, "2");
  s.client->frame(1.0 / 60);
  s.web->reply(0, "1");
  s.client->frame(1.0 / 60);
  EXPECT_THAT(order, ElementsAre("second:2", "first:1"));
}

TEST(WebClient, AGetWithoutACallbackStillGoesOutAndEnds) {
  WebClientScene s;
  // With nobody to call, the reply still has to end the sequence, and the empty callback must be
  // passed over without an error in the log.
  s.wc().GET("http://profile.test/x", nullptr);
  ASSERT_EQ(s.web->requests().size(), 1u);
  s.web->reply(0, "ignored");
  s.client->frame(1.0 / 60);
  EXPECT_EQ(s.wc().runningSequences(), 0u);
  EXPECT_EQ(s.ctx().log.errorCount(), 0u);
}

TEST(WebClient, PostSendsTheFormInOrderWithTheFourHeadersAndReportsNothing) {
  WebClientScene s;
  // A POST goes to the bare endpoint; its command travels as the first form field, not in the
  // query.
  const std::string url = profileproto::profileEndpoint(s.ctx().settings);
  s.wc().POST(
      url, {{"command", "setPlayerProfile"}, {"name", "Ghost 12"}, {"id", "0"}, {"level", "1500"}});

  ASSERT_EQ(s.web->requests().size(), 1u);
  const auto& r = s.web->requests()[0];
  EXPECT_EQ(r.method, ek::WebMethod::PostForm);
  EXPECT_EQ(r.url, url);
  EXPECT_EQ(r.headers, kExpectedHeaders);
  EXPECT_EQ(r.body, "command=setPlayerProfile&name=Ghost%2012&id=0&level=1500");
  // The fake gets no answer for the POST, yet both counts must fall to 0: nothing waits for the
  // result of a POST.
  s.client->advance(0.1);
  EXPECT_EQ(s.wc().runningSequences(), 0u);
  EXPECT_EQ(s.web->inFlight(), 0u);
}

TEST(WebClient, ADestroyedWebClientNeverCallsBack) {
  WebClientScene s;
  int called = 0;
  s.wc().GET("http://profile.test/slow", [&](const std::string&) { ++called; });
  s.object().destroy();
  s.client->frame(1.0 / 60);  // the object leaves the scene at the end of this frame
  // The reply comes when the web client no longer exists. The service must still take it off its
  // list, which the in-flight check confirms, but not run the callback.
  s.web->reply(0, "too late");
  s.client->advance(0.5);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(s.web->inFlight(), 0u) << "the reply was reaped and its callback dropped";
}

TEST(WebClient, AReplyArrivingInTheFrameOfTheDestroyNeverCallsBack) {
  WebClientScene s;
  int called = 0;
  s.wc().GET("http://profile.test/slow", [&](const std::string&) { ++called; });
  // The answer is already queued when the object is destroyed, so the decision to drop it has to
  // be made at delivery, not when the reply comes in.
  s.web->reply(0, "just in time?");
  s.object().destroy();  // destroyed before the frame that would deliver the reply
  s.client->advance(0.5);
  EXPECT_EQ(called, 0);
}

TEST(WebClient, AReloadDropsTheOldScenesCallbacks) {
  WebClientScene s;
  int called = 0;
  s.wc().GET("http://profile.test/slow", [&](const std::string&) { ++called; });
  // The service belongs to the context and survives the reload, so request 0 can still be
  // answered; only the web client that asked for it is gone.
  s.client->load();  // the scene is rebuilt, as at the end of a match
  s.web->reply(0, "for the old scene");
  s.client->advance(0.5);
  EXPECT_EQ(called, 0);
}

TEST(WebClient, AnInactiveWebClientSendsNothing) {
  WebClientScene s;
  // Calls on a web client whose object is inactive return without making a request, so the fake
  // records nothing.
  s.object().setActive(false);
  int called = 0;
  s.wc().GET("http://profile.test/x", [&](const std::string&) { ++called; });
  s.wc().POST("http://profile.test/y", {{"command", "updateGuestLogin"}});
  s.client->advance(0.5);
  EXPECT_TRUE(s.web->requests().empty());
  EXPECT_EQ(called, 0);
}

TEST(WebClient, MyInstanceIsTheFirstWebClientAndIsReplacedOnlyAfterItIsGone) {
  WebClientScene s;
  WebClient* first = &s.wc();
  EXPECT_EQ(WebClient::myInstance(s.ctx()).get(), first);

  // A second web client in the same scene must not take over while the first one lives.
  auto& second = s.client->scene().create("AnotherWebClient").add<WebClient>();
  EXPECT_EQ(WebClient::myInstance(s.ctx()).get(), first) << "only set when still empty";
  (void)second;

  // The stored instance outlives the scene but no longer leads to a living object, so the web
  // client of the new scene may take its place. Its address is not compared with the old one,
  // since memory may be reused.
  s.client->load();  // statics survive, the scene's objects do not
  WebClient* fresh = &s.wc();
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(WebClient::myInstance(s.ctx()).get(), fresh)
      << "the old instance is gone with its scene";
}

TEST(WebClient, OverLoopbackTheServerSeesTheEndpointHeadersQueryAndForm) {
  ektest::HttpServer server(
      {{std::string(profileproto::endpointPath), [](const ektest::SeenRequest& r) {
          return ektest::Reply{200, "application/json", R"({"Profiles":{"player":[]}})"};
        }}});
  // With the real service passed in, s.web is null, and the checks rest on what the server saw.
  WebClientScene s(std::make_unique<ek::CurlWebService>());
  // The URLs are built from the settings at each call below, so the host must be in place first.
  s.ctx().settings.profileHost = server.url("");

  Calls calls;
  s.wc().GET(
      profileproto::profileGetUrl(s.ctx().settings, profileproto::getRandomPlayers, "a b&c=d"),
      calls.callback());
  s.wc().POST(profileproto::profileEndpoint(s.ctx().settings), {{"command", "updateGuestLogin"}});

  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The GET is finished when its callback has run; the POST reports nothing, so only the server's
  // record shows that it arrived. The deadline ends the loop if either fails to come.
  while ((calls.bodies.empty() || server.seen().size() < 2) &&
         std::chrono::steady_clock::now() < deadline) {
    s.client->frame(1.0 / 60);
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_THAT(calls.bodies, ElementsAre(R"({"Profiles":{"player":[]}})"));
  EXPECT_EQ(calls.threads.at(0), std::this_thread::get_id());

  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 2u);
  // The two requests may arrive in either order. Sorting by method puts GET before POST, which the
  // indexes below depend on.
  std::sort(seen.begin(), seen.end(),
            [](const auto& a, const auto& b) { return a.method < b.method; });
  const auto& get = seen[0];
  const auto& post = seen[1];
  EXPECT_EQ(get.method, "GET");
  // The identifier "a b&c=d" stays a single value: a%20b%26c%3Dd.
  EXPECT_EQ(get.target,
            "/dovra/emberkin/tovald_Server.php?command=getRandomPlayers&id=a%20b%26c%3Dd");
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.path(), "/dovra/emberkin/tovald_Server.php");
  EXPECT_EQ(post.body, "command=updateGuestLogin");
  for (const auto* r : {&get, &post})
    for (const auto& h : kExpectedHeaders)
      EXPECT_THAT(r->header(h.name), ElementsAre(h.value)) << h.name;
}

// --- URL helpers -------------------------------------------------------------------------

TEST(ProfileProtocol, UrlsAreBuiltFromTheSettingsWithIdentifiersEncoded) {
  ek::ClientSettings st;
  // This host ends in a slash and the picture host does not; both must lead to exactly one slash
  // before the path.
  st.profileHost = "https://profiles.example:8443/";
  st.pictureHost = "https://pictures.example";
  // The URLs are computed while this table is filled, so both hosts have to be set above it.
  struct Case {
    std::string got, want;
  } cases[] = {
      {profileproto::profileEndpoint(st),
       "https://profiles.example:8443/dovra/emberkin/tovald_Server.php"},
      {profileproto::profileGetUrl(st, profileproto::getLeaderboard),
       "https://profiles.example:8443/dovra/emberkin/tovald_Server.php?command=getLeaderboard"},
      {profileproto::profileGetUrl(st, profileproto::getPlayer, "1234567890"),
       "https://profiles.example:8443/dovra/emberkin/"
       "tovald_Server.php?command=getPlayer&id=1234567890"},
      // An identifier cannot add query fields.
      {profileproto::profileGetUrl(st, profileproto::getPlayer, "1&command=setPlayerProfile"),
       "https://profiles.example:8443/dovra/emberkin/"
       "tovald_Server.php?command=getPlayer&id=1%26command%3DsetPlayerProfile"},
      {profileproto::pictureUrl(st, "1234567890"),
       "https://pictures.example/1234567890/picture?width=80&height=80"},
      // Nor climb out of its path segment.
      {profileproto::pictureUrl(st, "../admin?x=1#"),
       "https://pictures.example/..%2Fadmin%3Fx%3D1%23/picture?width=80&height=80"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}
