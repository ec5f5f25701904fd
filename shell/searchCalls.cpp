#include "shell/searchCalls.hpp"

#include "engine/behaviour.hpp"
#include "engine/context.hpp"
#include "engine/room.hpp"
#include "engine/scene.hpp"
#include "match/boardBoss.hpp"

namespace emberkin::searchcalls {

namespace {
constexpr const char* kGameVersion = "1.0";
}

void Connect(ek::Behaviour& by) {
  ek::RoomService& room = by.ctx().room();
  room.setOfflineMode(false);
  room.connect(kGameVersion);
}

void Disconnect(ek::Behaviour& by) { by.ctx().room().disconnect(); }

void resetTimer(ek::Behaviour&, ek::GameObject*) {
  // The disguised-bot timer lives on the search dialog with the matchmaking; a dialog
  // without one has nothing to restart.
}

void TutorialTurnOff(ek::Behaviour& by) {
  ek::GameObject* board = by.scene().findIncludingInactive("Board");
  if (auto* boss = board ? board->get<boardBoss>() : nullptr) boss->TutorialTurnOff();
}

}  // namespace emberkin::searchcalls
