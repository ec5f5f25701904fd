#pragma once
// The game's one door to the profile server: a GET whose reply text goes to a callback, and
// a form POST that nobody hears back from. Every request carries the four profile headers and
// belongs to this object: when it is destroyed (a scene reload), no callback of its runs.

#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/context.hpp"
#include "engine/urlencode.hpp"

namespace emberkin {

class WebClient;

// The reply body of a GET; "" when the request got no HTTP response.
using WebClientCallback = std::function<void(const std::string& body)>;

// WebClient's long-lived field, kept in the client's context across reloads.
struct WebClientStatics {
  ek::Ref<WebClient> myInstance;  // reads as empty once that web client is gone
};

// Lives on the scene object named objectName.
class WebClient : public ek::BehaviourT<WebClient> {
 public:
  static constexpr const char* kTypeName = "WebClient";
  static constexpr const char* objectName = "WebClient";

  // `WebClient.myInstance` of this client: the first web client created and still alive.
  static ek::Ref<WebClient>& myInstance(ek::ClientContext& ctx) {
    return ctx.statics<WebClientStatics>().myInstance;
  }

  // Becomes myInstance when there is none (or the one before is gone with its scene).
  void awake() override;

  // Starts the GET sequence for `url` and returns at once. `callback` (may be empty) runs
  // once, on the main thread in a later frame, with the reply body, or "" when the request
  // failed at the network level. When this object is inactive the request is not sent
  // (logged by the engine); when it is destroyed first, the callback never runs.
  void GET(const std::string& url, WebClientCallback callback);

  // Starts the POST sequence: sends `form` (fields in order, values as text) to `url` as a
  // URL-encoded form and returns at once. Its outcome is never reported. Like GET, nothing
  // is sent from an inactive object.
  void POST(const std::string& url, std::vector<ek::FormField> form);

  // The same POST with `extra` sent after the four profile headers (a profile upload shows
  // the player's session in "X-Access-Token"); a header with a line break is refused and
  // logged by the engine, and nothing is sent.
  void POST(const std::string& url, std::vector<ek::FormField> form, ek::Headers extra);

 private:
  ek::Task getSequence(std::string url, WebClientCallback callback);
  ek::Task postSequence(std::string url, std::vector<ek::FormField> form, ek::Headers extra);
};

}  // namespace emberkin
