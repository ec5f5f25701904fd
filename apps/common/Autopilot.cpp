#include "apps/common/Autopilot.hpp"

#include "apps/common/finger.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "cards/cardFill.hpp"
#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/countDown.hpp"
#include "match/matchSeams.hpp"
#include "match/ruleTerms.hpp"
#include "profile/decimalText.hpp"

namespace emberkin {

using namespace terms;

namespace {

int number(const ek::Ref<ek::GameObject>& label) {
  auto* o = label.get();
  if (!o || !o->label) return 0;
  return parseDecimalInt(o->label->text).value_or(0);
}

struct CardView {
  ek::GameObject* card;
  cardStats* cs;
  int slot;
  int cost;    // the mana its label shows
  int health;  // the health its label shows
};

// The cards of a list of slots, into `out`. On a battlefield a unit whose health is down to 0 is
// only waiting to leave: a player does not aim at it, nor attack with it (in a human match the
// other client may have taken it off already, so a move at it would not mean the same there).
// The numbers are read once: nothing changes them while a move is chosen.
void cardsIn(const SlotList& slots, bool battlefield, std::vector<CardView>& out) {
  out.clear();
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    ek::GameObject* card = cardOfSlot(slots[static_cast<size_t>(i)].get());
    if (!card || card->destroyed()) continue;
    auto* cs = card->get<cardStats>();
    if (!cs) continue;
    CardView v{card, cs, i, 0, 0};
    if (battlefield) {
      v.health = number(cs->healthLabel);
      if (cs->cardType == kw::typeUnit && v.health <= 0) continue;
    } else {
      v.cost = number(cs->manaLabel);
    }
    out.push_back(v);
  }
}

// The lists a choice reads, kept from one choice to the next so that choosing allocates nothing
// once they have grown (a choice runs to its end before the next one begins).
struct ChoiceLists {
  std::vector<CardView> hand, own, enemies, taunts;
  std::vector<int> freeSlots;
};
ChoiceLists& choiceLists() {
  thread_local ChoiceLists lists;
  return lists;
}

bool isFriendlySpell(const std::string& cls) {
  return cls == kw::classHealer || cls == kw::classAddHp || cls == kw::classAddDmg ||
         cls == kw::classAddShield;
}

}  // namespace

std::string Autopilot::side() {
  // The local player's side: A in a bot match and on a human match's master client, else B.
  return std::string(isMasterClient(ctx()) ? "A" : "B");
}

countDown* Autopilot::clock() {
  if (countDown* kept = clock_.get(); kept && !kept->removed()) return kept;
  countDown* c = turnClock(scene());
  clock_ = c ? c->gameObject().getRef<countDown>() : ek::Ref<countDown>{};
  return c;
}

int Autopilot::readMana(const std::string& ourSide) {
  ek::GameObject* label = manaObject_.get();
  if (!label || label->destroyed()) {
    label = &manaObject(scene(), ourSide);
    manaObject_ = label->ref();
  }
  return labelNumber(*label);
}

void Autopilot::start() {
  log().info("autopilot: playing the local side");
  // A new turn is noticed in the frame after it begins, also when bulk simulation skips frames.
  // Asked before every frame: a turn in play answers before the clock is looked up.
  scene().addDueHint(*this, [this] {
    if (busy_) return std::numeric_limits<double>::infinity();
    auto* clock = this->clock();
    const bool newTurn = clock && !clock->gameEnded && !busy_ &&
                         clock->gameObject().activeInHierarchy() && isLocalPlayersTurn(ctx()) &&
                         clockStatics(ctx()).roundNum != turnRound_;
    return newTurn ? time() : std::numeric_limits<double>::infinity();
  });
}

void Autopilot::update() {
  if (busy_) return;
  auto* clock = this->clock();
  // The match runs once the clock has started (about 5 s after the board is set up).
  if (!clock || clock->gameEnded || busy_ || !clock->gameObject().activeInHierarchy()) return;
  if (!isLocalPlayersTurn(ctx())) return;
  const int round = clockStatics(ctx()).roundNum;
  if (round == turnRound_) return;
  turnRound_ = round;
  tried_.clear();
  busy_ = true;
  startSequence(playTurn(round), "autopilot turn");
}

ek::Task Autopilot::playTurn(int round) {
  co_await ek::wait(kTurnStartPause);
  const std::string ourSide = side();
  // A turn has at most a few dozen sensible moves; the bound keeps a confused board finite.
  for (int step = 0; step < 40; ++step) {
    auto* clock = this->clock();
    if (!clock || clock->gameEnded || clockStatics(ctx()).roundNum != round) break;
    // A finger waits for the cards to come to rest, so that it presses the card it means.
    co_await untilBoardAtRest(scene(), ctx(), ourSide);
    Move m;
    // The log lines tell the mana chooseMove read: nothing has run since.
    if (!chooseMove(m)) {
      log().info("autopilot: nothing more to do with " + std::to_string(m.mana) + " mana");
      break;
    }
    tried_.insert(m.key);
    log().info("autopilot: " + m.key + " with " + std::to_string(m.mana) + " mana");
    // Nothing has run since chooseMove's hit test found the card at m.from (a set, a log line),
    // so the press need not look for it again. The pause lets the move's own sequences (an
    // attack's run and return, a death) play out.
    ++movesMade;
    co_await fingerDragThenPause(scene(), *m.pressed, m.from, m.to, 1.6);
  }
  auto* clock = this->clock();
  if (clock && !clock->gameEnded && clockStatics(ctx()).roundNum == round) {
    if (auto* button = scene().find("EndTurnButton")) {
      co_await fingerTap(scene(), button->worldPosition());
      ++movesMade;
    }
  }
  busy_ = false;
}

bool Autopilot::chooseMove(Move& out) {
  ek::ClientContext& c = ctx();
  const std::string ourSide = side();
  const int mana = out.mana = readMana(ourSide);
  ChoiceLists& lists = choiceLists();
  std::vector<CardView>& hand = lists.hand;
  std::vector<CardView>& own = lists.own;
  std::vector<CardView>& enemies = lists.enemies;
  const SlotList& field = friendlyBattlefield(c, ourSide);
  cardsIn(friendlyHand(c, ourSide), false, hand);
  cardsIn(field, true, own);
  cardsIn(enemyBattlefield(c, ourSide), true, enemies);
  ek::GameObject* god = enemyGod(scene(), ourSide);
  std::vector<int>& freeSlots = lists.freeSlots;
  freeSlots.clear();
  for (int i = 0; i < static_cast<int>(field.size()); ++i)
    if (auto* s = field[static_cast<size_t>(i)].get(); s && s->childCount() == 0)
      freeSlots.push_back(i);
  // Dearer cards first; equal costs in a seeded random order.
  for (size_t i = hand.size(); i > 1; --i)
    std::swap(hand[i - 1], hand[static_cast<size_t>(c.random.range(0, static_cast<int>(i)))]);
  // A stable sort by falling cost (a hand holds a few cards): equal costs keep the shuffled order.
  for (size_t i = 1; i < hand.size(); ++i) {
    const CardView v = hand[i];
    size_t j = i;
    for (; j > 0 && hand[j - 1].cost < v.cost; --j) hand[j] = hand[j - 1];
    hand[j] = v;
  }

  auto fresh = [&](const std::string& key) { return !tried_.count(key); };
  auto propose = [&](ek::GameObject* card, ek::GameObject* target, const std::string& key) {
    if (!fresh(key)) return false;
    // Only a press that reaches the card itself is a move of that card.
    const ek::Vec2 at = card->worldPosition();
    if (scene().input().hitTest(at) != card) return false;
    out = {card, at, target->worldPosition(), key, false, mana};
    return true;
  };

  // 1. Place what can be paid for.
  for (auto& h : hand) {
    if (h.cs->cardType == kw::typeSpell || h.cost > mana || freeSlots.empty()) continue;
    const int slot =
        freeSlots[static_cast<size_t>(c.random.range(0, static_cast<int>(freeSlots.size())))];
    if (propose(h.card, slotAt(field, slot),
                "place " + h.card->name + " " + std::to_string(h.slot)))
      return true;
  }
  // 2. Cast what can be paid for, at a target that suits the spell.
  std::vector<CardView>& taunts = lists.taunts;
  taunts.clear();
  for (auto& e : enemies)
    if (e.cs->cardSpellAbility == kw::classTaunt) taunts.push_back(e);
  for (auto& h : hand) {
    if (h.cs->cardType != kw::typeSpell || h.cost > mana) continue;
    const std::string& cls = h.cs->cardSpellAbility;
    const std::string key = "cast " + h.card->name + " " + std::to_string(h.slot);
    if (isFriendlySpell(cls)) {
      if (!own.empty() &&
          propose(h.card,
                  own[static_cast<size_t>(c.random.range(0, static_cast<int>(own.size())))].card,
                  key))
        return true;
    } else if (cls == kw::classSheep) {
      const auto& pool = !taunts.empty() ? taunts : enemies;
      if (!pool.empty() && propose(h.card, pool.front().card, key)) return true;
    } else if (cls == kw::classSpellDmg) {
      // A unit the spell kills, taunts first; otherwise the god.
      ek::GameObject* target = god;
      for (const std::vector<CardView>* pool :
           std::array<const std::vector<CardView>*, 2>{&taunts, &enemies})
        for (auto& e : *pool)
          if (target == god && e.health <= h.cs->cardSpellAbilityStat)
            target = e.card;
      if (target && propose(h.card, target, key)) return true;
    }
  }
  // 3. Attack with every unit that may act: taunts first, then the god.
  for (auto& u : own) {
    auto* handler = u.card->get<UnitHandlerSeam>();
    if (!handler || !handler->getCanPlayThisRound() || u.cs->cardType == kw::typePeriodic ||
        u.cs->cardType == kw::typeSpellDeploy)
      continue;
    const std::string key = "attack " + std::to_string(u.slot);
    if (u.cs->cardSpellAbility == kw::classJoker) {
      if (!enemies.empty() && propose(u.card, enemies.front().card, key)) return true;
      continue;
    }
    if (!taunts.empty()) {
      if (propose(u.card, taunts.front().card, key)) return true;
    } else if (god && propose(u.card, god, key)) {
      return true;
    }
  }
  return false;
}

}  // namespace emberkin
