/*
 * Runs the tutorial offer and the tutorial match, from the first button press to the passing on of
 * match notices. The free functions at the end are the entry points: they find the manager in the
 * scene, log an error when it is missing and start either the skip or the match. Both continue as
 * timed sequences, so the calls return before the screens have changed. The start-up sequence sets
 * the tutorial flag shared through the context's statics and only then enables the controller.
 * Until that flag is set, notices from the match are dropped; afterwards they are translated by
 * name into controller operations.
 */
#include "shell/TutorialMatchManager.hpp"

#include <string>

#include "engine/context.hpp"
#include "engine/room.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "match/NetworkManager1.hpp"
#include "match/boardHelpers.hpp"
#include "match/cardSpawnManager1.hpp"
#include "match/matchNames.hpp"
#include "match/matchStatics.hpp"
#include "profile/prefsKeys.hpp"
#include "shell/TutorialManager.hpp"
#include "shell/TutorialScreenManager.hpp"
#include "shell/tutorialNames.hpp"

namespace emberkin {

namespace {
// An unset reference is skipped, so a scene may leave out any object that is only shown or hidden.
void setShown(const ek::Ref<ek::GameObject>& r, bool on) {
  if (auto* o = r.get()) o->setActive(on);
}
}  // namespace

// The loop goes over pointers to the fields, so each reference is remapped in place. A new
// GameObject reference belongs in this list; `tm` has another type and is passed separately.
void TutorialMatchManager::remap(const ek::CloneMap& m) {
  for (auto* r : {&tutorialScreen, &tutorialScreenExtras, &loginDialog, &loginDialogIn,
                  &tutorialCardSpawner, &loadingScreen, &refMainMenu, &refBoard, &clock_,
                  &endturnButton, &myplayerHolder, &enemyplayerHolder, &player1_refBattlefield,
                  &player1_refBattlefieldRemote, &refHandDeck_Player1, &redHandDeckRemote_Player1})
    m(*r);
  m(tm);
}

// Null means either that the scene has no such object or that the object lacks this component;
// callers get no distinction. Inactive objects are found too.
TutorialMatchManager* TutorialMatchManager::of(ek::Scene& scene) {
  ek::GameObject* nm = scene.findIncludingInactive(std::string(names::networkManager));
  return nm ? nm->get<TutorialMatchManager>() : nullptr;
}

TutorialManager* TutorialMatchManager::controller() const { return tm.get(); }

// The match manager is looked up on this same object at each call, so both components must sit
// together.
NetworkManager1& TutorialMatchManager::matchManager() const {
  auto* nm = gameObject().get<NetworkManager1>();
  if (!nm) throw ek::MissingObject("'" + gameObject().name + "' carries no NetworkManager1");
  return *nm;
}

// The reference set in the scene wins, and the search by name is only the fallback. The result can
// still be null, so callers must test it.
ek::GameObject* TutorialMatchManager::orNamed(const ek::Ref<ek::GameObject>& r,
                                              std::string_view name) const {
  if (ek::GameObject* o = r.get()) return o;
  return scene().findIncludingInactive(std::string(name));
}

// --- the offer

void TutorialMatchManager::skipTutorial() {
  // Stored before the sequence starts, so the choice does not depend on the animation running to
  // its end.
  prefkeys::set(ctx().prefs(), prefkeys::Tutorial, "Off");
  startSequence(skipSequence(), std::string(tutnames::seqSkipTutorial));
}

ek::Task TutorialMatchManager::skipSequence() {
  auto& tw = scene().tweens();
  // The fades and the dialog's move are started without waiting on them, so they run side by side.
  // The single wait below has the same length, and the screen is hidden only after it.
  for (auto* r : {&tutorialScreen, &tutorialScreenExtras})
    if (auto* o = r->get()) tw.fadeTo(*o, 0.f, kScreenSeconds);
  ek::GameObject* dialog = orNamed(loginDialog, tutnames::loginDialog);
  ek::GameObject* in = orNamed(loginDialogIn, tutnames::loginDialogIn);
  if (dialog && in)
    tw.moveToObject(*dialog, *in, kScreenSeconds);
  else
    log().warning("skipTutorial: no login dialog to bring in");
  co_await ek::wait(kScreenSeconds);
  setShown(tutorialScreen, false);
}

void TutorialMatchManager::startTutorialMatch() {
  // Checked before anything changes: without a controller the offer stays on screen and no
  // sequence starts.
  if (!controller()) throw ek::MissingObject("the tutorial match has no tutorial controller");
  setShown(tutorialScreen, false);
  startSequence(startUpSequence(), std::string(tutnames::seqStartTutorialMatch));
}

ek::Task TutorialMatchManager::startUpSequence() {
  auto& flags = ctx().statics<NetworkManager1Statics>();
  // 1. Loading, offline, a single-player match.
  setShown(loadingScreen, true);
  // Offline mode and the single-player flag are set a full second before the board appears, while
  // the loading screen covers the menu.
  ctx().room().setOfflineMode(true);
  flags.isSinglePlayer = true;
  co_await ek::wait(1.0);
  // 2. The board without its clock; the tutorial flag from here on.
  setShown(refMainMenu, false);
  setShown(refBoard, true);
  setShown(clock_, false);
  setShown(endturnButton, false);
  // The tutorial has no turn timer: its clock says so rather than standing at a number.
  if (ek::GameObject* c = clock_.get())
    if (ek::GameObject* l = c->childNamed("TimerLabel"); l && l->label) l->label->text = "\u221e";
  // For about the first second after the start this flag is not yet set by this sequence, and
  // tutorialStep drops what arrives without it.
  flags.isTutorialMatch = true;
  NetworkManager1& nm = matchManager();
  nm.player1God = ownGod;
  nm.player2God = enemyGod;
  // Each god is paired with the address of its health text, which goes into the label found from
  // the god's first child. A missing god, or one without children, is passed over.
  for (auto [god, health] :
       {std::pair{nm.godA.get(), &ownGodHealth}, std::pair{nm.god_RemoteA.get(), &enemyGodHealth}})
    if (god && god->childCount()) labelObjectOf(god->child(0)).label->text = *health;
  for (auto* r : {&loadingScreen, &myplayerHolder, &enemyplayerHolder}) setShown(*r, false);
  co_await ek::wait(1.0);
  // 3. The controller's start step follows; the side-A holders come on.
  if (TutorialManager* t = controller()) t->enabled = true;
  for (auto* r : {&player1_refBattlefield, &player1_refBattlefieldRemote, &refHandDeck_Player1,
                  &redHandDeckRemote_Player1})
    setShown(*r, true);
}

void TutorialMatchManager::spawnTutSpawners() {
  // The gods are assigned here again, so the spawners find them set whatever happened since the
  // start-up sequence.
  NetworkManager1& nm = matchManager();
  nm.player1God = ownGod;
  nm.player2God = enemyGod;
  auto make = [&](std::string_view tag, const ek::Ref<ek::GameObject>& point,
                  ek::Ref<ek::GameObject>& slot) {
    // Named, tagged and switched on while still off the board, so the spawner's creation step
    // knows which hand it feeds and deals at once.
    ek::GameObject& sp = scene().instantiate(tutorialCardSpawner.deref(), scene().prefabs());
    sp.name = std::string(tag);
    sp.tag = std::string(tag);
    sp.position = {0, 0};
    sp.scale = {1, 1};
    auto* c = sp.get<cardSpawnManager1>();
    if (!c)
      throw ek::MissingObject("the tutorial spawner template '" + tutorialCardSpawner->name +
                              "' carries no cardSpawnManager1");
    c->enabled = true;
    sp.setParent(point.deref());
    // The match manager's own slot receives the new spawner, `p1` for the near side and
    // `p1_Remote` for the other.
    slot = sp.ref();
  };
  make(names::deckA, nm.StartPoint, nm.p1);
  make(names::deckARemote, nm.StartPoint_Remote, nm.p1_Remote);
}

// --- the notices

void TutorialMatchManager::tutorialStep(std::string_view step) {
  if (!ctx().statics<NetworkManager1Statics>().isTutorialMatch) return;
  TutorialManager* t = controller();
  if (!t) return;
  namespace n = tutnames;
  using Op = void (TutorialManager::*)();
  // Built once and searched from the top. The numbers in the two names need not agree:
  // `endTurnAfter6Cards` runs dialogBoxEndTurn, and `sendTauntKilledComplete` runs dialogBox10End.
  // Constants ending in "Complete" and "Completed" are separate steps, for example dialogBox8Next
  // against dialogBox8End.
  static const std::pair<std::string_view, Op> table[] = {
      {n::send4thTutorialComplete, &TutorialManager::dialogBox4Next},
      {n::TurnoffDialogs, &TutorialManager::turnoffDiag},
      {n::send9thTutorialCompleted, &TutorialManager::dialogBox9End},
      {n::send5thTutorialComplete, &TutorialManager::dialogBox5Next},
      {n::endTurnAfter6Cards, &TutorialManager::dialogBoxEndTurn},
      {n::send6thTutorialComplete, &TutorialManager::dialogBox6End},
      {n::send7thTutorialComplete, &TutorialManager::dialogBox7Next},
      {n::sendTauntKilledComplete, &TutorialManager::dialogBox10End},
      {n::goddamageEvent, &TutorialManager::dialogEndTurn2},
      {n::send8thTutorialComplete, &TutorialManager::dialogBox8Next},
      {n::send8thTutorialCompleted, &TutorialManager::dialogBox8End},
      {n::send9thTutorialComplete, &TutorialManager::dialogBox9Next},
      {n::send11thTutorialComplete, &TutorialManager::dialogBox11Next},
      {n::send11thTutorialCompleted, &TutorialManager::dialogBox11End},
      {n::endAfterSpellCardUse, &TutorialManager::dialogBoxEndTurn1},
      {n::send12thTutorialComplete, &TutorialManager::dialogBox12Next},
  };
  for (const auto& [name, op] : table)
    if (name == step) {
      (t->*op)();
      return;
    }
  // A known step with no operation behind it; returning here keeps it out of the warning below.
  if (step == n::dropCardTutorialHandler) return;
  log().warning("tutorial: no step '" + std::string(step) + "'");
}

void TutorialMatchManager::TurnoffDialogs() { tutorialStep(tutnames::TurnoffDialogs); }

// Kept out of the table because its operation takes an argument, while the table holds only
// operations without one.
void TutorialMatchManager::send10thTutorialComplete(bool carried) {
  if (!ctx().statics<NetworkManager1Statics>().isTutorialMatch) return;
  if (TutorialManager* t = controller()) t->dialogBox11EndIt(carried);
}

// --- the offer's buttons, for whoever shows the offer

bool showTutorialOffer(ek::Scene& scene) {
  ek::GameObject* offer = scene.findIncludingInactive(std::string(tutnames::tutorialScreen));
  if (!offer) {
    scene.log().error("showTutorialOffer: the scene has no tutorial offer");
    return false;
  }
  // The offer belongs to the start-up; over a match it would start a second one.
  TutorialMatchManager* m = TutorialMatchManager::of(scene);
  // Without a manager or a board reference the test is passed over and the offer is shown.
  if (const ek::GameObject* board = m ? m->refBoard.get() : nullptr; board && board->activeSelf()) {
    scene.log().error("showTutorialOffer: not during a match");
    return false;
  }
  offer->setActive(true);
  return true;
}

bool startTutorial(ek::Scene& scene) {
  TutorialMatchManager* m = TutorialMatchManager::of(scene);
  if (!m) {
    scene.log().error("startTutorial: the scene has no tutorial match manager");
    return false;
  }
  // The screen manager is optional here; the match starts without it.
  if (TutorialScreenManager* s = TutorialScreenManager::of(scene)) s->startTut();
  bool started = false;
  // `started` is set after the call, so an exception such as the missing controller leaves it
  // false. True means the sequence was launched, not that the board is already up.
  scene.guarded("startTutorialMatch", m, [&] {
    m->startTutorialMatch();
    started = true;
  });
  return started;
}

bool skipTutorial(ek::Scene& scene) {
  TutorialMatchManager* m = TutorialMatchManager::of(scene);
  if (!m) {
    scene.log().error("skipTutorial: the scene has no tutorial match manager");
    return false;
  }
  if (TutorialScreenManager* s = TutorialScreenManager::of(scene)) s->skipTut();
  m->skipTutorial();
  // True even when there is no login dialog to bring in, since the sequence only logs that.
  return true;
}

}  // namespace emberkin
