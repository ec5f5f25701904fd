/*
 * Runs side A's bot by calling checkAIMode in the first frame found to belong to a new turn of the
 * local player. attach puts an AIManager on god A, then creates this behaviour with a reference to
 * that god. The hint from start and the check in update share turnBegins, so the frame the hint
 * asks for is one update acts on.
 */
#include "apps/common/LocalBot.hpp"

#include <limits>

#include "bot/AIManager.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchStatics.hpp"
#include "match/ruleTerms.hpp"

namespace emberkin {

using namespace terms;

bool LocalBot::attach(ek::Scene& scene) {
  NetworkManager1* nm = matchManager(scene);
  ek::GameObject* god = nm ? nm->godA.get() : nullptr;
  if (!god) {
    scene.ctx().log.error("the bot for side A has no god A to stand on");
    return false;
  }
  god->add<AIManager>().playSide(names::sideA);
  scene.create("LocalBot").add<LocalBot>().botGod = god->ref();
  return true;
}

bool LocalBot::turnBegins() {
  auto* clock = turnClock(scene());
  return clock && !clock->gameEnded && clock->gameObject().activeInHierarchy() &&
         isLocalPlayersTurn(ctx()) && clockStatics(ctx()).roundNum != turnRound_;
}

void LocalBot::start() {
  // A new turn is noticed in the frame after it begins, also when bulk simulation skips frames.
  scene().addDueHint(
      *this, [this] { return turnBegins() ? time() : std::numeric_limits<double>::infinity(); });
}

void LocalBot::update() {
  if (!turnBegins()) return;
  // Stored before the bot is looked up, so a missing bot logs one error a turn, not one a frame.
  turnRound_ = clockStatics(ctx()).roundNum;
  ek::GameObject* god = botGod.get();
  AIManager* bot = god ? god->get<AIManager>() : nullptr;
  if (!bot) {
    log().error("the bot for side A has left side A's god");
    return;
  }
  bot->checkAIMode();
}

}  // namespace emberkin
