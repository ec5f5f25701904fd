/*
 * Turns a click on an exit or close control into a single call on the match manager or the target.
 */
#include "match/matchEndControls.hpp"

#include "match/NetworkManager1.hpp"

namespace emberkin {

void MatchExitControl::onClick() {
  // Looked up on each click, before the switch, so every way finds a manager.
  auto* nm = networkManager->get<NetworkManager1>();
  if (!nm) throw ek::MissingObject("'" + networkManager->name + "' carries no NetworkManager1");
  switch (way) {
    case Way::RestartGame: nm->RestartGame(); break;
    case Way::LeaveGame: nm->LeaveGame(); break;
    case Way::RestartSinglePlayer: nm->RestartSinglePlayer(); break;
    case Way::AfterDisconnect: nm->leaveAfterDisconnect(); break;
  }
}

void HideTargetControl::onClick() {
  if (auto* t = target.get()) t->setActive(false);
}

}  // namespace emberkin
