#pragma once
// A bot match in the test process for the bot's cases: dealt and under the turn clock, its
// hands and battlefields emptied so each case lays out its own cards (made from the real card
// template, filled from card lines, on the real slots), and the bot on side B's god.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bot/AIManager.hpp"
#include "cards/cardFill.hpp"
#include "cards/cardLine.hpp"
#include "cards/cardStats.hpp"
#include "match/boardHelpers.hpp"
#include "match/matchSeams.hpp"
#include "match/ruleTerms.hpp"
#include "rules/DroponBB.hpp"
#include "rules/ShaderManager.hpp"
#include "rules/SpawnAttackIndicator.hpp"
#include "rules/SpellCardMechanics.hpp"
#include "scene/cardTemplate.hpp"
#include "tests/board_cards.hpp"
#include "tests/match_fixture.hpp"

namespace bottest {

using namespace emberkin;

/// What a test card is; the text fields are fixed.
struct Card {
  int health = 3;
  int damage = 2;
  std::string cls = "BasicDmg";
  std::string birth = "Sleep";
  std::string type = "Unit";
  int mana = 1;
  int value = 0;  // class value
  std::string onHit = "Normal";
  std::string onAttack = "Normal";
};

inline Card unitCard(int health, int damage, std::string cls = "BasicDmg",
                     std::string birth = "Sleep") {
  Card c;
  c.health = health;
  c.damage = damage;
  c.cls = std::move(cls);
  c.birth = std::move(birth);
  return c;
}

inline Card spellCard(std::string cls, int value, int mana = 1) {
  Card c;
  c.type = "Spell";
  c.health = 0;
  c.damage = 0;
  c.cls = std::move(cls);
  c.birth = "None";
  c.value = value;
  c.mana = mana;
  return c;
}

inline std::string lineOf(const Card& c) {
  return "Test_Card " + c.type + " whelp " + std::to_string(c.mana) + " " +
         std::to_string(c.health) + " " + std::to_string(c.damage) + " " + c.birth + " None None " +
         c.cls + " " + std::to_string(c.value) + " " + c.onAttack + " " + c.onHit +
         " None Word Desc 1 Story 18";
}

struct BotBoard : matchtest::Match {
  explicit BotBoard(uint64_t seed = 11) : Match(seed) {
    start();
    advance(12.0);  // set-up (7 s) and the opening deal
    ensureHandlers();
    for (const char* holder : {names::handA.data(), names::handRemoteA.data(),
                               names::battlefieldA.data(), names::battlefieldRemoteA.data()})
      for (auto& slot : obj(holder).children())
        for (auto& c : slot->children()) c->destroy();
    scene().flush();
    clock().setTimer(10000);  // no time-out while a case runs, unless the case sets one
    st().roundNum = 1;
    st().noofTaunts_A = st().noofTaunts_B = 0;
    st().blockDraw_A = st().blockDraw_B = 0;
    setMana("A", 10);
    setMana("B", 10);
    ctx().log.clear();
  }

  ek::GameObject& cardTemplate() { return *scene().prefabs().childNamed(kCardTemplateName); }

  // The template carries the card handlers once the scene wires them; until then the board
  // gives it the same ones, the way the scene does.
  void ensureHandlers() {
    ek::GameObject& t = cardTemplate();
    if (!t.get<ShaderManager>()) ShaderManager::attachTo(t);
    if (!t.get<SpellCardMechanics>()) SpellCardMechanics::attachTo(t);
    if (!t.get<DroponBB>()) DroponBB::attachTo(t);
    if (!t.get<SpawnAttackIndicator>()) SpawnAttackIndicator::attachTo(t);
  }

  AIManager& bot() { return *obj("god_RemoteA").get<AIManager>(); }

  void setMana(const std::string& side, int v) { terms::writeMana(scene(), side, v); }
  int mana(const std::string& side) { return terms::readMana(scene(), side); }

  /// A card of `side` put on `slot` with its handlers switched on and off by role, as the deal
  /// does; a hand card of the bot shows its back.
  ek::GameObject& put(const Card& recipe, const std::string& side, ek::GameObject& slot,
                      const std::string& name = "") {
    return boardtest::putCard(scene(), cardTemplate(), lineOf(recipe), side, slot, name);
  }

  /// A card standing on a battlefield slot, with its may-attack flag; a taunt is counted.
  ek::GameObject& field(const Card& recipe, const std::string& side, int slot, bool mayAct = true,
                        const std::string& name = "") {
    ek::GameObject& c = put(recipe, side, side == "A" ? humanField(slot) : botField(slot), name);
    if (auto* u = c.get<SpawnAttackIndicator>()) u->canPlayThisRound = mayAct;
    if (recipe.cls == "Taunt") terms::tauntCount(ctx(), side) += 1;
    return c;
  }
  /// A card in the bot's hand slot.
  ek::GameObject& botCard(const Card& recipe, int slot, const std::string& name = "") {
    return put(recipe, "B", botHand(slot), name);
  }

  ek::GameObject& slotOf(std::string_view holder, int i) {
    return obj(holder).child(static_cast<size_t>(i));
  }
  ek::GameObject& botHand(int i) { return slotOf(names::handRemoteA, i); }
  ek::GameObject& humanField(int i) { return slotOf(names::battlefieldA, i); }
  ek::GameObject& botField(int i) { return slotOf(names::battlefieldRemoteA, i); }
  ek::GameObject& humanGod() { return obj("godA"); }
  ek::GameObject& botGod() { return obj("god_RemoteA"); }
  void setGodHealth(ek::GameObject& god, int h) { god.child(0).label->text = std::to_string(h); }
  int godHealthOf(ek::GameObject& god) { return labelNumber(god.child(0)); }

  /// The bot's turn as the clock starts it: round 2 and checkAIMode.
  void startBotTurn() { clock().changeTurnRPC(); }
  /// Starts one sequence of a plan by hand in the bot's turn (round 2).
  void runSequence(ek::Task task) {
    st().roundNum = 2;
    bot().beginChain();
    bot().startSequence(std::move(task), "test");
  }

  static cardStats& cs(ek::GameObject& card) { return statsOf(card); }
  static int health(ek::GameObject& card) { return labelNumber(cs(card).healthLabel.deref()); }
  static int damage(ek::GameObject& card) { return labelNumber(cs(card).damageLabel.deref()); }
  static void hideDamageBadge(ek::GameObject& card) {
    showPart(cs(card).damageSprite, false);
    labelText(cs(card).damageLabel) = "30";
  }
  static void giveShield(ek::GameObject& card, int s) {
    showPart(cs(card).shieldSprite, true);
    labelText(cs(card).shieldLabel) = std::to_string(s);
  }
  static bool shieldShownOn(ek::GameObject& card) { return partShown(cs(card).shieldSprite); }
  static int shield(ek::GameObject& card) { return labelNumber(cs(card).shieldLabel.deref()); }
  static bool alive(const ek::Ref<ek::GameObject>& r) { return r && !r->destroyed(); }
  /// Whether the card still sits in one of the bot's hand slots.
  static bool inBotHand(const ek::Ref<ek::GameObject>& r) {
    return alive(r) && r->parent() && r->parent()->tag == names::tagEnemyHandSlot;
  }
  int errorLines() {
    int n = 0;
    for (auto& l : ctx().log.all()) n += l.level == ek::LogLevel::Error ? 1 : 0;
    return n;
  }
  std::string errors() {
    std::string s;
    for (auto& l : ctx().log.all())
      if (l.level == ek::LogLevel::Error) s += l.text + "\n";
    return s;
  }
};

}  // namespace bottest
