#pragma once
// The calls the play modes make into the multiplayer side when a search for a human opponent
// starts or is cancelled, kept in one place: connecting the match manager to the multiplayer
// service, leaving it, and restarting the search dialog's disguised-bot timer.
namespace ek {
class Behaviour;
class GameObject;
}  // namespace ek

namespace emberkin::searchcalls {

/// `NetworkManager1.Connect`: connects to the multiplayer service with the game version.
void Connect(ek::Behaviour& by);
/// `NetworkManager1.Disconnect`: leaves the multiplayer service.
void Disconnect(ek::Behaviour& by);
/// `fakeMultiplayer.resetTimer` of the search dialog: the 25 s until the disguised bot match
/// count from now.
void resetTimer(ek::Behaviour& by, ek::GameObject* searchDialog);
/// `boardBoss.TutorialTurnOff`: outside the tutorial, the tutorial's touch blockers go.
void TutorialTurnOff(ek::Behaviour& by);

}  // namespace emberkin::searchcalls
