#include "profile/WebClient.hpp"

#include <memory>

#include "engine/scene.hpp"
#include "engine/web.hpp"
#include "profile/profileHeaders.hpp"

namespace emberkin {

void WebClient::awake() {
  auto& instance = myInstance(ctx());
  if (!instance) instance = gameObject().getRef<WebClient>();
}

void WebClient::GET(const std::string& url, WebClientCallback callback) {
  startSequence(getSequence(url, std::move(callback)), "GET");
}

void WebClient::POST(const std::string& url, std::vector<ek::FormField> form) {
  POST(url, std::move(form), {});
}

void WebClient::POST(const std::string& url, std::vector<ek::FormField> form, ek::Headers extra) {
  startSequence(postSequence(url, std::move(form), std::move(extra)), "POST");
}

ek::Task WebClient::getSequence(std::string url, WebClientCallback callback) {
  struct Reply {
    bool done = false;
    std::string body;
  };
  // The reply lives in this sequence's frame: when the sequence stops (its object destroyed
  // or deactivated), the reply goes with it and the web service drops the callback unrun.
  auto reply = std::make_shared<Reply>();
  std::weak_ptr<Reply> slot = reply;
  ctx().web().get(
      url, emberkin::kProfileHeaders,
      [slot](std::string body) {
        if (auto r = slot.lock()) {
          r->body = std::move(body);
          r->done = true;
        }
      },
      reply);
  // The condition is only asked while this frame (and so the reply) is alive.
  co_await ek::waitUntil([r = reply.get()] { return r->done; });
  if (callback) callback(reply->body);
}

ek::Task WebClient::postSequence(std::string url, std::vector<ek::FormField> form,
                                 ek::Headers extra) {
  ek::Headers headers = kProfileHeaders;
  headers.insert(headers.end(), extra.begin(), extra.end());
  // The web service reports nothing about a POST, which is all the game needs of it.
  ctx().web().postForm(std::move(url), std::move(headers), std::move(form));
  co_return;
}

}  // namespace emberkin
