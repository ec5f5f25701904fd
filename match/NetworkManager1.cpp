/*
 * Sets up the board for a bot match or a match between two clients, then deals both decks.
 * BotMatchFind or SpawnPlayers turns on one side's holders and creates two spawners, and the
 * handlers registered in awake do the rest as remote calls arrive. The decks have to be written
 * first, because showing the gods and dealing the cards both read the stored fields. godStats and
 * spawnTheCard compare the call's flag with isMasterClient, so a client acts only when the two
 * agree. The match mode and side B's level sit in statics reached through the context, and
 * RestartSinglePlayer undoes the board before starting again.
 */
#include "match/NetworkManager1.hpp"

#include <filesystem>
#include <optional>

#include "cards/cardStats.hpp"
#include "cards/catalogue.hpp"
#include "cards/deckClass.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/cardSpawnManager1.hpp"
#include "match/countDown.hpp"
#include "match/deckShuffle.hpp"
#include "match/deckString.hpp"
#include "match/matchCatalogue.hpp"
#include "match/matchNames.hpp"
#include "match/matchSeams.hpp"
#include "match/remoteCalls.hpp"
#include "match/saturating.hpp"

namespace emberkin {

// Returns a reference although the method is const, so callers write straight into the context's
// shared state, as awake and BotMatchFind do.
NetworkManager1Statics& NetworkManager1::flags() const {
  return ctx().statics<NetworkManager1Statics>();
}
bool NetworkManager1::isMasterClient() const { return ctx().room().isMasterClient(); }

void NetworkManager1::remap(const ek::CloneMap& m) {
  // The list holds addresses so that m receives the members themselves and not copies. Its entries
  // must all have the same type, or the loop's type cannot be deduced.
  for (auto* r : {&p1,
                  &p1_Remote,
                  &p2,
                  &p2_Remote,
                  &godA,
                  &god_RemoteA,
                  &godB,
                  &god_RemoteB,
                  &refplayerLevel,
                  &myplayerHolder,
                  &enemyplayerHolder,
                  &myHolder,
                  &enemyHolder,
                  &myplayerHolderPos,
                  &enemyplayerHolderPos,
                  &darkScreen,
                  &board,
                  &loadingScreen,
                  &mainMenu,
                  &versusScreen,
                  &myLevelLabel,
                  &enemyLevelLabel,
                  &ownGodPosition,
                  &enemyGodPosition,
                  &clock,
                  &endTurnButton,
                  &roundLabel,
                  &rope,
                  &cardA,
                  &cardB,
                  &StartPoint,
                  &StartPoint_Remote,
                  &disconnectDialog,
                  &myPlayerName,
                  &myPlayerTexture,
                  &enemyPlayerName,
                  &enemyPlayerTexture})
    m(*r);
}

// The gods' positions are recorded here, before placeGod moves and reparents them, because
// RestartSinglePlayer needs them to put side A's pair back.
void NetworkManager1::awake() {
  flags().isTutorialMatch = false;
  if (auto* g = godA.get()) godAHome_ = g->position;
  if (auto* g = god_RemoteA.get()) godRemoteAHome_ = g->position;
  registerRemoteCalls();
  registerRoomEvents();
}

void NetworkManager1::registerRemoteCalls() {
  // The table's check runs before these handlers, so they read arguments of the right shape.
  calls::guard(scene());
  // Wraps a handler so that it receives typed arguments. The inner lambda copies fn, since calls
  // arrive long after this method and its local variables are gone.
  auto on = [this](std::string_view name, std::function<void(const calls::CallArgs&)> fn) {
    scene().onRemoteCall(std::string(name), *this,
                         [fn](const ek::RemoteCall& c) { fn(calls::CallArgs(c)); });
  };
  using A = const calls::CallArgs&;
  // Arguments are picked by position: deck, god name, level, player name, id, flag. A change to
  // that order has to be made here and in writeDeckA together.
  on(calls::writeDeckA, [this](A a) {
    writeDeckA(a.text(0), a.text(1), a.integer(2), a.text(3), a.text(4), a.flag(5));
  });
  on(calls::writeDeckB, [this](A a) {
    writeDeckB(a.text(0), a.text(1), a.integer(2), a.text(3), a.text(4), a.flag(5));
  });
  on(calls::spawnTheGod, [this](A a) { spawnTheGod(a.flag(0)); });
  on(calls::playGodPlacementAnim, [this](A a) { playGodPlacementAnim(a.flag(0)); });
  on(calls::godStats, [this](A a) { godStats(a.flag(0)); });
  on(calls::spawnTheCard, [this](A a) { spawnTheCard(a.flag(0)); });
  on(calls::startGame, [this](A) { StartGameRpc(); });
  on(calls::writeInfo, [this](A a) { writeInfo(a.text(0), a.text(1), a.flag(2)); });
}

int32_t NetworkManager1::localPlayerLevel() const { return labelNumber(refplayerLevel.deref()); }

// Returns the reason a bot match cannot be dealt, or nullopt when it can. It changes nothing, so
// BotMatchFind and RestartSinglePlayer can both ask before they touch the board. The checks run in
// order and the first failure is the one reported.
std::optional<std::string> NetworkManager1::whyNoBotMatchCanBeDealt() const {
  if (auto why = deckStringError(ctx().prefs().getString(std::string(names::prefMyDeck))))
    return "the stored deck cannot be played: " + why->message;
  // The bot's deck is drawn at random later; whether twelve cards fit the allowances at the
  // player's level does not depend on the draw, so it is known now.
  auto catalogue = matchCatalogue(ctx());
  if (!catalogue) return "the bot's deck cannot be built: " + catalogue.error().message;
  int32_t level = 0;
  // Reading the level can throw, for instance when the label's text is not a number. Turning that
  // into a reason lets callers handle one kind of failure.
  try {
    level = localPlayerLevel();
  } catch (const std::exception& e) {
    return std::string("the player's level cannot be read: ") + e.what();
  }
  // Runs the choice with the whole deck size as its target and keeps only the count. With a deck
  // size of 12 and 11 cards that fit, the match is refused and the message ends in "only 11 fit".
  const size_t fit =
      chooseUnderAllowances(*catalogue.value(), unlockedCards(*catalogue.value(), level),
                            static_cast<size_t>(deckSize))
          .size();
  if (fit < static_cast<size_t>(deckSize))
    return "the bot's deck needs " + std::to_string(deckSize) + " cards unlocked at level " +
           std::to_string(level) + " that fit the class allowances; only " + std::to_string(fit) +
           " fit";
  return std::nullopt;
}

// Returns false with the board and the stored count untouched when no match can be dealt, and true
// once both spawners exist. Callers start the clock only on true.
bool NetworkManager1::BotMatchFind() {
  // A match that cannot be dealt stops before anything is counted, shown or set ticking.
  if (auto why = whyNoBotMatchCanBeDealt()) {
    log().error("BotMatchFind: " + *why);
    return false;
  }
  NetworkManager1Statics& f = flags();
  // Only a plain bot match is counted; one with isFakeMP set leaves the stored number alone. The
  // same flag decides below whether the player banners are shown.
  if (!f.isFakeMP) {
    const std::string key(names::prefBotMatches);
    ctx().prefs().setInt(key, saturatingAdd(ctx().prefs().getInt(key), 1));
  }
  f.isSinglePlayer = true;
  ctx().room().setOfflineMode(true);
  SpawnGameObjects();
  for (auto* banner : {myplayerHolder.get(), enemyplayerHolder.get()})
    if (banner) banner->setActive(f.isFakeMP);
  activateHolders(true);
  // The local player always takes side A here, and only the remote spawner is marked as a bot.
  createSpawner(names::deckA.data(), cardA, StartPoint, false);
  createSpawner(names::deckARemote.data(), cardB, StartPoint_Remote, true);
  return true;
}

// Each client puts its own deck at StartPoint and the opponent's at StartPoint_Remote. The
// templates swap with the side: the master uses cardA for its own deck, the other client cardB.
void NetworkManager1::SpawnPlayers() {
  const bool master = isMasterClient();
  activateHolders(master);
  if (master) {
    createSpawner(names::deckA.data(), cardA, StartPoint, false);
    createSpawner(names::deckARemote.data(), cardB, StartPoint_Remote, false);
  } else {
    createSpawner(names::deckB.data(), cardB, StartPoint, false);
    createSpawner(names::deckBRemote.data(), cardA, StartPoint_Remote, false);
  }
}

void NetworkManager1::activateHolders(bool sideA) {
  // Both arrays need the same length. With different lengths the conditional in the loop would
  // yield a pointer, which a range-for cannot walk.
  const std::string_view a[] = {names::battlefieldA, names::battlefieldRemoteA, names::handA,
                                names::handRemoteA};
  const std::string_view b[] = {names::battlefieldB, names::battlefieldRemoteB, names::handB,
                                names::handRemoteB};
  for (auto n : sideA ? a : b) {
    if (auto* h = scene().findIncludingInactive(std::string(n)))
      h->setActive(true);
    else
      log().error("no holder '" + std::string(n) + "' in the scene");
  }
}

// Copies the template under the prefabs, prepares the copy and only then parents it to the board
// point. Throws if the copy has no cardSpawnManager1, because nothing could be dealt from it.
void NetworkManager1::createSpawner(const char* name, const ek::Ref<ek::GameObject>& tmpl,
                                    const ek::Ref<ek::GameObject>& point, bool isAIBot) {
  // Named, tagged and marked while still off the board, so its creation step sees all three.
  ek::GameObject& sp = scene().instantiate(tmpl.deref(), scene().prefabs());
  sp.name = name;
  sp.tag = name;
  sp.position = {0, 0};
  sp.scale = {1, 1};
  auto* c = sp.get<cardSpawnManager1>();
  if (!c)
    throw ek::MissingObject("the spawner template '" + tmpl->name +
                            "' carries no cardSpawnManager1");
  c->enabled = true;
  c->isAIBot = isAIBot;
  sp.setParent(point.deref());
  // The tag decides the slot. On the master, deckA goes to p1 and any other tag to p1_Remote; on
  // the other client, deckB goes to p2 and any other tag to p2_Remote. spawnTheCard later deals
  // through these slots.
  ek::Ref<ek::GameObject>& slot = isMasterClient() ? (sp.tag == names::deckA ? p1 : p1_Remote)
                                                   : (sp.tag == names::deckB ? p2 : p2_Remote);
  slot = sp.ref();
}

void NetworkManager1::SpawnGameObjects() {
  if (auto* d = darkScreen.get()) d->setActive(true);
  if (auto* b = board.get()) b->setActive(true);
  switchToBoardMusic();
}

void NetworkManager1::switchToBoardMusic() {
  // The music sources obey the music setting; a scene without them only has the audio service.
  ek::GameObject* boardBg = scene().findIncludingInactive(std::string(names::boardMusicObject));
  ek::GameObject* menuBg = scene().findIncludingInactive(std::string(names::menuMusicObject));
  MusicSourceSeam* boardSource = boardBg ? boardBg->get<MusicSourceSeam>() : nullptr;
  // Without a board source the audio service plays the track and the menu source is left as it is.
  // Otherwise the menu source is switched off before the board source goes on, so the two are not
  // enabled together.
  if (!boardSource) {
    ctx().audio().playMusic(kBoardMusic);
    return;
  }
  if (MusicSourceSeam* menuSource = menuBg ? menuBg->get<MusicSourceSeam>() : nullptr)
    menuSource->setSourceEnabled(false);
  boardSource->setSourceEnabled(true);
}

// Only stores what arrived; nothing is shown or dealt until spawnTheGod and spawnTheCard read
// these fields.
void NetworkManager1::writeDeckA(const std::string& cardDeck, const std::string& godName,
                                 int32_t level, const std::string& pName, const std::string& fid,
                                 bool) {
  player1_deck = cardDeck;
  player1God = godName;
  pLevel = level;
  playerName1 = pName;
  fbid1 = fid;
}

void NetworkManager1::writeDeckB(const std::string& cardDeck, const std::string& godName,
                                 int32_t level, const std::string&, const std::string&, bool) {
  player2_deck = cardDeck;
  player2God = godName;
  // Side B's level goes into the shared statics, while side A's is a member of this object.
  // spawnTheGod reads both for the level labels.
  flags().pLevel2 = level;
}

void NetworkManager1::showGod(ek::GameObject& god, const std::string& godName) {
  god.setActive(true);
  if (!god.sprite) god.sprite.emplace();
  god.sprite->enabled = true;
  // A name that matches neither god leaves the picture as it was, though the god is still made
  // visible.
  if (godName == names::god1)
    god.sprite->picture = god1;
  else if (godName == names::god2)
    god.sprite->picture = god2;
}

void NetworkManager1::spawnTheGod(bool isTheMasterClient) {
  NetworkManager1Statics& f = flags();
  if (f.isTutorialMatch) {
    for (auto* g : {godA.get(), god_RemoteA.get()})
      if (g && g->sprite) g->sprite->enabled = false;
  } else {
    if (auto* d = darkScreen.get()) d->setActive(true);
    if (auto* b = board.get()) b->setActive(true);
    if (auto* l = loadingScreen.get()) l->setActive(false);
    // The versus picture shown while another bot match is set up ends with the loading, or its
    // level labels would stay on the board for the whole match.
    if (auto* v = versusScreen.get()) v->setActive(false);
  }
  // Outside single player the opponent's moves come from another client, so behaviours that act as
  // a bot's turn are taken off side A's remote god.
  if (!f.isSinglePlayer)
    if (auto* g = god_RemoteA.get())
      for (auto& b : g->behaviours())
        if (!b->removed() && dynamic_cast<BotTurnSeam*>(b.get())) g->removeBehaviour(*b);
  if (f.isSinglePlayer && !f.isFakeMP)
    for (auto* banner : {myHolder.get(), enemyHolder.get()})
      if (banner) banner->setActive(false);
  const bool master = isMasterClient();
  auto writeLevels = [&] {
    if (auto* l = myLevelLabel.get(); l && l->label)
      l->label->text = "Level " + std::to_string(pLevel);
    if (auto* l = enemyLevelLabel.get(); l && l->label)
      l->label->text = "Level " + std::to_string(f.pLevel2);
  };
  // Single player takes side A's branch whatever the flag says. Otherwise flag and role must
  // agree: a master that receives false runs neither branch, and neither does the other client on
  // true.
  if ((master && isTheMasterClient) || f.isSinglePlayer) {
    showGod(godA.deref(), player1God);
    showGod(god_RemoteA.deref(), player2God);
    for (auto n : {names::manaB, names::manaRemoteB})
      if (auto* o = scene().findIncludingInactive(std::string(n))) o->setActive(false);
    writeLevels();
  } else if (!master && !isTheMasterClient) {
    showGod(godB.deref(), player2God);
    showGod(god_RemoteB.deref(), player1God);
    for (auto n : {names::manaA, names::manaRemoteA})
      if (auto* o = scene().findIncludingInactive(std::string(n))) o->setActive(false);
    writeLevels();
  }
}

void NetworkManager1::placeGod(ek::GameObject& god, ek::GameObject& position, float scale) {
  auto& tw = scene().tweens();
  // The callback runs a second later, so it holds references and tests them. If either object has
  // gone by then, the god is simply not reparented.
  const ek::Ref<ek::GameObject> g = god.ref(), p = position.ref();
  // The god is moved in world space, then handed to the position so that it follows the board.
  tw.moveToObject(god, position, 1.f, {.onComplete = [g, p] {
                    if (g && p) reparentKeepWorld(*g, *p);
                  }});
  tw.scaleTo(god, {scale, scale}, 1.f);
  if (god.sprite) god.sprite->depth = kGodDepth;
}

void NetworkManager1::playGodPlacementAnim(bool isTheMasterClient) {
  startSequence(SpawnBoardObjects(), "SpawnBoardObjects");
  if (auto* d = darkScreen.get(); d && d->sprite) d->sprite->enabled = false;
  NetworkManager1Statics& f = flags();
  auto& tw = scene().tweens();
  if (f.isTutorialMatch) {
    for (auto [g, p] : {std::pair{godA.get(), ownGodPosition.get()},
                        std::pair{god_RemoteA.get(), enemyGodPosition.get()}}) {
      if (!g || !p) continue;
      g->setWorldPosition(p->worldPosition());
      ek::setAlpha(*g, 0.f, true);
      tw.fadeTo(*g, 1.f, 2.f);
    }
  }
  const bool master = isMasterClient();
  // The sequence and the tutorial fade above run for either flag value. Only the placement below
  // is limited to the client whose role matches the flag.
  const bool mine = (master && isTheMasterClient) || (!master && !isTheMasterClient);
  if (!mine) return;
  ek::GameObject& own = master ? godA.deref() : godB.deref();
  ek::GameObject& enemy = master ? god_RemoteA.deref() : god_RemoteB.deref();
  placeGod(own, ownGodPosition.deref(), master ? kOwnGodScaleA : kOwnGodScaleB);
  placeGod(enemy, enemyGodPosition.deref(), kEnemyGodScale);
  for (auto [banner, pos] : {std::pair{myplayerHolder.get(), myplayerHolderPos.get()},
                             std::pair{enemyplayerHolder.get(), enemyplayerHolderPos.get()}}) {
    if (!banner || !pos) continue;
    tw.moveToObject(*banner, *pos, 1.f);
    if (banner->sprite) banner->sprite->enabled = true;
  }
}

ek::Task NetworkManager1::SpawnBoardObjects() {
  if (auto* d = darkScreen.get()) scene().tweens().fadeTo(*d, 0.f, 1.f);
  for (auto* o : {clock.get(), endTurnButton.get(), roundLabel.get(), rope.get()})
    if (o) o->setActive(true);
  // Waits as long as the one-second fade, as switching the dark screen off sooner would cut the
  // fade short.
  co_await ek::wait(1.0);
  if (auto* d = darkScreen.get()) d->setActive(false);
}

void NetworkManager1::godStats(bool isTheMasterClient) {
  const bool master = isMasterClient();
  auto& tw = scene().tweens();
  // Alpha is set to zero before the fade starts, so the object does not appear at full strength
  // first.
  auto fadeIn = [&](ek::GameObject& o) {
    o.setActive(true);
    ek::setAlpha(o, 0.f, true);
    tw.fadeTo(o, 1.f, 1.f);
  };
  // A missing mana object throws here, whereas spawnTheGod skips one it cannot find, since there
  // it would only have been hidden.
  auto manaObject = [&](std::string_view n) -> ek::GameObject& {
    auto* o = scene().findIncludingInactive(std::string(n));
    if (!o) throw ek::MissingObject("no mana object '" + std::string(n) + "'");
    return *o;
  };
  if (master && isTheMasterClient) {
    // In a tutorial match side A's health texts keep what they already show; they are only faded
    // in.
    if (!flags().isTutorialMatch) {
      labelObjectOf(godA->child(0)).label->text = std::string(names::godStartHealth);
      labelObjectOf(god_RemoteA->child(0)).label->text = std::string(names::godStartHealth);
    }
    fadeIn(godA->child(0));
    fadeIn(god_RemoteA->child(0));
    fadeIn(manaObject(names::manaA));
    fadeIn(manaObject(names::manaRemoteA));
  } else if (!master && !isTheMasterClient) {
    labelObjectOf(godB->child(0)).label->text = std::string(names::godStartHealth);
    labelObjectOf(god_RemoteB->child(0)).label->text = std::string(names::godStartHealth);
    fadeIn(godB->child(0));
    fadeIn(manaObject(names::manaB));
    fadeIn(god_RemoteB->child(0));
    fadeIn(manaObject(names::manaRemoteB));
  }
}

void NetworkManager1::spawnTheCard(bool isTheMasterClient) {
  const bool master = isMasterClient();
  // Each deck is checked on its own, and one that is refused is logged without throwing. The deck
  // text has to be stored before Card_Spawner is called for the opening three cards.
  auto deal = [&](const ek::Ref<ek::GameObject>& spawner, const std::string& deck,
                  const char* which) {
    auto* sp = spawner->get<cardSpawnManager1>();
    if (!sp) throw ek::MissingObject("'" + spawner->name + "' carries no cardSpawnManager1");
    // A deck that is not twelve card lines is never dealt: a broken hand would follow.
    if (auto why = deckStringError(deck, which)) {
      log().error("spawnTheCard: " + why->message);
      return;
    }
    sp->deckListStm = deck;
    sp->Card_Spawner(3);
  };
  if (master && isTheMasterClient) {
    deal(p1, player1_deck, "side A's deck");
    deal(p1_Remote, player2_deck, "side B's deck");
  } else if (!master && !isTheMasterClient) {
    deal(p2, player2_deck, "side B's deck");
    deal(p2_Remote, player1_deck, "side A's deck");
  }
}

// Clears the last bot match and starts another on the same scene. Cards and spawners are
// destroyed, because BotMatchFind creates new spawners, while the gods are kept and reset.
void NetworkManager1::RestartSinglePlayer() {
  // Nothing is cleared for a match that cannot be dealt: the result screen stays with its way
  // back to the menu, and the ended clock stays stopped.
  if (auto why = whyNoBotMatchCanBeDealt()) {
    log().error("RestartSinglePlayer: no new bot match: " + *why);
    return;
  }
  countDownStatics& s = ctx().statics<countDownStatics>();
  for (auto* slots : {&s.player1_refHand, &s.player1_refHandRemote, &s.player1_refBattlefield,
                      &s.player1_refBattlefieldRemote})
    for (auto& slot : *slots)
      if (auto* card = cardInSlot(slot.get())) card->destroy();
  for (auto* sp : {p1.get(), p1_Remote.get()})
    if (sp) sp->destroy();
  if (auto* menu = mainMenu.get()) menu->setActive(true);
  if (auto* r = rope.get()) r->setActive(false);
  for (auto [g, home] :
       {std::pair{godA.get(), godAHome_}, std::pair{god_RemoteA.get(), godRemoteAHome_}}) {
    if (!g) continue;
    // Running tweens are stopped first, or an unfinished placement would go on moving the god. The
    // parent is set before the position because placeGod may have left the god under its board
    // position, and the recorded home is not a world position.
    scene().tweens().stopAll(*g);
    if (auto* b = board.get()) g->setParent(*b);
    g->position = home;
    g->scale = {kVersusGodScale, kVersusGodScale};
    if (g->sprite) g->sprite->depth = kVersusGodDepth;
    if (auto* health = g->childOrNull(0); health && health->label) {
      health->label->color = ek::colors::white;
      health->label->text = std::string(names::godStartHealth);
      // Health is hidden here, and the mana objects below, so that godStats can activate them and
      // fade them in again.
      health->setActive(false);
    }
  }
  for (auto n : {names::manaA, names::manaRemoteA})
    if (auto* o = scene().findIncludingInactive(std::string(n))) o->setActive(false);
  // The play-mode screen's "Bot" mode: a plain bot match.
  flags().isFakeMP = false;
  if (auto* menu = mainMenu.get()) menu->setActive(false);
  if (auto* c = clockBehaviour())
    if (auto* screen = c->refSingleplayerEndScreen.get()) screen->setActive(false);
  if (auto* vs = versusScreen.get()) vs->setActive(true);
  // isFakeMP must already be false here, because BotMatchFind reads it for the count and the
  // banners. The deal is checked again inside, and the clock is scheduled only if it passes.
  if (BotMatchFind()) startSequence(restartClockLater(), "restartClock");
}

ek::Task NetworkManager1::restartClockLater() {
  co_await ek::wait(3.0);
  // The clock is looked up after the wait and not before, so one that disappeared in those three
  // seconds is skipped.
  if (auto* c = clock.get())
    if (auto* cd = c->get<countDown>()) cd->clockStart();
}

}  // namespace emberkin
