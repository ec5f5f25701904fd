/*
 * Walks the holders, the gods and the match manager's spawners, and answers false at the first
 * unfinished work it meets. It keeps no state between calls, so NC::runHeld gets a fresh answer
 * whenever it asks whether the next held move may run.
 */
#include "net/boardRest.hpp"

#include <string>
#include <string_view>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/matchNames.hpp"
#include "presentation/DamageEventErrorHandler.hpp"
#include "presentation/Deck_Arranger.hpp"
#include "rules/boardEffects.hpp"

namespace emberkin {

namespace {

// Only shows something: a hit effect fading, a damage badge hiding.
bool onlyShows(const ek::Behaviour& b) {
  return dynamic_cast<const EffectLifetime*>(&b) || dynamic_cast<const DamageEventErrorHandler*>(&b);
}

// Depth first: one destroyed object or counted sequence at any depth makes the whole subtree busy.
bool subtreeAtRest(const ek::GameObject& o) {
  if (o.destroyed()) return false;
  for (auto& b : o.behaviours())
    if (!b->removed() && b->runningSequences() > 0 && !onlyShows(*b)) return false;
  for (auto& c : o.children())
    if (!subtreeAtRest(*c)) return false;
  return true;
}

}  // namespace

bool boardAtRest(ek::Scene& scene) {
  for (std::string_view n :
       {names::battlefieldA, names::battlefieldRemoteA, names::handA, names::handRemoteA,
        names::battlefieldB, names::battlefieldRemoteB, names::handB, names::handRemoteB}) {
    const ek::GameObject* holder = scene.findIncludingInactive(std::string(n));
    if (!holder) continue;
    // A gap is closed by a later frame's pass, not by a sequence, so the subtree walk alone would
    // miss it: position 2 empty with a card at 3 is not rest.
    if (auto* arranger = holder->get<Deck_Arranger>(); arranger && arranger->hasGap()) return false;
    if (!subtreeAtRest(*holder)) return false;
  }
  for (const char* god : {"godA", "god_RemoteA", "godB", "god_RemoteB"})
    if (const ek::GameObject* g = scene.findIncludingInactive(god); g && !subtreeAtRest(*g))
      return false;
  // Spawners are reached through the manager's references; without a manager they are skipped.
  ek::GameObject* manager = scene.findIncludingInactive(std::string(names::networkManager));
  if (auto* m = manager ? manager->get<NetworkManager1>() : nullptr)
    for (auto* spawner : {m->p1.get(), m->p1_Remote.get(), m->p2.get(), m->p2_Remote.get()})
      if (spawner && !subtreeAtRest(*spawner)) return false;
  return true;
}

}  // namespace emberkin
