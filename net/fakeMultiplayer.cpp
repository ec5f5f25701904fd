#include "net/fakeMultiplayer.hpp"

#include <limits>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/matchStatics.hpp"
#include "match/saturating.hpp"
#include "net/vsScreenRef.hpp"
#include "profile/prefsKeys.hpp"

namespace emberkin {

void fakeMultiplayer::awake() {
  startedAt_ = time();
  // Bulk simulation skips idle frames; the switch must still get its frame.
  scene().addDueHint(*this, [this] {
    return sentSignal ? std::numeric_limits<double>::infinity() : startedAt_ + kSwitchSeconds;
  });
}

void fakeMultiplayer::resetTimer() {
  startedAt_ = time();
  timer = 0;
}

void fakeMultiplayer::resumeTimer(double startedAt) {
  startedAt_ = startedAt;
  timer = static_cast<float>(time() - startedAt_);
}

void fakeMultiplayer::update() {
  timer = static_cast<float>(time() - startedAt_);
  if (sentSignal || time() - startedAt_ < kSwitchSeconds) return;
  sentSignal = true;
  connectToFakePlayer();
}

void fakeMultiplayer::connectToFakePlayer() {
  ek::Prefs& prefs = ctx().prefs();
  prefkeys::set(prefs, prefkeys::PvPMatches, saturatingAdd(prefkeys::get(prefs, prefkeys::PvPMatches), 1));
  ctx().statics<NetworkManager1Statics>().isFakeMP = true;
  NetworkManager1& m = nm.deref();
  m.Disconnect();
  // The play-mode screen's "PvP" start: the bot match after 1 s, with the ghost flag kept.
  m.BotMatchFindLater(kBotMatchDelaySeconds);
  if (auto* vs = vsScrn.get()) {
    vs->gameObject().setActive(true);
    vs->getFakeOpponent();
  }
}

}  // namespace emberkin
