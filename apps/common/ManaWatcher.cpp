#include "apps/common/ManaWatcher.hpp"

#include <charconv>
#include <string>

#include "apps/common/balanceTally.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchStatics.hpp"
#include "match/ruleTerms.hpp"

namespace emberkin {

namespace {
// The object that shows a side's mana: the named object, or its first child with a label.
ek::GameObject* manaLabel(ek::Scene& scene, std::string_view name) {
  ek::GameObject* o = scene.findIncludingInactive(std::string(name));
  if (o && !o->label)
    for (auto& c : o->children())
      if (c->label) return c.get();
  return o;
}

// The number a mana label shows, -1 when it shows none.
int manaShown(const ek::GameObject* o) {
  if (!o || !o->label) return -1;
  const std::string& t = o->label->text;
  int v = -1;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && p == t.data() + t.size() ? v : -1;
}
}  // namespace

void ManaWatcher::update() {
  countDown* clock = terms::turnClock(scene());
  if (!record || !clock || !clock->gameObject().activeInHierarchy()) return;
  const int round = terms::clockStatics(ctx()).roundNum;
  if (round != round_) {
    // The turn of round_ is over: its side's mana as last seen while it lasted.
    if (round_ > 0 && lastMana_ >= 0)
      record->sides[round_ % 2 != 0 ? 0 : 1].unusedMana.push_back(lastMana_);
    round_ = round;
    lastMana_ = -1;
  }
  if (clock->gameEnded) return;  // the last turn ended by a death, not with mana to spare
  // In a bot match side A's mana is "ManaA" on this client, side B's "Mana_RemoteA".
  const int side = round % 2 != 0 ? 0 : 1;
  if (!labels_[side].get())
    if (ek::GameObject* o = manaLabel(scene(), side == 0 ? names::manaA : names::manaRemoteA))
      labels_[side] = o->ref();
  lastMana_ = manaShown(labels_[side].get());
}

}  // namespace emberkin
