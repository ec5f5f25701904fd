#pragma once
// A quick bot match in the test process, dealt and under the turn clock, whose hands are then
// emptied so each test lays out its own small board: cards made from the real card template
// and filled from card lines, put on real slots, and moved by real pointer drags.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/cardFill.hpp"
#include "cards/cardLine.hpp"
#include "cards/cardStats.hpp"
#include "engine/room.hpp"
#include "match/boardHelpers.hpp"
#include "match/matchSeams.hpp"
#include "match/ruleTerms.hpp"
#include "rules/DroponBB.hpp"
#include "rules/ShaderManager.hpp"
#include "rules/SpawnAttackIndicator.hpp"
#include "rules/SpellCardMechanics.hpp"
#include "scene/cardTemplate.hpp"
#include "tests/match_fixture.hpp"

namespace spelltest {

using namespace emberkin;

/// A card line with the numbers and keywords a case needs; text fields are fixed.
inline std::string unitLine(int health, int damage, const std::string& cls = "BasicDmg",
                            const std::string& onHit = "Normal", const std::string& type = "Unit",
                            int mana = 1) {
  return "Test_Unit " + type + " whelp " + std::to_string(mana) + " " + std::to_string(health) +
         " " + std::to_string(damage) + " Sleep None None " + cls + " 0 Normal " + onHit +
         " None Word Desc 1 Story 1";
}

inline std::string spellLine(const std::string& cls, int value, int mana, int id = 18) {
  return "Test_Spell Spell bolt " + std::to_string(mana) + " 0 0 None None None " + cls + " " +
         std::to_string(value) + " Normal Normal None Word Desc 1 Story " + std::to_string(id);
}

struct Board : matchtest::Match {
  Board() : Match(11) {
    start();
    advance(12.0);  // set-up (7 s) and the opening deal of three cards a side
    ensureHandlers();
    for (const char* holder : {names::handA.data(), names::handRemoteA.data(),
                               names::battlefieldA.data(), names::battlefieldRemoteA.data()})
      for (auto& slot : obj(holder).children())
        for (auto& c : slot->children()) c->destroy();
    scene().flush();
    st().roundNum = 1;
    st().noofTaunts_A = st().noofTaunts_B = 0;
    setMana("A", 10);
    setMana("B", 10);
    ctx().log.clear();
    room().sent.clear();
  }

  ek::OfflineRoom& room() { return dynamic_cast<ek::OfflineRoom&>(ctx().room()); }
  ek::GameObject& cardTemplate() { return *scene().prefabs().childNamed(kCardTemplateName); }

  // The template carries the card handlers once the scene wires them; until then the board
  // gives it the ones the spell rules need, the way the scene will.
  void ensureHandlers() { ensureCardHandlers(scene()); }
  static void ensureCardHandlers(ek::Scene& scene) {
    ek::GameObject& t = *scene.prefabs().childNamed(kCardTemplateName);
    if (!t.get<DroponBB>()) DroponBB::attachTo(t);
    if (!t.get<SpawnAttackIndicator>()) SpawnAttackIndicator::attachTo(t);
    if (!t.get<SpellCardMechanics>()) SpellCardMechanics::attachTo(t);
    if (!t.get<ShaderManager>()) ShaderManager::attachTo(t);
  }

  void setMana(const std::string& side, int v) { terms::writeMana(scene(), side, v); }
  int mana(const std::string& side) { return terms::readMana(scene(), side); }

  /// A card of `side` from `line` put on `slot`: handlers switched on and off by role as the
  /// deal does, a battlefield card with its unit handler and a touch area.
  ek::GameObject& put(const std::string& line, const std::string& side, ek::GameObject& slot) {
    auto parsed = parseCardLine(line, 1, "test");
    if (!parsed) throw std::runtime_error(parsed.error().message);
    ek::GameObject& card = scene().instantiate(cardTemplate(), scene().prefabs());
    fillDealtCard(card, parsed.value(), false);
    const bool spell = parsed.value().cardType == "Spell";
    const bool own = side == "A";
    const bool hand = terms::isOwnHandSlot(&slot) || terms::isOpponentHandSlot(&slot);
    if (!own && hand) {
      card.child(0).setActive(false);
      card.child(1).setActive(true);
      if (card.touch) card.touch->enabled = false;
    }
    for (auto& b : std::vector(card.behaviours())) {
      auto* h = dynamic_cast<CardHandlerSeam*>(b.get());
      if (!h) continue;
      switch (h->cardHandlerRole()) {
        case CardHandlerRole::Unit:
          if (spell)
            card.removeBehaviour(*b);
          else
            b->enabled = true;
          break;
        case CardHandlerRole::Placement:
          if (spell || !hand)
            card.removeBehaviour(*b);
          else
            b->enabled = true;
          break;
        case CardHandlerRole::Spell:
          if (spell)
            b->enabled = true;
          else
            card.removeBehaviour(*b);
          break;
        case CardHandlerRole::Highlight: b->enabled = own; break;
        default: break;
      }
    }
    card.tag = own ? names::tagCardA : names::tagCardB;
    labelText(statsOf(card).playerSide) = side;
    card.setParent(slot);
    card.position = {0, 0};
    if (!hand && card.touch) card.touch->enabled = true;
    return card;
  }

  ek::GameObject& slotOf(std::string_view holder, int i) {
    return obj(holder).child(static_cast<size_t>(i));
  }
  ek::GameObject& ownHand(int i) { return slotOf(names::handA, i); }
  ek::GameObject& botHand(int i) { return slotOf(names::handRemoteA, i); }
  ek::GameObject& ownField(int i) { return slotOf(names::battlefieldA, i); }
  ek::GameObject& enemyField(int i) { return slotOf(names::battlefieldRemoteA, i); }
  ek::GameObject& enemyGod() { return obj("god_RemoteA"); }
  ek::GameObject& ownGod() { return obj("godA"); }

  /// A taunt unit of side B on enemy slot i, counted as its arrival would count it.
  ek::GameObject& enemyTaunt(int i, int health = 4, int damage = 2) {
    ek::GameObject& c = put(unitLine(health, damage, "Taunt"), "B", enemyField(i));
    st().noofTaunts_B += 1;
    return c;
  }

  /// A finger's drag from `from` to `to` (a frame after each step), as a player makes it.
  void drag(ek::GameObject& from, ek::GameObject& to) {
    auto& in = scene().input();
    const ek::Vec2 a = from.worldPosition(), b = to.worldPosition();
    in.down(a, 0);
    client->advance(1.0 / 60);
    for (int i = 1; i <= 8; ++i) {
      in.move(a + (b - a) * (static_cast<float>(i) / 8.f));
      client->advance(1.0 / 60);
    }
    in.up(b);
    client->advance(1.0 / 60);
  }

  static cardStats& cs(ek::GameObject& card) { return statsOf(card); }
  static int num(const ek::Ref<ek::GameObject>& label) { return labelNumber(label.deref()); }
  static int health(ek::GameObject& card) { return num(cs(card).healthLabel); }
  static int damage(ek::GameObject& card) { return num(cs(card).damageLabel); }
  static int shield(ek::GameObject& card) {
    return partShown(cs(card).shieldSprite) ? num(cs(card).shieldLabel) : 0;
  }
  int godHealthOf(ek::GameObject& god) { return labelNumber(god.child(0)); }

  int sentCount(std::string_view method) {
    int n = 0;
    for (auto& c : room().sent) n += c.method == method ? 1 : 0;
    return n;
  }
};

}  // namespace spelltest
