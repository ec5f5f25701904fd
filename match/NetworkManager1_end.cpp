// The match manager's ways off the board, and its answers to the room's two notices that end a
// human match early: the other player left, or this client lost the room.
#include <string>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/countDown.hpp"
#include "match/matchEnd.hpp"
#include "match/matchEndNames.hpp"
#include "match/matchNames.hpp"
#include "match/matchSeams.hpp"
#include "profile/prefsKeys.hpp"

namespace emberkin {

void NetworkManager1::registerRoomEvents() {
  scene().onRoomEvent(*this, [this](const ek::RoomEvent& e) {
    if (e.kind == ek::RoomEventKind::PlayerLeft) onOtherPlayerLeft();
    if (e.kind == ek::RoomEventKind::LeftRoom) onRoomLost();
    onSessionEvent(e);
  });
}

countDown* NetworkManager1::clockBehaviour() const {
  auto* c = clock.get();
  return c ? c->get<countDown>() : nullptr;
}

bool NetworkManager1::resultShown() const {
  const countDown* cd = clockBehaviour();
  const ek::GameObject* screen = cd ? cd->WinLoseScreen.get() : nullptr;
  return screen && screen->activeSelf();
}

std::string NetworkManager1::localSide() const {
  return std::string(isMasterClient() ? names::sideA : names::sideB);
}

void NetworkManager1::disconnectOnPurpose() {
  leftOnPurpose_ = true;
  ctx().room().disconnect();
}

void NetworkManager1::RestartGame() {
  seams::ruleSound(scene(), endnames::sndButtonTap);
  switchToBoardMusic();
  disconnectOnPurpose();
  // The reload is asked for first: the controller then keeps the advertisement for the scene
  // that follows, where the player sees it.
  ctx().requestReload();
  if (!flags().isTutorialMatch && !seams::showInterstitial(scene()) &&
      ctx().ads().interstitialReady())
    ctx().ads().showInterstitial();
}

void NetworkManager1::LeaveGame() {
  matchend::addWin(ctx().prefs());
  RestartGame();
}

void NetworkManager1::leaveAfterDisconnect() {
  if (opponentForfeited_)
    LeaveGame();
  else
    RestartGame();
}

void NetworkManager1::breakOffMatch() {
  // A god check still due must not start a result on a board that is gone.
  if (auto* cd = clockBehaviour()) cd->gameEnded = true;
  for (auto* o : {clock.get(), endTurnButton.get(), board.get()})
    if (o) o->setActive(false);
  ek::GameObject& dialog = disconnectDialog.deref();
  if (ek::GameObject* detail = dialog.childNamed("Detail"); detail && detail->label) {
    const std::string& who = flags().playerName2;
    detail->label->text =
        opponentForfeited_
            ? (who.empty() ? std::string("Your opponent") : who) + " left the match: it counts as your win."
            : std::string("The connection to the match was lost: your win streak ends here.");
  }
  dialog.setActive(true);
}

void NetworkManager1::onOtherPlayerLeft() {
  if (!ctx().room().inRoom()) return;
  // A player who came and went before the match started leaves this one searching, alone in
  // its room; one who went before the match was on for both leaves no match to end.
  if (searching_ && !humanMatchStarted_) return;
  if (humanMatchStarted_ && !opponentHeard_) return returnToSearch("the other player left");
  countDown* cd = clockBehaviour();
  if (resultShown()) {
    // The result has stored the win and the streak already, on either side; a second win, or
    // a win for the loser, would be a wrong record.
    disconnectOnPurpose();
    return;
  }
  // Nothing is stored now: the disconnect dialog's way out credits the forfeit.
  opponentForfeited_ = !cd || cd->winnerSide.empty() || cd->winnerSide == localSide();
  disconnectOnPurpose();
  breakOffMatch();
}

void NetworkManager1::onRoomLost() {
  // Leaving on purpose (a way off the board, the opponent gone, a move to an older room) is no
  // loss.
  if (leftOnPurpose_ || movingRoom_) return;
  // Still searching: the search goes on (a lost connection is made again by its own notice).
  if (searching_ && !humanMatchStarted_) {
    if (ctx().room().connected())
      startSequence(searchAgainAfter(kSearchRetrySeconds, false), "searchAgain");
    return;
  }
  if (humanMatchStarted_ && !opponentHeard_) return returnToSearch("the room was lost");
  const ek::GameObject* menu = mainMenu.get();
  // After the result the match is over and stored; the result screen has its own way out.
  if ((menu && menu->activeSelf()) || resultShown()) {
    disconnectOnPurpose();
    return;
  }
  prefkeys::set(ctx().prefs(), prefkeys::WinStreak, 0);
  disconnectOnPurpose();
  breakOffMatch();
}

}  // namespace emberkin
