/*
 * Drives a match's rounds from one shared number, st().roundNum, whose parity tells each client
 * whose turn it is. clockStart sets the round to 1 and fills the slot arrays that the wake and
 * highlight loops read, so it has to run before them. update counts the turn down and calls
 * changeTurn, which in a human match only sends a remote call; the round moves on in
 * changeTurnRPC, run by the handler registered in awake. From there the new round's banner,
 * waking, deal, timer and mana follow in that order.
 */
#include "match/countDown.hpp"

#include <charconv>
#include <limits>

#include <cmath>

#include "cards/cardFill.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/boardHelpers.hpp"
#include "match/cardSpawnManager1.hpp"
#include "match/matchNames.hpp"
#include "match/matchSeams.hpp"
#include "match/profilePost.hpp"
#include "match/roundRules.hpp"

namespace emberkin {

// The fields live as long as the client, which outlives its scenes and their behaviours.
countDownStatics& countDown::st() const {
  // Looked up on the first call and kept, since update and the turn checks ask for these fields
  // many times a frame.
  if (!fields_.round) fields_.round = &ctx().statics<countDownStatics>();
  return *fields_.round;
}
NetworkManager1Statics& countDown::flags() const {
  if (!fields_.flags) fields_.flags = &ctx().statics<NetworkManager1Statics>();
  return *fields_.flags;
}
bool countDown::isMaster() const { return ctx().room().isMasterClient(); }

// The cached pointers in fields_ are not remapped: they point at client-wide fields, not at scene
// objects that a clone would replace.
void countDown::remap(const ek::CloneMap& m) {
  for (auto* r : {&timerLabel, &roundHolder, &ref_ManaA, &ref_ManaB, &ref_Mana_RemoteA,
                  &ref_Mana_RemoteB, &refRope, &endTurnButton, &endTurnLabel, &mTimerObject,
                  &turnBanner, &bannerTopPoint, &bannerCentrePoint})
    m(*r);
  m(bannerCorners);
  m(nm1);
  m(aim);
  remapEnd(m);
}

void countDown::awake() {
  // The turn calls reach every client's clock; registered once, the clock start may run again.
  // The opponent's turn calls wait, in order with its moves, for this client's board to be at
  // rest; a turn change is taken only from the player whose turn it is.
  scene().onRemoteCall(std::string(names::rpcChangeTurn), *this, [this](const ek::RemoteCall& c) {
    MoveReplaySeam* replay = c.fromSelf ? nullptr : seams::moveReplay(scene());
    if (!replay) return changeTurnRPC();
    replay->replayInOrder(std::string(names::rpcChangeTurn), [this] {
      // These checks run when the queued call is replayed, not when it arrives, because the match
      // may have ended or the round moved on in between. For example, a turn call replayed on the
      // master client in round 3 is refused, as odd rounds are its own; in round 4 it is accepted.
      // The throw comes before changeTurnRPC, so a refused call leaves the round number alone.
      if (gameEnded) return;
      if (isMyRound())
        throw MoveRefused("round " + std::to_string(st().roundNum) +
                          " is this client's turn, which only this client ends");
      changeTurnRPC();
    });
  });
  scene().onRemoteCall(std::string(names::rpcWakeupAllCards), *this,
                       [this](const ek::RemoteCall& c) {
                         MoveReplaySeam* replay = c.fromSelf ? nullptr : seams::moveReplay(scene());
                         if (!replay) return wakeupAllCards();
                         replay->replayInOrder(std::string(names::rpcWakeupAllCards),
                                               [this] { wakeupAllCards(); });
                       });
  registerSyncCalls();
  // Bulk simulation skips idle frames; the turn's time-outs must still get their frame.
  scene().addDueHint(*this, [this] {
    // Infinity means that no time-out is due. The times returned below must match the conditions
    // in update: a limit changed there has to change here too, or skipped frames could pass over
    // it.
    if (flags().isTutorialMatch || gameEnded) return std::numeric_limits<double>::infinity();
    // The time-outs of update(): at most 1 s left in the own turn, below 0 in the bot's turn.
    if (isMyRound()) return turnEndsAt_ - 1.0;
    if (flags().isSinglePlayer) return turnEndsAt_;
    return std::numeric_limits<double>::infinity();
  });
  clockStart();
}

// Puts a match back to its beginning and can be run again. The statics outlive the scene, so the
// values of the last match stay in them until they are reset here. The round number is set before
// endTurnSpriteManager, which picks its pictures by whose turn it is.
void countDown::clockStart() {
  gameEnded = false;
  winnerSide.clear();
  setTimer(kFirstTurnSeconds);
  setMatchTime(0);
  st().roundNum = 1;
  startSequence(firstRoundIndicator(), "firstRoundIndicator");
  fillSlotArrays();
  writeMana(1);
  emptySlots_A = emptySlots_B = emptySlots_RemoteA = emptySlots_RemoteB = 0;
  st().noofTaunts_A = st().noofTaunts_B = 0;
  st().blockDraw_A = st().blockDraw_B = 0;
  // The bot lives on the opponent's god of a bot match; a human match has removed it.
  aim = nullptr;
  // Behaviours already removed can stay in the list until the end of the frame, hence the
  // removed() check. With no god or no bot on it, aim stays null and changeTurnRPC asks nobody to
  // play.
  if (auto* m = nm1.get())
    if (auto* god = m->god_RemoteA.get())
      for (auto& b : god->behaviours())
        if (!b->removed() && dynamic_cast<BotTurnSeam*>(b.get())) aim = ek::Ref<ek::Behaviour>(b);
  endTurnSpriteManager();
}

// Sizes all eight arrays with null slots, then fills only the four of this client's side: player1
// on the master client, player2 on the other. The rest stay null, which cardInSlot treats as
// empty, so loops over them do nothing.
void countDown::fillSlotArrays() {
  countDownStatics& s = st();
  s.player1_refBattlefield.assign(names::battlefieldSlots, nullptr);
  s.player1_refBattlefieldRemote.assign(names::battlefieldSlots, nullptr);
  s.player2_refBattlefield.assign(names::battlefieldSlots, nullptr);
  s.player2_refBattlefieldRemote.assign(names::battlefieldSlots, nullptr);
  s.player1_refHand.assign(names::handSlots, nullptr);
  s.player1_refHandRemote.assign(names::handSlots, nullptr);
  s.player2_refHand.assign(names::handSlots, nullptr);
  s.player2_refHandRemote.assign(names::handSlots, nullptr);
  auto copyPair = [&](std::string_view own, std::string_view remote,
                      std::vector<ek::Ref<ek::GameObject>>& ownSlots,
                      std::vector<ek::Ref<ek::GameObject>>& remoteSlots) {
    // Each pair fails on its own: a missing holder is logged and its slots stay null, while the
    // next pair is still copied.
    try {
      ek::GameObject* a = scene().find(std::string(own));
      ek::GameObject* b = scene().find(std::string(remote));
      if (!a) throw ek::MissingObject("no active holder '" + std::string(own) + "'");
      if (!b) throw ek::MissingObject("no active holder '" + std::string(remote) + "'");
      // Bounded by both sizes: a holder with fewer children leaves the last slots null, and extra
      // children are ignored.
      for (size_t i = 0; i < ownSlots.size() && i < a->childCount(); ++i)
        ownSlots[i] = a->child(i).ref();
      for (size_t i = 0; i < remoteSlots.size() && i < b->childCount(); ++i)
        remoteSlots[i] = b->child(i).ref();
    } catch (const std::exception& e) {
      log().error(e.what());
    }
  };
  if (isMaster()) {
    copyPair(names::battlefieldA, names::battlefieldRemoteA, s.player1_refBattlefield,
             s.player1_refBattlefieldRemote);
    copyPair(names::handA, names::handRemoteA, s.player1_refHand, s.player1_refHandRemote);
  } else {
    copyPair(names::battlefieldB, names::battlefieldRemoteB, s.player2_refBattlefield,
             s.player2_refBattlefieldRemote);
    copyPair(names::handB, names::handRemoteB, s.player2_refHand, s.player2_refHandRemote);
  }
}

// A round for which manaRefillForRound gives nothing leaves the four labels as they are.
void countDown::writeMana(int32_t round) {
  auto refill = manaRefillForRound(round);
  if (!refill) return;
  labelObjectOf(ref_ManaA.deref()).label->text = refill->manaA;
  labelObjectOf(ref_ManaB.deref()).label->text = refill->manaB;
  labelObjectOf(ref_Mana_RemoteA.deref()).label->text = refill->manaRemoteA;
  labelObjectOf(ref_Mana_RemoteB.deref()).label->text = refill->manaRemoteB;
}

// Stores the time left and also the moment the turn ends. update works from the end moment, so
// uneven frames add no drift: 20 s set at time 100 gives an end of 120, and at time 112 there are
// 8 s left.
void countDown::setTimer(double secondsLeft) {
  timer_ = secondsLeft;
  turnEndsAt_ = time() + secondsLeft;
}

// Shifts the start back by the seconds already played: 40 s set at time 100 gives a start of 60,
// so at time 105 the match time reads 45.
void countDown::setMatchTime(double seconds) {
  matchTime_ = seconds;
  matchStartedAt_ = time() - seconds;
}

void countDown::onEnable() {
  // An inactive clock gets no update, so its counts stood still; they run on from now.
  setTimer(timer_);
  setMatchTime(matchTime_);
}

// The clock's numbers are shown every frame but change about once a second: the label keeps
// the number, so a frame that shows the same one costs a comparison.
void countDown::showNumber(ek::GameObject& holder, int number) {
  ek::LabelText& text = labelObjectOf(holder).label->text;
  if (!text.holdsNumber() || text.number() != number) text.setNumber(number);
}

void countDown::update() {
  if (!flags().isTutorialMatch && !gameEnded) {
    // Shown before timer_ is brought up to date, so the label carries the value of the frame
    // before. Fractions are cut off: 9.8 s shows as 9.
    showNumber(timerLabel.deref(), static_cast<int>(std::trunc(timer_)));
    timer_ = turnEndsAt_ - time();
    // With kTurnSeconds or more left the rope's fill is not touched. The lower bound of 0 matters
    // when the time runs below zero, as it can while waiting for the opponent's turn call.
    if (timer_ < kTurnSeconds)
      if (auto* rope = refRope.get(); rope && rope->sprite)
        rope->sprite->fill = std::max(0.f, static_cast<float>(timer_ / kTurnSeconds));
    // A turn end that is already waiting for the board sends no further out-of-time command, but
    // changeTurn is still tried again on later frames.
    if (timer_ <= 1 && isMyRound()) {
      if (!turnEndAsked_) postProfileCommand(*this, names::cmdOutOfTime);
      changeTurn();
    } else if (turnEndAsked_) {
      // Retries a turn end asked for while the board was moving, even with time left on the clock;
      // changeTurn drops the request if the turn has passed meanwhile.
      changeTurn();
    }
    // Ends the bot's overdue turn. If the own turn was changed just above, setTimer has already
    // refilled timer_, so one late frame does not pass two turns.
    if (timer_ < 0 && flags().isSinglePlayer) changeTurnRPC();
    matchTime_ = time() - matchStartedAt_;
  }
  showNumber(roundHolder.deref(), st().roundNum);
}

// The master client plays the odd rounds and the other client the even ones: round 1 is the
// master's, round 2 the other's.
bool countDown::isMyRound() const {
  const int32_t r = st().roundNum;
  const bool master = isMaster();
  return (r % 2 != 0 && master) || (r % 2 == 0 && !master);
}

bool countDown::isAIRound() const { return st().roundNum % 2 == 0; }

// Counts slots with exactly one child, so a slot holding two objects is not counted.
int countDown::getNumberofCards(const ek::GameObject& holder) const {
  int n = 0;
  for (auto& slot : holder.children())
    if (slotOccupied(*slot)) ++n;
  return n;
}

// Asks for the end of the own turn; outside the own turn it only drops a waiting request. A bot
// match changes at once. A human match waits for the board to rest, with turnEndAsked_ making
// update try again, and then sends the call whose handler advances the round.
void countDown::changeTurn() {
  if (!isMyRound()) {
    turnEndAsked_ = false;
    return;
  }
  if (flags().isSinglePlayer) {
    changeTurnRPC();
    return;
  }
  if (!seams::boardAtRest(scene())) {
    turnEndAsked_ = true;
    return;
  }
  turnEndAsked_ = false;
  ctx().room().rpc(std::string(names::rpcChangeTurn), {}, false);
}

// Advances the round on this client. The number goes up first because everything after it reads
// the new round: going from 2 to 3 makes isMyRound true on the master client and false on the
// other.
void countDown::changeTurnRPC() {
  countDownStatics& s = st();
  s.roundNum += 1;
  startSequence(turnIndicator(), "turnIndicator");
  endTurnSpriteManager();
  if (flags().isTutorialMatch)
    if (auto* m = nm1.get())
      for (auto& b : m->gameObject().behaviours())
        if (auto* t = dynamic_cast<TutorialSeam*>(b.get()); t && !b->removed()) t->TurnoffDialogs();
  if (flags().isSinglePlayer) {
    wakeAICards();
    wakeupAllCards();
  } else if (isMyRound()) {
    // Sent only by the client whose turn begins, so the two clients do not both send it for the
    // same round.
    ctx().room().rpc(std::string(names::rpcWakeupAllCards), {}, false);
  } else {
    // The opponent's units wake here too, so that this client knows which of them may act
    // when their moves arrive.
    wakeOpponentUnits();
  }
  // Both hands are dealt to on odd rounds from 3 on (3, 5, 7), that is once for every two turns. A
  // failed deal is logged inside spawnCardsForNextRound rather than thrown, so the timer and mana
  // below are still set.
  if (s.roundNum % 2 != 0 && s.roundNum != 1) {
    spawnCardsForNextRound();
  } else if (flags().isSinglePlayer) {
    if (auto* bot = dynamic_cast<BotTurnSeam*>(aim.get())) bot->checkAIMode();
  }
  setTimer(kTurnSeconds);
  writeMana(s.roundNum);
  checkManaForOtherCards();
  // Between turns both boards should be at rest: a good moment to compare them.
  if (!flags().isSinglePlayer && !flags().isTutorialMatch && !gameEnded) syncCheck();
}

namespace {
template <class Seam>
Seam* seamOn(ek::GameObject& obj) {
  // Returns the first match that has not been removed, since a removed behaviour may still be
  // listed until the frame ends.
  for (auto& b : obj.behaviours())
    if (auto* p = ek::behaviourCast<Seam>(b.get()); p && !b->removed()) return p;
  return nullptr;
}
}  // namespace

// Uses up the sleep flag: the first call on a sleeping unit forbids it to act and clears the flag,
// the second allows it. An extra call within one turn would therefore wake the unit too early.
void countDown::wakeUnit(ek::GameObject& card) {
  // A unit put to sleep sits this turn out and wakes at the next; any other may act.
  cardStats* cs = card.get<cardStats>();
  auto* unit = seamOn<UnitHandlerSeam>(card);
  if (cs && cs->hasBeenPutToSleep) {
    if (unit) unit->setCanPlayThisRound(false);
    cs->hasBeenPutToSleep = false;
  } else if (unit) {
    unit->setCanPlayThisRound(true);
  }
}

void countDown::wakeOwnUnits(const std::vector<ek::Ref<ek::GameObject>>& slots) {
  for (auto& slot : slots) {
    ek::GameObject* card = cardInSlot(slot.get());
    if (!card) continue;
    // Waking comes before the highlight check, so that the check runs with the unit's new state
    // already set.
    wakeUnit(*card);
    if (auto* h = seamOn<HighlightSeam>(*card)) h->canIPlayThisRound();
  }
}

// With ignoreFailures a card that throws is passed over and the loop goes on; without it the
// exception leaves the method and the remaining slots are not visited.
void countDown::hideMarkers(const std::vector<ek::Ref<ek::GameObject>>& slots,
                            bool ignoreFailures) {
  for (auto& slot : slots) {
    ek::GameObject* card = cardInSlot(slot.get());
    if (!card) continue;
    try {
      showPart(statsOf(*card).state, false);
      if (auto* h = seamOn<HighlightSeam>(*card)) h->hideSleepMark();
    } catch (const std::exception& e) {
      if (!ignoreFailures) throw;
    }
  }
}

void countDown::wakeupAllCards() {
  countDownStatics& s = st();
  const bool master = isMaster();
  const bool mine = isMyRound();
  if (mine) {
    wakeOwnUnits(master ? s.player1_refBattlefield : s.player2_refBattlefield);
  } else {
    hideMarkers(master ? s.player1_refBattlefield : s.player2_refBattlefield, true);
    hideMarkers(master ? s.player1_refBattlefieldRemote : s.player2_refBattlefieldRemote, false);
  }
  // The master client checks its hand in either player's turn, the other client only in its own.
  // An exception from the opponent's side above skips this check.
  if (master || mine) checkManaForOtherCards();
}

void countDown::wakeOpponentUnits() {
  const countDownStatics& s = st();
  for (auto& slot : isMaster() ? s.player1_refBattlefieldRemote : s.player2_refBattlefieldRemote)
    if (ek::GameObject* card = cardInSlot(slot.get())) wakeUnit(*card);
}

// Reads the player1 remote slots, which fillSlotArrays fills only on the master client; elsewhere
// they are null and nothing is woken.
void countDown::wakeAICards() {
  for (auto& slot : st().player1_refBattlefieldRemote) {
    if (ek::GameObject* card = cardInSlot(slot.get())) wakeUnit(*card);
  }
}

void countDown::spawnCardsForNextRound() {
  countDownStatics& s = st();
  emptySlots_A = emptySlots_B = emptySlots_RemoteA = emptySlots_RemoteB = 0;
  auto emptyOf = [&](std::string_view holderName) {
    ek::GameObject* holder = scene().find(std::string(holderName));
    if (!holder) throw ek::MissingObject("no active holder '" + std::string(holderName) + "'");
    int32_t n = 0;
    // Only a slot without children counts as empty here, which is stricter than !slotOccupied: a
    // slot with two children takes no new card.
    for (int i = 0; i < names::handSlots; ++i)
      if (holder->child(static_cast<size_t>(i)).childCount() == 0) ++n;
    return std::min(n, maxCardsPerDraw);
  };
  auto spawner = [](const ek::Ref<ek::GameObject>& sp) -> cardSpawnManager1& {
    auto* c = sp->get<cardSpawnManager1>();
    if (!c) throw ek::MissingObject("'" + sp->name + "' carries no cardSpawnManager1");
    return *c;
  };
  try {
    NetworkManager1& m = nm1.deref();
    // The tutorial's end-turn control is up from its god's placement on, before the lesson that
    // makes its two spawners: a round that comes before them has nothing to deal.
    if (flags().isTutorialMatch && (!m.p1 || !m.p1_Remote)) {
      log().info("spawnCardsForNextRound: the tutorial's decks are not dealt yet");
      return;
    }
    // Each client deals to both hands on its own board. The draw blocks go by side, not by "own"
    // and "remote": the master's remote hand is side B's and uses blockDraw_B, while the other
    // client's remote hand uses blockDraw_A.
    if (isMaster()) {
      emptySlots_A = emptyOf(names::handA);
      emptySlots_RemoteA = emptyOf(names::handRemoteA);
      spawner(m.p1).continue_Card_Spawner(cardsToDraw(emptySlots_A, s.blockDraw_A));
      spawner(m.p1_Remote).continue_Card_Spawner(cardsToDraw(emptySlots_RemoteA, s.blockDraw_B));
    } else {
      emptySlots_B = emptyOf(names::handB);
      emptySlots_RemoteB = emptyOf(names::handRemoteB);
      spawner(m.p2).continue_Card_Spawner(cardsToDraw(emptySlots_B, s.blockDraw_B));
      spawner(m.p2_Remote).continue_Card_Spawner(cardsToDraw(emptySlots_RemoteB, s.blockDraw_A));
    }
  } catch (const std::exception& e) {
    log().error(std::string("spawnCardsForNextRound: ") + e.what());
    return;
  }
  // A draw block lasts for one deal. It is cleared only after both spawners have their counts, so
  // the early returns above keep it for the next deal.
  s.blockDraw_A = s.blockDraw_B = 0;
}

void countDown::checkManaForOtherCards() {
  for (auto& slot : isMaster() ? st().player1_refHand : st().player2_refHand) {
    ek::GameObject* card = cardInSlot(slot.get());
    if (!card) continue;
    ek::GameObject* face = card->childOrNull(0);
    // A card whose face (its first child) is hidden is not asked about mana.
    if (!face || !face->activeSelf()) continue;
    if (auto* h = seamOn<HighlightSeam>(*card)) h->checkIfIHaveManaToDeploy();
  }
}

void countDown::checkIfPlayableForOtherCards() {
  for (auto& slot : isMaster() ? st().player1_refBattlefield : st().player2_refBattlefield) {
    ek::GameObject* card = cardInSlot(slot.get());
    if (!card) continue;
    if (auto* h = seamOn<HighlightSeam>(*card)) h->canIPlayThisRound();
  }
}

// Repaints the turn's pictures and texts from the current round; missing parts are skipped. Taking
// the absolute value before the sign makes repeats harmless: a rope scale of 1.2 becomes -1.2 and
// stays there on a second call.
void countDown::endTurnSpriteManager() {
  const bool mine = isMyRound();
  if (auto* rope = refRope.get(); rope && rope->sprite) {
    rope->sprite->picture = mine ? "rope_red" : "rope_redblue";
    // Inverted: the rope burns from the other end during the opponent's turn.
    rope->scale.x = mine ? std::abs(rope->scale.x) : -std::abs(rope->scale.x);
  }
  if (auto* b = endTurnButton.get(); b && b->sprite)
    b->sprite->picture = mine ? "endturn_own" : "endturn_enemy";
  if (auto* t = mTimerObject.get(); t && t->sprite)
    t->sprite->picture = mine ? "timer_own" : "timer_enemy";
  if (auto* l = endTurnLabel.get(); l && l->label) {
    if (mine)
      l->label->text = std::string(names::endTurnText);
    else
      l->label->text = std::string(isMaster() ? names::enemyTurnTextA : names::enemyTurnTextB);
  }
}

// Announces the own turn: the sound plays first and does not depend on the looks setting. The
// banner shows while its corners turn for 1 s, moves to the top point during the next second, and
// is hidden at 2 s.
ek::Task countDown::turnIndicator() {
  if (flags().isTutorialMatch || !isMyRound()) co_return;
  if (isMaster())
    if (auto* sm = scene().find(std::string(names::soundManager)))
      if (auto* sound = seamOn<MatchSoundSeam>(*sm)) sound->play_MyTurnSound();
  // The banner is a picture that comes and goes (it takes no touch): nothing to show when
  // nothing is shown.
  if (!ctx().settings.looks) co_return;
  ek::GameObject& banner = turnBanner.deref();
  banner.setActive(true);
  static constexpr float kCornerAngles[4] = {180.f, 90.f, 0.f, -90.f};
  for (size_t i = 0; i < bannerCorners.size() && i < 4; ++i)
    if (auto* c = bannerCorners[i].get()) scene().tweens().rotateTo(*c, kCornerAngles[i], 1.f);
  co_await ek::wait(1.0);
  // The banner is looked up again after the wait instead of through the earlier reference, as the
  // object may have gone in the meantime.
  scene().tweens().moveToObject(turnBanner.deref(), bannerTopPoint.deref(), 1.f);
  co_await ek::wait(1.0);
  turnBanner->setActive(false);
  // Sent back to the centre only once hidden, so the return is not seen.
  scene().tweens().moveToObject(turnBanner.deref(), bannerCentrePoint.deref(), 1.f);
}

// Whose turn it is gets checked after the 3 s wait, inside turnIndicator; in round 1 the client
// that is not the master shows nothing.
ek::Task countDown::firstRoundIndicator() {
  co_await ek::wait(3.0);
  co_await turnIndicator();
}

}  // namespace emberkin
