/*
 * Fills in the services a caller left null, so that the context's accessors can dereference them
 * unchecked, and numbers the slots behind statics().
 */
#include "engine/context.hpp"

#include <atomic>

#include "engine/prefs.hpp"
#include "engine/web.hpp"

namespace ek {

ClientContext::ClientContext(ClientServices services, ClientSettings s)
    : settings(std::move(s)), services_(std::move(services)) {
  if (!services_.prefs) services_.prefs = std::make_unique<MemoryPrefs>();
  if (!services_.web) services_.web = std::make_unique<FakeWebService>();
  if (!services_.room) services_.room = std::make_unique<OfflineRoom>();
  if (!services_.audio) services_.audio = std::make_unique<RecordingAudio>();
  if (!services_.device) services_.device = std::make_unique<DeviceService>();
  if (!services_.ads) services_.ads = std::make_unique<AdsService>();
  // The web service's own notices (a refused request, a failed POST) belong in the game's log.
  services_.web->setLog([this](const std::string& line) { log.info(line); });
}

// Members are destroyed in reverse order of declaration, so services_ goes while log, which the
// web service's callback writes to, still exists.
ClientContext::~ClientContext() = default;

size_t ClientContext::nextStaticsSlot() {
  // One counter for all contexts, atomic so that two types never share a slot: the first type
  // asked for gets 0, the next 1.
  static std::atomic<size_t> next{0};
  return next++;
}

}  // namespace ek
