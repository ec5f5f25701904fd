/*
 * Rebuilds the board of a running bot match from a JSON description. readBoard first turns the
 * description into plain structs and throws on whatever does not hold; setupBoard then checks that
 * the match is in a state to be changed and finds the slots it needs. Only after that does it stop
 * the dealing and the bot, clear the old cards, set the round and clock and fill both sides. The
 * order matters, since a refusal from those checks leaves the match as it was. addSetupCommand
 * offers all this as an automation command that answers with the resulting match state.
 */
#include "apps/common/boardSetup.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>

#include "apps/common/automation.hpp"
#include "apps/common/stateCommand.hpp"
#include "cards/cardFill.hpp"
#include "cards/cardKeywords.hpp"
#include "cards/cardLine.hpp"
#include "cards/cardStats.hpp"
#include "engine/client.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/boardHelpers.hpp"
#include "match/cardSpawnManager1.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchSeams.hpp"
#include "match/roundRules.hpp"
#include "match/ruleTerms.hpp"
#include "presentation/presentationSeams.hpp"
#include "rules/DroponBB.hpp"
#include "rules/ShaderManager.hpp"
#include "rules/SpawnAttackIndicator.hpp"
#include "rules/ruleNames.hpp"

namespace emberkin {

using Json = nlohmann::json;

namespace {

// The refusal texts in readSide spell these limits out as 6, 8 and 12, so they have to change
// together.
constexpr int kHandSlots = 6, kFieldSlots = 8, kDeckLines = 12;

// One battlefield slot; without a card it stays empty. The flags matter only when there is a card.
struct SlotContents {
  std::optional<CardLine> card;
  bool mayAct = true;
  bool asleep = false;
};

// What a missing member means differs: the god goes to 30, the hand and battlefield are left
// empty, the mana follows the round's refill and the deck stays the one the spawner has. A side
// missing from the description is treated the same way, so its old cards are cleared too.
struct SideContents {
  int32_t god = 30;
  std::optional<int32_t> mana;
  std::vector<CardLine> hand;
  std::vector<SlotContents> field;
  std::optional<std::vector<std::string>> deck;
};

// Without a round the match keeps its current one; without a timer the clock gets a full turn.
struct BoardContents {
  std::optional<int32_t> round;
  std::optional<double> timer;
  SideContents a, b;
};

[[noreturn]] void refuse(const std::string& where, const std::string& why) {
  throw std::runtime_error("setup: " + where + " " + why);
}

// Refuses names it does not know, so a misspelt member is reported with the list of known ones
// instead of being silently ignored. `obj` must already be known to be an object.
void onlyKeys(const Json& obj, const std::string& where, std::initializer_list<const char*> keys) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) {
      std::string list;
      for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + k;
      refuse(where, "has an unknown member \"" + it.key() + "\" (known: " + list + ")");
    }
  }
}

// `hi` must not be negative, as it is compared as unsigned, and both limits must fit in 32 bits
// for the final cast. A number written with a fraction is refused even when it is whole, such as
// 30.0.
int32_t intIn(const Json& v, const std::string& where, int64_t lo, int64_t hi) {
  // JSON keeps non-negative whole numbers as unsigned; each kind is compared as itself.
  const bool inRange = v.is_number_unsigned()
                           ? v.get<uint64_t>() <= static_cast<uint64_t>(hi) &&
                                 static_cast<int64_t>(v.get<uint64_t>()) >= lo
                           : v.is_number_integer() && v.get<int64_t>() >= lo &&
                                 v.get<int64_t>() <= hi;
  if (!inRange)
    refuse(where, "must be a whole number from " + std::to_string(lo) + " to " +
                      std::to_string(hi) + ", not " + v.dump());
  return static_cast<int32_t>(v.get<int64_t>());
}

// `number` is the position in its list counted from 1; it goes to the parser together with the
// place for use in its messages.
CardLine lineIn(const Json& v, const std::string& where, int number) {
  if (!v.is_string()) refuse(where, "must be a card line (a text), not " + v.dump());
  auto parsed = parseCardLine(v.get<std::string>(), number, "setup " + where);
  if (!parsed) throw std::runtime_error(parsed.error().message);
  return parsed.value();
}

SideContents readSide(const Json& j, const std::string& side) {
  const std::string where = "side " + side;
  if (!j.is_object()) refuse(where, "must be an object");
  onlyKeys(j, where, {"god", "mana", "hand", "battlefield", "deck"});
  SideContents s;
  if (j.contains("god")) s.god = intIn(j["god"], where + " god", 1, 9999);
  if (j.contains("mana")) s.mana = intIn(j["mana"], where + " mana", 0, 999);
  if (j.contains("hand")) {
    const Json& h = j["hand"];
    if (!h.is_array() || h.size() > kHandSlots)
      refuse(where + " hand", "must be a list of at most 6 card lines");
    for (size_t i = 0; i < h.size(); ++i)
      s.hand.push_back(lineIn(h[i], where + " hand", static_cast<int>(i) + 1));
  }
  if (j.contains("battlefield")) {
    const Json& f = j["battlefield"];
    if (!f.is_array() || f.size() > kFieldSlots)
      refuse(where + " battlefield", "must be a list of at most 8 slots");
    // A slot's place in the list is its place on the battlefield, so an empty one is stored too:
    // [null, card] puts the card in slot 1. A shorter list leaves the remaining slots empty.
    for (size_t i = 0; i < f.size(); ++i) {
      const std::string slotWhere = where + " battlefield slot " + std::to_string(i);
      const Json& e = f[i];
      SlotContents slot;
      // Null is a valid entry: the branch does nothing, and the default slot without a card is
      // stored below.
      if (e.is_null()) {
      } else if (e.is_object()) {
        onlyKeys(e, slotWhere, {"card", "mayAct", "asleep"});
        if (!e.contains("card")) refuse(slotWhere, "needs \"card\" (a card line)");
        slot.card = lineIn(e["card"], slotWhere, static_cast<int>(i) + 1);
        // Ties each key to the member it sets, so both flags share one check. A flag that is not
        // given keeps its default: may act, not asleep.
        for (auto [key, flag] : {std::pair{"mayAct", &slot.mayAct}, {"asleep", &slot.asleep}})
          if (e.contains(key)) {
            if (!e[key].is_boolean()) refuse(slotWhere + " " + key, "must be true or false");
            *flag = e[key].get<bool>();
          }
      } else {
        slot.card = lineIn(e, slotWhere, static_cast<int>(i) + 1);
      }
      if (slot.card && slot.card->cardType == kw::typeSpell)
        refuse(slotWhere, "holds a spell, which is cast from the hand and never stands on a "
                          "battlefield");
      s.field.push_back(std::move(slot));
    }
  }
  if (j.contains("deck")) {
    const Json& d = j["deck"];
    if (!d.is_array() || d.size() != kDeckLines)
      refuse(where + " deck", "must be a list of exactly 12 card lines");
    std::vector<std::string> lines;
    for (size_t i = 0; i < d.size(); ++i) {
      const CardLine cl = lineIn(d[i], where + " deck", static_cast<int>(i) + 1);
      // Each line is parsed and written out again, so a bad one is refused here and the deck is
      // kept in formatCardLine's form.
      lines.push_back(formatCardLine(cl));
    }
    s.deck = std::move(lines);
  }
  return s;
}

BoardContents readBoard(const Json& j) {
  if (!j.is_object()) throw std::runtime_error("setup: the board must be a JSON object");
  onlyKeys(j, "the board", {"round", "turn", "timer", "sides"});
  BoardContents b;
  if (j.contains("round")) b.round = intIn(j["round"], "round", 1, 1000000);
  if (j.contains("turn")) {
    const Json& t = j["turn"];
    if (!t.is_string() || (t != "A" && t != "B")) refuse("turn", "must be \"A\" or \"B\"");
    // The turn is never stored; it only confirms the round. Round 4 with turn "A" is refused,
    // because 4 is even and belongs to side B.
    if (!b.round) refuse("turn", "needs \"round\" as well (the turn follows from the round)");
    const bool odd = *b.round % 2 != 0;
    if ((t == "A") != odd)
      refuse("turn", "\"" + t.get<std::string>() + "\" does not agree with round " +
                         std::to_string(*b.round) + " (odd rounds are side A's, even side B's)");
  }
  if (j.contains("timer")) {
    const Json& t = j["timer"];
    // The type is tested first, since reading a double from a text would throw the JSON library's
    // own error instead of this one.
    if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() <= 1 ||
        t.get<double>() > 35)
      refuse("timer", "must be a number of seconds above 1 and at most 35");
    b.timer = t.get<double>();
  }
  if (j.contains("sides")) {
    const Json& s = j["sides"];
    if (!s.is_object()) refuse("sides", "must be an object with \"A\" and \"B\"");
    onlyKeys(s, "sides", {"A", "B"});
    if (s.contains("A")) b.a = readSide(s["A"], "A");
    if (s.contains("B")) b.b = readSide(s["B"], "B");
  }
  return b;
}

// The mana the refills leave a side in `round`: the refill of the odd round that began it.
int32_t scheduledMana(int32_t round, bool sideA) {
  // Refills are looked up by odd round, and the even round after shares its figure: round 4 uses
  // the refill of round 3.
  const int32_t odd = round % 2 != 0 ? round : round - 1;
  auto refill = manaRefillForRound(odd);
  if (!refill) return 0;
  // The refill holds its amounts as texts, side B's under manaRemoteA.
  return std::stoi(sideA ? refill->manaA : refill->manaRemoteA);
}

cardSpawnManager1* spawnerOf(const ek::Ref<ek::GameObject>& obj) {
  return obj ? obj->get<cardSpawnManager1>() : nullptr;
}

void clearHolder(ek::Scene& scene, std::string_view name) {
  // Destroys the cards inside the slots but leaves the slots themselves, and anything else in the
  // holder, in place. Inactive holders are searched for too, and one that is not found is skipped.
  if (ek::GameObject* holder = scene.findIncludingInactive(std::string(name)))
    for (auto& slot : holder->children())
      if (slot->tag == names::tagOwnHandSlot || slot->tag == names::tagEnemyHandSlot ||
          terms::isBattlefieldSlot(slot.get()))
        for (auto& c : slot->children()) c->destroy();
}

// A card that stands on a battlefield as if it had been placed a while ago: its face shown, its
// mana badge gone, the unit handler in charge and the placement handler gone.
void standOnBattlefield(ek::GameObject& card, ek::GameObject& slot, const SlotContents& wanted) {
  card.setParent(slot);
  card.position = {0, 0};
  if (auto* placer = card.get<DroponBB>()) {
    // The placement handler has to turn the card before it is removed, as nothing after this can
    // call it.
    placer->rotateCard();
    card.removeBehaviour(*placer);
  }
  cardStats& cs = statsOf(card);
  showPart(cs.manaSprite, false);
  cs.hasBeenPutToSleep = wanted.asleep;
  if (card.touch) card.touch->enabled = true;
  seams::depthProfile(card, rulenames::depthOnBB);
  if (auto* unit = card.get<SpawnAttackIndicator>()) {
    unit->enabled = true;
    // A periodic card may act even when the description says mayAct is false.
    unit->canPlayThisRound = wanted.mayAct || cs.cardType == kw::typePeriodic;
  }
}

}  // namespace

void setupBoard(ek::Scene& scene, const Json& description) {
  // Read before the scene is looked at, so a faulty description is reported first, whatever state
  // the match is in.
  const BoardContents wanted = readBoard(description);
  ek::ClientContext& ctx = scene.ctx();
  countDown* clock = terms::turnClock(scene);
  NetworkManager1* nm = terms::matchManager(scene);
  const auto& flags = terms::matchFlags(ctx);
  if (!clock || !nm || !clock->gameObject().activeInHierarchy() || !flags.isSinglePlayer ||
      flags.isTutorialMatch)
    throw std::runtime_error(
        "setup: no bot match is running (start one with --quick-match bot and let its clock "
        "start, about 5 s)");
  if (clock->gameEnded) throw std::runtime_error("setup: the match has ended");
  cardSpawnManager1* spawnA = spawnerOf(nm->p1);
  cardSpawnManager1* spawnB = spawnerOf(nm->p1_Remote);
  if (!spawnA || !spawnB) throw std::runtime_error("setup: the match has no card spawners");
  // Dealing the opening hands would otherwise go on alongside the rebuilding.
  if (spawnA->settingUp() || spawnB->settingUp())
    throw std::runtime_error("setup: the match is still being set up; advance until the opening "
                             "hands are dealt (about 10 s)");
  countDownStatics& st = terms::clockStatics(ctx);
  auto& a = terms::localBattlefield(ctx);
  auto& b = terms::opponentBattlefield(ctx);
  auto& handA = terms::localHand(ctx);
  auto& handB = terms::opponentHand(ctx);
  // Every slot is found before anything changes.
  auto slotsOf = [](const terms::SlotList& list, size_t count) {
    std::vector<ek::GameObject*> out;
    // Keeps the list's order, so index i of the result is slot i of the description. Empty places
    // are skipped, and the count then shows that one was missing.
    for (size_t i = 0; i < list.size(); ++i)
      if (ek::GameObject* s = terms::slotAt(list, static_cast<int>(i))) out.push_back(s);
    if (out.size() != count) throw std::runtime_error("setup: the board's slots are not all there");
    return out;
  };
  const auto fieldA = slotsOf(a, kFieldSlots), fieldB = slotsOf(b, kFieldSlots);
  const auto slotsHandA = slotsOf(handA, kHandSlots), slotsHandB = slotsOf(handB, kHandSlots);

  for (const char* side : {"A", "B"}) terms::manaObject(scene, side);  // throws when one is gone

  // The description holds; from here on the board is rebuilt.
  spawnA->stopDealing();
  spawnB->stopDealing();
  // The bot's running sequences belong to the old board; its turn is started afresh at the end if
  // the round is its own.
  if (auto* bot = clock->aim.get()) bot->stopAllSequences();
  for (auto* sp : {spawnA, spawnB})
    for (auto& c : sp->gameObject().children()) c->destroy();  // cards on their way to a hand
  for (auto name : {names::handA, names::handRemoteA, names::battlefieldA, names::battlefieldRemoteA})
    clearHolder(scene, name);
  // All old cards have been marked for removal by now, and no new one has been made yet.
  scene.flush();

  const int32_t round = wanted.round.value_or(st.roundNum);
  st.roundNum = round;
  clock->setTimer(wanted.timer.value_or(countDown::kTurnSeconds));
  // These counters described the cards just cleared. The loop below builds them up again from the
  // new ones.
  st.noofTaunts_A = st.noofTaunts_B = 0;
  st.blockDraw_A = st.blockDraw_B = 0;

  // Holds references into this function's locals, so that one loop can fill both sides; it must
  // not outlive them.
  struct Side {
    const SideContents& wanted;
    cardSpawnManager1& spawner;
    const std::vector<ek::GameObject*>& hand;
    const std::vector<ek::GameObject*>& field;
    const char* name;
  };
  for (const Side& s : {Side{wanted.a, *spawnA, slotsHandA, fieldA, "A"},
                        Side{wanted.b, *spawnB, slotsHandB, fieldB, "B"}}) {
    const bool sideA = std::string_view(s.name) == names::sideA;
    // A given amount wins, 0 included; the schedule is used only when the mana is left out.
    terms::writeMana(scene, s.name, s.wanted.mana.value_or(scheduledMana(round, sideA)));
    if (ek::GameObject* god = terms::ownGod(scene, s.name))
      setLabelNumber(labelObjectOf(*god), s.wanted.god);
    // Without a deck in the description, both the list and maxCards keep their values.
    if (s.wanted.deck) {
      s.spawner.deckListStm = joinLines(*s.wanted.deck);
      s.spawner.maxCards = 0;
    }
    // Hands fill from the right, where dealt cards settle.
    const int first = kHandSlots - static_cast<int>(s.wanted.hand.size());
    // Two cards give first = 6 - 2 = 4, so they take slots 4 and 5 in the order described.
    for (size_t i = 0; i < s.wanted.hand.size(); ++i) {
      ek::GameObject& card = s.spawner.makeCard(s.wanted.hand[i]);
      card.setParent(*s.hand[static_cast<size_t>(first) + i]);
      card.position = {0, 0};
    }
    for (size_t i = 0; i < s.wanted.field.size(); ++i) {
      const SlotContents& slot = s.wanted.field[i];
      if (!slot.card) continue;
      ek::GameObject& card = s.spawner.makeCard(*slot.card);
      standOnBattlefield(card, *s.field[i], slot);
      const CardLine& cl = *slot.card;
      // Each taunt card adds one to its own side's count. Deploy cards are left out, since they do
      // not stay.
      if (cl.cardType != kw::typeSpellDeploy && cl.cardSpellAbility == kw::classTaunt)
        terms::tauntCount(ctx, s.name) += 1;
      // The block lands on the other side: side A's card with a stat of 2 sets blockDraw_B to 2.
      // It is assigned, not added, so with several such cards on one side the last slot decides.
      if (cl.cardType == kw::typeSpellDeploy) {
        // A deploy card has just landed: its block stands, and it leaves as it would.
        if (cl.cardSpellAbility == kw::classBlockDraw)
          (sideA ? st.blockDraw_B : st.blockDraw_A) = cl.cardSpellAbilityStat;
        if (auto* unit = card.get<SpawnAttackIndicator>()) unit->spellDeployAnim();
      }
    }
  }
  // The marks of what the local player may do now, and the bot's turn when it is its round.
  clock->checkManaForOtherCards();
  clock->checkIfPlayableForOtherCards();
  clock->endTurnSpriteManager();
  // Even rounds are side B's, the bot's. This comes last so that the bot finds the finished board;
  // an aim that is no BotTurnSeam gives null and is passed over.
  if (round % 2 == 0)
    if (auto* bot = dynamic_cast<BotTurnSeam*>(clock->aim.get())) bot->checkAIMode();
}

void addSetupCommand(Automation& automation, ek::Client& client) {
  // The command keeps a reference, so `client` must live as long as the command can be called. The
  // scene is asked for at each call rather than held.
  automation.add("setup", [&client](const Json& a) {
    // `a` is const, and operator[] on a const object must not be given a missing key, hence the
    // test first.
    if (!a.contains("board")) throw std::runtime_error("setup needs \"board\" (a JSON object)");
    setupBoard(client.scene(), a["board"]);
    return Json{{"state", matchState(client.scene())}};
  });
}

}  // namespace emberkin
