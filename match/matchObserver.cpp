/*
 * Passes what the rules report on to the watcher held in the client's MatchTooling. played and
 * damaged look the pointer up at each call and do nothing when it is null; the acting card's tag
 * decides which side is named.
 */
#include "match/matchObserver.hpp"

#include <algorithm>

#include "engine/context.hpp"
#include "engine/object.hpp"
#include "match/matchNames.hpp"

namespace emberkin::watch {

MatchObserver* observer(ek::ClientContext& ctx) { return ctx.statics<MatchTooling>().observer; }

std::string_view sideOf(const ek::GameObject& card) {
  // Whatever is not tagCardB counts as side A, whereas terms::sideOfTag falls back to side B.
  return card.tag == names::tagCardB ? names::sideB : names::sideA;
}

// A dealt card carries its card name as its object name.
void played(ek::ClientContext& ctx, ek::GameObject& card) {
  if (MatchObserver* o = observer(ctx)) o->cardPlayed(sideOf(card), card.name);
}

void damaged(ek::ClientContext& ctx, ek::GameObject& source, int32_t points, bool toGod) {
  if (MatchObserver* o = observer(ctx))
    o->damageDone(sideOf(source), source.name, std::max(points, 0), toGod);
}

int32_t pointsTaken(int32_t damage, int32_t health, int32_t shield) {
  // Summed in 64 bits because two large int32_t values could overflow. Damage 7 against health 3
  // and shield 2 gives 5.
  const int64_t there = int64_t{std::max(health, 0)} + std::max(shield, 0);
  return static_cast<int32_t>(std::clamp<int64_t>(damage, 0, there));
}

}  // namespace emberkin::watch
