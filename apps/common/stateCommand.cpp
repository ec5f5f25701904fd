#include "apps/common/stateCommand.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "apps/common/automation.hpp"
#include "cards/cardFill.hpp"
#include "cards/cardStats.hpp"
#include "engine/client.hpp"
#include "engine/scene.hpp"
#include "cards/cardLine.hpp"
#include "match/NetworkManager1.hpp"
#include "match/boardHelpers.hpp"
#include "match/cardSpawnManager1.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchSeams.hpp"
#include "match/matchStatics.hpp"
#include "match/ruleTerms.hpp"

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

// How much of a card the viewer sees: as the client shows it, its back only, or its face even
// where the client shows its back (the player whose hand it is).
enum class Sight { AsShown, Back, Face };

Json cardJson(ek::GameObject& card, bool onBattlefield, Sight sight = Sight::AsShown) {
  if (sight == Sight::Back) return Json{{"faceDown", true}};
  auto* face = card.childOrNull(0);
  if (sight == Sight::AsShown && face && !face->activeSelf()) return Json{{"faceDown", true}};
  auto* cs = card.get<cardStats>();
  Json j{{"name", card.name}, {"faceDown", false}};
  if (!cs) return j;
  j["type"] = cs->cardType;
  j["class"] = cs->cardSpellAbility;
  j["mana"] = numberOf(cs->manaLabel.get());
  j["health"] = stat(cs->healthSprite, cs->healthLabel);
  j["damage"] = stat(cs->damageSprite, cs->damageLabel);
  j["shield"] = partShown(cs->shieldSprite) ? numberOf(cs->shieldLabel.get()) : Json(0);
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

Json slotsJson(ek::Scene& scene, std::string_view holderName, bool battlefield,
               Sight sight = Sight::AsShown) {
  Json out = Json::array();
  ek::GameObject* holder = scene.findIncludingInactive(std::string(holderName));
  if (!holder) return out;
  for (auto& slot : holder->children()) {
    if (!isSlot(*slot, battlefield)) continue;
    if (slot->childCount() == 0) {
      out.push_back(nullptr);
    } else {
      // A slot in passing holds two cards for a frame; the state shows the first.
      out.push_back(cardJson(slot->child(0), battlefield, sight));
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

std::string viewerOf(const Json& args) {
  if (!args.contains("side")) return {};
  const Json& v = args["side"];
  if (!v.is_string() || (v != names::sideA && v != names::sideB))
    throw std::runtime_error("\"side\" must be \"A\" or \"B\"");
  return v.get<std::string>();
}

Json matchState(ek::Scene& scene, std::string_view viewer) {
  ek::GameObject* clockObj = scene.find(std::string(names::clock));
  countDown* cd = clockObj ? clockObj->get<countDown>() : nullptr;
  if (!cd) return Json{{"inMatch", false}};
  auto& ctx = scene.ctx();
  const auto& st = ctx.statics<countDownStatics>();
  const auto& flags = ctx.statics<NetworkManager1Statics>();
  const bool master = ctx.room().isMasterClient();
  const std::string local(master ? names::sideA : names::sideB);
  // The local side lives in the holders without "Remote", the opponent's in the others.
  const bool asShown = viewer.empty();
  // A side's hand is seen face up by its own player (and by the all-seeing view), as backs by
  // the other; what lies on the battlefields is seen alike by both.
  auto handSight = [&](std::string_view sideText) {
    if (asShown) return Sight::AsShown;
    return viewer == sideText || viewer == kEverything ? Sight::Face : Sight::Back;
  };
  auto side = [&](bool isLocal, std::string_view sideText) {
    const bool a = master;
    std::string_view hand =
        isLocal ? (a ? names::handA : names::handB) : (a ? names::handRemoteA : names::handRemoteB);
    std::string_view field = isLocal ? (a ? names::battlefieldA : names::battlefieldB)
                                     : (a ? names::battlefieldRemoteA : names::battlefieldRemoteB);
    std::string_view mana =
        isLocal ? (a ? names::manaA : names::manaB) : (a ? names::manaRemoteA : names::manaRemoteB);
    const bool isA = sideText == names::sideA;
    Json handSlots = slotsJson(scene, hand, false, handSight(sideText));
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
  if (!asShown) {
    // Both draw piles are backs to both players: only their size is known.
    NetworkManager1* nm = terms::matchManager(scene);
    // Side A's client deals side A from p1 and side B from p1_Remote; side B's client deals
    // itself from p2 and side A from p2_Remote.
    ek::GameObject* spawnerA = nm ? (master ? nm->p1.get() : nm->p2_Remote.get()) : nullptr;
    ek::GameObject* spawnerB = nm ? (master ? nm->p1_Remote.get() : nm->p2.get()) : nullptr;
    for (auto [sideText, spawnerObj] : {std::pair{names::sideA, spawnerA}, {names::sideB, spawnerB}}) {
      auto* spawner = spawnerObj ? spawnerObj->get<cardSpawnManager1>() : nullptr;
      sides[std::string(sideText)]["deckCount"] =
          spawner ? Json(splitLines(spawner->deckListStm).size()) : Json(nullptr);
    }
  }
  Json out{{"inMatch", true},
              {"round", st.roundNum},
              {"timer", std::round(cd->timer() * 1000.0) / 1000.0},
              {"turn", std::string(st.roundNum % 2 != 0 ? names::sideA : names::sideB)},
              {"localSide", local},
              {"myTurn", cd->isMyRound()},
              {"singlePlayer", flags.isSinglePlayer},
              {"ended", cd->gameEnded},
              {"winner", cd->winnerSide.empty() ? Json(nullptr) : Json(cd->winnerSide)},
              {"sides", sides}};
  if (!asShown) out["viewer"] = std::string(viewer);
  return out;
}

Automation::HiddenTest hiddenFrom(ek::Scene& scene, std::string_view viewer) {
  const bool master = scene.ctx().room().isMasterClient();
  // The holders of the hand the viewer may not see and of both draw piles (a dealt card is
  // made on its pile and travels to the hand).
  std::vector<ek::GameObject*> holders;
  const bool viewerIsLocal = viewer == (master ? names::sideA : names::sideB);
  const std::string_view otherHand = viewerIsLocal ? (master ? names::handRemoteA : names::handRemoteB)
                                                   : (master ? names::handA : names::handB);
  for (std::string_view name :
       {otherHand, names::deckA, names::deckARemote, names::deckB, names::deckBRemote})
    if (ek::GameObject* h = scene.findIncludingInactive(std::string(name))) holders.push_back(h);
  return [holders](const ek::GameObject& obj) {
    if (!terms::isCard(&obj)) return false;
    for (const ek::GameObject* p = obj.parent(); p; p = p->parent())
      for (const ek::GameObject* h : holders)
        if (p == h) return true;
    return false;
  };
}

void addStateCommand(Automation& automation, ek::Client& client) {
  automation.add("dump", [&client](const Json& a) {
    if (!a.contains("path") || !a["path"].is_string())
      throw std::runtime_error(a.contains("path") ? "\"path\" must be a text" : "missing \"path\"");
    ek::GameObject& obj = Automation::resolve(client.scene(), a["path"].get<std::string>());
    const std::string viewer = viewerOf(a);
    return Json{{"object", Automation::dump(obj, viewer.empty() ? Automation::HiddenTest()
                                                                : hiddenFrom(client.scene(), viewer))}};
  });
  automation.add("state", [&client](const Json& a) {
    return Json{{"state", matchState(client.scene(), viewerOf(a))}};
  });
}

}  // namespace emberkin
