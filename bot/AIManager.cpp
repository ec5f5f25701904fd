// The bot's turn as a whole: its bindings to the match, the choice of plan at the start of its
// turn, the plans' entry points, the pauses that let the player follow it, and the turn's end.
#include "bot/AIManager.hpp"

#include <limits>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/boardHelpers.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchStatics.hpp"
#include "match/ruleTerms.hpp"

namespace emberkin {

namespace bn = botnames;

countDownStatics& AIManager::st() const { return ctx().statics<countDownStatics>(); }
NetworkManager1Statics& AIManager::flags() const { return ctx().statics<NetworkManager1Statics>(); }
bool AIManager::tutorial() const { return flags().isTutorialMatch; }

void AIManager::remap(const ek::CloneMap& m) {
  for (auto* r : {&refPlayerGod, &refAIGod, &refPlayerGodHP, &refAIGodHP, &AImana}) m(*r);
  for (auto& r : refEnemies) m(r);
  for (auto& r : refMyCards) m(r);
  for (auto& r : refMyHandCards) m(r);
  m(cd);
}

void AIManager::awake() { bindMatch(); }

void AIManager::playSide(std::string_view s) {
  playsSideA_ = s == names::sideA;
  for (auto* r : {&refPlayerGod, &refAIGod, &refPlayerGodHP, &refAIGodHP, &AImana}) *r = nullptr;
  bindMatch();
}

void AIManager::bindMatch() {
  ek::Scene& sc = scene();
  // The bot plays side B on the side-A client: the player's god is the match manager's godA.
  if (!refPlayerGod)
    if (NetworkManager1* nm = terms::matchManager(sc))
      refPlayerGod = playsSideA_ ? nm->god_RemoteA : nm->godA;
  if (!refAIGod) refAIGod = gameObject().ref();
  if (!refPlayerGodHP)
    if (ek::GameObject* god = refPlayerGod.get(); god && god->childCount() > 0)
      refPlayerGodHP = god->child(0).ref();
  if (!refAIGodHP && gameObject().childCount() > 0) refAIGodHP = gameObject().child(0).ref();
  if (!AImana)
    if (ek::GameObject* m =
            terms::boardObject(sc, playsSideA_ ? names::manaA : names::manaRemoteA))
      AImana = m->ref();
  if (!cd)
    if (countDown* clock = terms::turnClock(sc)) cd = clock->gameObject().getRef<countDown>();
}

namespace {

// The quotient of two counts as a 32-bit float division gives it: x / 0 is infinite for x > 0
// and undefined (never compares true) for 0 / 0.
float share(int32_t part, int32_t whole) {
  if (whole == 0) {
    if (part == 0) return std::numeric_limits<float>::quiet_NaN();
    return part > 0 ? std::numeric_limits<float>::infinity()
                    : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(part) / static_cast<float>(whole);
}

}  // namespace

bool AIManager::prefersOffence(int32_t pressure, int32_t enemyHealth, int32_t threat,
                               int32_t ownHealth) {
  return share(pressure, enemyHealth) >= share(threat, ownHealth);
}

void AIManager::beginChain() {
  // A chain of an earlier turn that is still waiting must not play on into this one.
  stopAllSequences();
  chainRound_ = st().roundNum;
}

void AIManager::checkAIMode() {
  beginChain();
  plan_ = Plan::None;
  // The clock calls this from its turn change; nothing here may break that turn change.
  scene().guarded("checkAIMode", this, [this] {
    bindMatch();
    // Round 2 is the bot's first turn of a match, also of a new match on the same scene (round
    // 1 when it plays side A).
    if (chainRound_ == (playsSideA_ ? 1 : 2)) isGodAlive = true;
    const int32_t threat = checkEnemyPotentialDmg();
    const int32_t ownHealth = labelNumber(refAIGodHP.deref());
    const int32_t pressure = checkMyPotentialDmg();
    const int32_t enemyHealth = labelNumber(refPlayerGodHP.deref());
    handDeckAnalyser();
    if (prefersOffence(pressure, enemyHealth, threat, ownHealth)) {
      plan_ = Plan::Offensive;
      startChainStep(doOffensiveThings(), bn::seqOffensiveThings);
    } else {
      plan_ = Plan::Defensive;
      startChainStep(doDefensiveThings(), bn::seqDefensiveThings);
    }
  });
}

// A chain plays on only in the turn it began, and only while that match still runs: a match that
// ends in the bot's turn (and the next one "Play again" starts) takes no more of its steps.
bool AIManager::chainTurnGoesOn() const {
  const countDown* clock = cd.get();
  return chainRound_ != 0 && st().roundNum == chainRound_ && !(clock && clock->gameEnded);
}

void AIManager::startChainStep(ek::Task task, std::string_view name) {
  startSequence(std::move(task), std::string(name));
}

ek::Task AIManager::pause(double seconds) {
  co_await ek::wait(seconds);
  if (!chainTurnGoesOn()) {
    // The clock has ended the bot's turn (or a new match began): drop the rest of the chain.
    // The stopped sequence is never resumed, so nothing after this line runs.
    stopAllSequences();
    co_await ek::nextFrame();
  }
}

void AIManager::endTurn() {
  if (!chainTurnGoesOn()) return;
  cd->changeTurnRPC();
}

ek::Task AIManager::doOffensiveThings() {
  co_await pause(bn::shortWait);
  placeOrEnd();
}

ek::Task AIManager::doDefensiveThings() {
  co_await pause(bn::shortWait);
  startChainStep(defensiveplacementBf(), bn::seqDefensivePlacementBf);
}

void AIManager::placeOrEnd() {
  if (canKillGod())
    startChainStep(doAttackMoves(), bn::seqAttackMoves);
  else
    startChainStep(placementBf(), bn::seqPlacementBf);
}

}  // namespace emberkin
