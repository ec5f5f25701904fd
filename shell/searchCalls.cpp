/*
 * Forwards each call to the component that carries it out, looked up in the scene afresh every
 * time, so no pointer is kept between calls; connecting and disconnecting fall back to the room
 * service.
 */
#include "shell/searchCalls.hpp"

#include "engine/behaviour.hpp"
#include "engine/context.hpp"
#include "engine/room.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/boardBoss.hpp"
#include "match/matchNames.hpp"
#include "match/matchSeams.hpp"

namespace emberkin::searchcalls {

namespace {
constexpr const char* kGameVersion = "1.0";
}

namespace {
// Null means either no such object or one without the component, so callers must test the result.
NetworkManager1* matchManager(ek::Behaviour& by) {
  ek::GameObject* o = by.scene().findIncludingInactive(std::string(names::networkManager));
  return o ? o->get<NetworkManager1>() : nullptr;
}
}  // namespace

void Connect(ek::Behaviour& by) {
  if (NetworkManager1* nm = matchManager(by)) {
    nm->Connect();
    return;
  }
  // A scene without a match manager still reaches the service.
  ek::RoomService& room = by.ctx().room();
  // Offline mode is cleared first, so connect runs with it already off.
  room.setOfflineMode(false);
  room.connect(kGameVersion);
}

void Disconnect(ek::Behaviour& by) {
  // Only one path runs: the room is left directly only when no manager is found.
  if (NetworkManager1* nm = matchManager(by)) nm->Disconnect();
  else by.ctx().room().disconnect();
}

void resetTimer(ek::Behaviour&, ek::GameObject* searchDialog) {
  // A dialog without a ghost timer has nothing to restart.
  if (auto* ghost = searchDialog ? searchDialog->get<GhostSearchSeam>() : nullptr) ghost->resetTimer();
}

void TutorialTurnOff(ek::Behaviour& by) {
  ek::GameObject* board = by.scene().findIncludingInactive("Board");
  // Without a board, or a boss on it, nothing happens.
  if (auto* boss = board ? board->get<boardBoss>() : nullptr) boss->TutorialTurnOff();
}

}  // namespace emberkin::searchcalls
