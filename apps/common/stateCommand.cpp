/*
 * Reads the scene's clock, match statics and board objects into one JSON value each time it is
 * asked, and keeps nothing between calls. The clock decides first: without it the answer is just
 * that no match runs. Otherwise each side is put together from its hand, battlefield, mana and
 * god, going from holder to slot to card to label. Numbers come from the text on the board's
 * labels, so the answer follows what is displayed; round, taunts and blocked draws come from the
 * statics.
 */
#include "apps/common/stateCommand.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "apps/common/automation.hpp"
#include "cards/cardFill.hpp"
#include "cards/cardStats.hpp"
#include "engine/client.hpp"
#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchSeams.hpp"
#include "match/matchStatics.hpp"

namespace emberkin {

using Json = nlohmann::json;

namespace {

// The object's own label is preferred, then that of its first direct child with one; deeper
// descendants are not searched. No object or no label gives null, which lets callers pass lookups
// that may have failed.
Json numberOf(const ek::GameObject* obj) {
  if (!obj) return nullptr;
  const ek::GameObject* l = obj->label ? obj : nullptr;
  if (!l)
    for (auto& c : obj->children())
      if (c->label) {
        l = c.get();
        break;
      }
  if (!l) return nullptr;
  const std::string& t = l->label->text;
  int v = 0;
  // The whole text has to parse as an int. "24" becomes the number 24, while "3/5", "+2" or an
  // empty text is returned as a string, so a reader of the JSON must accept both kinds.
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return t;  // shown as it stands
  return v;
}

// A stat whose badge is hidden is absent (null); otherwise its label's number.
Json stat(const ek::Ref<ek::GameObject>& badge, const ek::Ref<ek::GameObject>& label) {
  if (!partShown(badge)) return nullptr;
  return numberOf(label.get());
}

// The object's first child is taken as the card's face. When it is inactive, the answer stops at
// faceDown, so neither the name nor the stats of a hidden card get out. A card without cardStats
// still gives its name.
Json cardJson(ek::GameObject& card, bool onBattlefield) {
  auto* face = card.childOrNull(0);
  if (face && !face->activeSelf()) return Json{{"faceDown", true}};
  auto* cs = card.get<cardStats>();
  Json j{{"name", card.name}, {"faceDown", false}};
  if (!cs) return j;
  j["type"] = cs->cardType;
  j["class"] = cs->cardSpellAbility;
  j["mana"] = numberOf(cs->manaLabel.get());
  j["health"] = stat(cs->healthSprite, cs->healthLabel);
  j["damage"] = stat(cs->damageSprite, cs->damageLabel);
  // A hidden shield reads as 0, unlike hidden health or damage, which read as null.
  j["shield"] = partShown(cs->shieldSprite) ? numberOf(cs->shieldLabel.get()) : Json(0);
  // Stays null for a card in hand and for one with no live unit handler, so null means "does not
  // apply" and false means "cannot act this round".
  Json mayAct = nullptr;
  if (onBattlefield)
    for (auto& b : card.behaviours())
      if (auto* u = ek::behaviourCast<UnitHandlerSeam>(b.get()); u && !b->removed())
        mayAct = u->getCanPlayThisRound();
  j["mayAct"] = mayAct;
  return j;
}

// A holder's slots are its children that carry a slot tag. Anything else on the holder is a card
// passing over it (a bot's spell flies from the hand holder itself), not a slot.
bool isSlot(const ek::GameObject& child, bool battlefield) {
  return battlefield ? child.tag == names::tagOwnBattlefieldSlot ||
                           child.tag == names::tagEnemyBattlefieldSlot
                     : child.tag == names::tagOwnHandSlot || child.tag == names::tagEnemyHandSlot;
}

// Empty slots are kept as null, so a card's index in the array is its slot's position among the
// holder's slots. A holder that is not found gives an empty array.
Json slotsJson(ek::Scene& scene, std::string_view holderName, bool battlefield) {
  Json out = Json::array();
  ek::GameObject* holder = scene.findIncludingInactive(std::string(holderName));
  if (!holder) return out;
  for (auto& slot : holder->children()) {
    if (!isSlot(*slot, battlefield)) continue;
    if (slot->childCount() == 0) {
      out.push_back(nullptr);
    } else {
      // A slot in passing holds two cards for a frame; the state shows the first.
      out.push_back(cardJson(slot->child(0), battlefield));
    }
  }
  return out;
}

// Returns from inside the loop, so the first object with the tag decides.
Json godHealth(ek::Scene& scene, std::string_view tag) {
  for (auto* g : scene.findAllWithTag(std::string(tag))) return numberOf(g->childOrNull(0));
  return nullptr;
}

}  // namespace

Json matchState(ek::Scene& scene) {
  ek::GameObject* clockObj = scene.find(std::string(names::clock));
  countDown* cd = clockObj ? clockObj->get<countDown>() : nullptr;
  if (!cd) return Json{{"inMatch", false}};
  auto& ctx = scene.ctx();
  const auto& st = ctx.statics<countDownStatics>();
  const auto& flags = ctx.statics<NetworkManager1Statics>();
  const bool master = ctx.room().isMasterClient();
  // The master client plays side A; the other client plays side B.
  const std::string local(master ? names::sideA : names::sideB);
  // The local side lives in the holders without "Remote", the opponent's in the others.
  auto side = [&](bool isLocal, std::string_view sideText) {
    // The holder names follow this client's side, not the owner's: when the local side is B, the
    // opponent A's hand is read from handRemoteB. The god, taunts and blocked draws are picked by
    // the side's own letter instead, hence the separate isA below.
    const bool a = master;
    std::string_view hand =
        isLocal ? (a ? names::handA : names::handB) : (a ? names::handRemoteA : names::handRemoteB);
    std::string_view field = isLocal ? (a ? names::battlefieldA : names::battlefieldB)
                                     : (a ? names::battlefieldRemoteA : names::battlefieldRemoteB);
    std::string_view mana =
        isLocal ? (a ? names::manaA : names::manaB) : (a ? names::manaRemoteA : names::manaRemoteB);
    const bool isA = sideText == names::sideA;
    Json handSlots = slotsJson(scene, hand, false);
    // Empty slots are null in the array, so its size would count slots rather than cards.
    int inHand = 0;
    for (auto& e : handSlots) inHand += e.is_null() ? 0 : 1;
    return Json{{"mana", numberOf(scene.findIncludingInactive(std::string(mana)))},
                {"god", godHealth(scene, isA ? names::tagGodA : names::tagGodB)},
                {"taunts", isA ? st.noofTaunts_A : st.noofTaunts_B},
                {"blockDraw", isA ? st.blockDraw_A : st.blockDraw_B},
                {"handCount", inHand},
                {"hand", handSlots},
                {"battlefield", slotsJson(scene, field, true)}};
  };
  const std::string other(master ? names::sideB : names::sideA);
  Json sides;
  sides[local] = side(true, local);
  sides[other] = side(false, other);
  // The timer is rounded to milliseconds, so 12.34567 is given as 12.346. Odd rounds are side A's
  // turn and even ones side B's: round 7 is A's.
  return Json{{"inMatch", true},
              {"round", st.roundNum},
              {"timer", std::round(cd->timer() * 1000.0) / 1000.0},
              {"turn", std::string(st.roundNum % 2 != 0 ? names::sideA : names::sideB)},
              {"localSide", local},
              {"myTurn", cd->isMyRound()},
              {"singlePlayer", flags.isSinglePlayer},
              {"ended", cd->gameEnded},
              {"winner", cd->winnerSide.empty() ? Json(nullptr) : Json(cd->winnerSide)},
              {"sides", sides}};
}

void addStateCommand(Automation& automation, ek::Client& client) {
  // The client is captured by reference and must outlive the command. Its scene is fetched at each
  // call, so the answer comes from the scene current at that time.
  automation.add("state", [&client](const Json&) {
    return Json{{"state", matchState(client.scene())}};
  });
}

}  // namespace emberkin
