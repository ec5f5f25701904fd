#include "apps/common/legalMoves.hpp"

#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "apps/common/automation.hpp"
#include "engine/client.hpp"
#include "engine/scene.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/ruleTerms.hpp"
#include "rules/DroponBB.hpp"
#include "rules/SpawnAttackIndicator.hpp"
#include "rules/SpellCardMechanics.hpp"

namespace emberkin {

using Json = nlohmann::json;

namespace {

// A handler that would hear the card's touch events now.
template <class Handler>
Handler* listening(ek::GameObject& card) {
  for (auto& b : card.behaviours())
    if (auto* h = ek::behaviourCast<Handler>(b.get());
        h && !b->removed() && b->enabled && h->interactable)
      return h;
  return nullptr;
}

struct Place {
  ek::GameObject* object;
  std::string path;
};

// A holder's slots as the finger meets them: an empty slot itself, an occupied one by its card.
void placesOf(ek::Scene& scene, std::string_view holderName, std::vector<Place>& out) {
  ek::GameObject* holder = scene.find(std::string(holderName));
  if (!holder) return;
  for (size_t i = 0; i < holder->childCount(); ++i) {
    ek::GameObject& slot = holder->child(i);
    if (!terms::isBattlefieldSlot(&slot) && !terms::isOwnHandSlot(&slot) &&
        !terms::isOpponentHandSlot(&slot))
      continue;
    const std::string path = std::string(holderName) + "/" + std::to_string(i);
    if (ek::GameObject* card = terms::cardOfSlot(&slot))
      out.push_back({card, path + "/0"});
    else if (slot.childCount() == 0)
      out.push_back({&slot, path});
  }
}

// What the finger finds at `p` while `carried` is carried: a carried hand card has switched its
// own touch area off (the drag item does so), so it is looked through for the moment.
ek::GameObject* surfaceAt(ek::Scene& scene, ek::Vec2 p, ek::GameObject* carried) {
  const bool wasOn = carried && carried->touch && carried->touch->enabled;
  if (wasOn) carried->touch->enabled = false;
  ek::GameObject* hit = scene.input().hitTest(p);
  if (wasOn) carried->touch->enabled = true;
  return hit;
}

std::string spellEffect(SpellCardMechanics::SpellOutcome o) {
  using O = SpellCardMechanics::SpellOutcome;
  switch (o) {
    case O::Damage: return "damage";
    case O::GodDamage: return "godDamage";
    case O::Sheep: return "sheep";
    case O::Heal: return "heal";
    case O::AddHp: return "addHp";
    case O::AddDmg: return "addDmg";
    case O::AddShield: return "addShield";
    case O::Nothing: break;
  }
  return {};
}

std::string attackEffect(SpawnAttackIndicator::AttackOutcome o) {
  using O = SpawnAttackIndicator::AttackOutcome;
  switch (o) {
    case O::UnitAttack: return "attack";
    case O::GodAttack: return "attackGod";
    case O::Clone: return "clone";
    case O::Nothing: break;
  }
  return {};
}

}  // namespace

std::vector<LegalMove> legalMoves(ek::Scene& scene) {
  std::vector<LegalMove> out;
  ek::ClientContext& ctx = scene.ctx();
  countDown* clock = terms::turnClock(scene);
  if (!clock || clock->gameEnded || !clock->gameObject().activeInHierarchy() ||
      !clock->isMyRound())
    return out;
  const bool master = terms::isMasterClient(ctx);
  const std::string_view ownHand = master ? names::handA : names::handB;
  const std::string_view ownField = master ? names::battlefieldA : names::battlefieldB;
  const std::string_view enemyField = master ? names::battlefieldRemoteA : names::battlefieldRemoteB;
  const std::string_view enemyHand = master ? names::handRemoteA : names::handRemoteB;

  std::vector<Place> hand, targets;
  placesOf(scene, ownHand, hand);
  placesOf(scene, ownField, targets);
  std::vector<Place> units = targets;  // the own battlefield's cards are the attackers
  placesOf(scene, enemyField, targets);
  const std::string local = master ? std::string(names::sideA) : std::string(names::sideB);
  for (ek::GameObject* god : {terms::ownGod(scene, local), terms::enemyGod(scene, local)})
    if (god) targets.push_back({god, god->name});
  // A card may be dropped on a hand too; no rule takes such a drop, but the list does not assume it.
  for (auto& h : hand) targets.push_back(h);
  placesOf(scene, enemyHand, targets);

  auto& input = scene.input();
  // What the finger finds at each target with nothing carried; a carried card is only in the
  // way where it lies over the target itself, and then the target is looked at again without it.
  std::vector<ek::GameObject*> found;
  for (auto& t : targets) found.push_back(input.hitTest(t.object->worldPosition()));
  auto surfaceFor = [&](size_t i, ek::GameObject* carried) {
    return found[i] == carried && carried
               ? surfaceAt(scene, targets[i].object->worldPosition(), carried)
               : found[i];
  };
  auto pressable = [&](ek::GameObject& card) { return input.hitTest(card.worldPosition()) == &card; };
  auto add = [&](const Place& from, const Place& to, ek::GameObject* surface, std::string effect) {
    out.push_back({LegalMove::Kind::Drag, from.path, to.path, std::move(effect), from.object->name,
                   surface->name, from.object, surface});
  };

  for (auto& h : hand) {
    ek::GameObject& card = *h.object;
    if (!terms::isCard(&card) || !pressable(card)) continue;
    std::set<ek::GameObject*> seen;  // two aims that reach one surface are one move
    if (auto* placer = listening<DroponBB>(card); placer && placer->mayStartDrag()) {
      for (size_t i = 0; i < targets.size(); ++i) {
        ek::GameObject* surface = surfaceFor(i, &card);
        if (surface && seen.insert(surface).second && placer->wouldPlaceOver(surface))
          add(h, targets[i], surface, "place");
      }
    } else if (auto* spell = listening<SpellCardMechanics>(card); spell && spell->mayStartCast()) {
      for (size_t i = 0; i < targets.size(); ++i) {
        ek::GameObject* surface = surfaceFor(i, &card);
        if (!surface || !seen.insert(surface).second) continue;
        if (std::string e = spellEffect(spell->judgeRelease(surface)); !e.empty())
          add(h, targets[i], surface, std::move(e));
      }
    }
  }
  for (auto& u : units) {
    ek::GameObject& card = *u.object;
    if (!terms::isCard(&card) || !pressable(card)) continue;
    auto* unit = listening<SpawnAttackIndicator>(card);
    if (!unit || !unit->mayStartAttack()) continue;
    std::set<ek::GameObject*> seen;
    for (size_t i = 0; i < targets.size(); ++i) {
      // The unit stays in its slot while its indicator, which no finger finds, is carried.
      ek::GameObject* surface = surfaceFor(i, nullptr);
      if (!surface || !seen.insert(surface).second ||
          !UIDragDropItem1::reachesAttackJudgement(surface))
        continue;
      if (std::string e = attackEffect(unit->judgeTarget(surface)); !e.empty())
        add(u, targets[i], surface, std::move(e));
    }
  }
  if (ek::GameObject* button = scene.find(std::string(names::endTurnButton)))
    if (input.hitTest(button->worldPosition()) == button)
      out.push_back({LegalMove::Kind::Tap, "", button->name, "endTurn", "", "", nullptr, button});
  return out;
}

Json movesJson(const std::vector<LegalMove>& moves) {
  Json list = Json::array();
  for (auto& m : moves) {
    if (m.kind == LegalMove::Kind::Tap) {
      list.push_back(Json{{"kind", "tap"}, {"path", m.to}, {"effect", m.effect}});
    } else {
      list.push_back(Json{{"kind", "drag"},
                          {"from", m.from},
                          {"to", m.to},
                          {"effect", m.effect},
                          {"over", m.surface ? m.surface->path() : ""},
                          {"card", m.card},
                          {"target", m.target}});
    }
  }
  return list;
}

void addMovesCommand(Automation& automation, ek::Client& client) {
  automation.add("moves", [&client](const Json&) {
    ek::Scene& scene = client.scene();
    countDown* clock = terms::turnClock(scene);
    ek::ClientContext& ctx = client.ctx();
    const bool master = terms::isMasterClient(ctx);
    Json side = nullptr;
    if (clock && clock->gameObject().activeInHierarchy() && !clock->gameEnded)
      side = terms::clockStatics(ctx).roundNum % 2 != 0 ? names::sideA : names::sideB;
    return Json{{"side", side},
                {"localSide", master ? names::sideA : names::sideB},
                {"myTurn", clock ? clock->isMyRound() : false},
                {"moves", movesJson(legalMoves(scene))}};
  });
}

}  // namespace emberkin
