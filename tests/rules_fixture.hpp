#pragma once
// A small board for the unit and placement rules: a quick bot match in the test process,
// dealt and under the turn clock, whose hands and battlefields are then emptied so each case
// lays out its own cards, made from the real card template and filled from card lines, on the
// real slots, moved by real pointer drags.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/cardFill.hpp"
#include "cards/cardLine.hpp"
#include "cards/cardStats.hpp"
#include "engine/room.hpp"
#include "match/boardHelpers.hpp"
#include "match/matchSeams.hpp"
#include "match/ruleTerms.hpp"
#include "presentation/UIDragDropItem1.hpp"
#include "rules/DroponBB.hpp"
#include "rules/ShaderManager.hpp"
#include "rules/SpawnAttackIndicator.hpp"
#include "rules/SpellCardMechanics.hpp"
#include "rules/ruleNames.hpp"
#include "scene/cardTemplate.hpp"
#include "tests/board_cards.hpp"
#include "tests/match_fixture.hpp"

namespace rulestest {

using namespace emberkin;

/// What a test card is; the text fields are fixed.
struct CardRecipe {
  int health = 3;
  int damage = 2;
  std::string cls = "BasicDmg";
  std::string onHit = "Normal";     // on-damage-taken ability
  std::string onAttack = "Normal";  // on-attack ability
  std::string birth = "Sleep";
  std::string type = "Unit";
  int mana = 1;
  int value = 0;  // class value
  std::string portrait = "whelp";
};

inline std::string lineOf(const CardRecipe& s) {
  return "Test_Card " + s.type + " " + s.portrait + " " + std::to_string(s.mana) + " " +
         std::to_string(s.health) + " " + std::to_string(s.damage) + " " + s.birth + " None None " +
         s.cls + " " + std::to_string(s.value) + " " + s.onAttack + " " + s.onHit +
         " None Word Desc 1 Story 1";
}

/// Records the hit and death sequences an attacker starts, then runs them as usual.
class SpyUnit : public SpawnAttackIndicator {
 public:
  std::vector<std::string> events;  // "hit <target> <n>", "death <target> <n>"
  void damageEvent(ek::GameObject& card, int32_t stats) override {
    events.push_back("hit " + card.name + " " + std::to_string(stats));
    SpawnAttackIndicator::damageEvent(card, stats);
  }
  void killEvent(ek::GameObject& card, int32_t stats) override {
    events.push_back("death " + card.name + " " + std::to_string(stats));
    SpawnAttackIndicator::killEvent(card, stats);
  }
};

/// Records what an attack indicator's release asks the unit to judge.
class JudgeRecorder : public ek::BehaviourT<JudgeRecorder>, public AttackJudgeSeam {
 public:
  static constexpr const char* kTypeName = "JudgeRecorder";
  std::vector<std::string> judged;
  void getSurface(ek::GameObject* target) override {
    judged.push_back(target ? target->name : "<none>");
  }
};

struct Board : matchtest::Match {
  explicit Board(uint64_t seed = 11) : Match(seed) {
    start();
    advance(12.0);  // set-up (7 s) and the opening deal
    ensureHandlers();
    for (const char* holder : {names::handA.data(), names::handRemoteA.data(),
                               names::battlefieldA.data(), names::battlefieldRemoteA.data()})
      for (auto& slot : obj(holder).children())
        for (auto& c : slot->children()) c->destroy();
    scene().flush();
    clock().setTimer(10000);  // no turn change while a case runs
    st().roundNum = 1;
    st().noofTaunts_A = st().noofTaunts_B = 0;
    st().blockDraw_A = st().blockDraw_B = 0;
    setMana("A", 10);
    setMana("B", 10);
    ctx().log.clear();
    room().sent.clear();
  }

  ek::OfflineRoom& room() { return dynamic_cast<ek::OfflineRoom&>(ctx().room()); }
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

  void setMana(const std::string& side, int v) { terms::writeMana(scene(), side, v); }
  int mana(const std::string& side) { return terms::readMana(scene(), side); }

  /// A card of `side` put on `slot` with its handlers switched on and off by role, as the deal
  /// does; a hand card of the bot shows its back.
  ek::GameObject& put(const CardRecipe& recipe, const std::string& side, ek::GameObject& slot,
                      const std::string& name = "") {
    return boardtest::putCard(scene(), cardTemplate(), lineOf(recipe), side, slot, name);
  }

  /// A unit standing on a battlefield slot, with its may-attack flag.
  ek::GameObject& unit(const CardRecipe& recipe, const std::string& side, ek::GameObject& slot,
                       bool mayAct = true, const std::string& name = "") {
    ek::GameObject& c = put(recipe, side, slot, name);
    c.get<SpawnAttackIndicator>()->canPlayThisRound = mayAct;
    if (recipe.cls == "Taunt") terms::tauntCount(ctx(), side) += 1;
    return c;
  }

  /// Replaces a card's unit handler by one that records its hit and death sequences.
  SpyUnit& spy(ek::GameObject& card) {
    auto* old = card.get<SpawnAttackIndicator>();
    const bool may = old ? old->canPlayThisRound : false;
    if (old) card.removeBehaviour(*old);
    SpyUnit& s = card.add<SpyUnit>();
    s.canPlayThisRound = may;
    return s;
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

  /// A finger's drag from `from` to `to`, a frame after each step, as a player makes it.
  void drag(ek::GameObject& from, ek::GameObject& to, int touchId = 0) {
    dragTo(from, to.worldPosition(), touchId);
  }
  void dragTo(ek::GameObject& from, ek::Vec2 b, int touchId = 0) {
    auto& in = scene().input();
    const ek::Vec2 a = from.worldPosition();
    in.down(a, touchId);
    frame();
    for (int i = 1; i <= 8; ++i) {
      in.move(a + (b - a) * (static_cast<float>(i) / 8.f));
      frame();
    }
    in.up(b);
    frame();
  }
  void frame() { client->advance(1.0 / 60); }

  static cardStats& cs(ek::GameObject& card) { return statsOf(card); }
  static int num(const ek::Ref<ek::GameObject>& label) { return labelNumber(label.deref()); }
  static int health(ek::GameObject& card) { return num(cs(card).healthLabel); }
  static int damage(ek::GameObject& card) { return num(cs(card).damageLabel); }
  static bool shieldShown(ek::GameObject& card) { return partShown(cs(card).shieldSprite); }
  static int shield(ek::GameObject& card) {
    return shieldShown(card) ? num(cs(card).shieldLabel) : 0;
  }
  static void giveShield(ek::GameObject& card, int s) {
    showPart(cs(card).shieldSprite, true);
    labelText(cs(card).shieldLabel) = std::to_string(s);
  }
  static SpawnAttackIndicator& unitOf(ek::GameObject& card) {
    return *card.get<SpawnAttackIndicator>();
  }
  int godHealthOf(ek::GameObject& god) { return labelNumber(god.child(0)); }

  int sentCount(std::string_view method) {
    int n = 0;
    for (auto& c : room().sent) n += c.method == method ? 1 : 0;
    return n;
  }
  const ek::RemoteCall* lastSent(std::string_view method) {
    for (auto it = room().sent.rbegin(); it != room().sent.rend(); ++it)
      if (it->method == method) return &*it;
    return nullptr;
  }
  int errorLines() {
    int n = 0;
    for (auto& l : ctx().log.all()) n += l.level == ek::LogLevel::Error ? 1 : 0;
    return n;
  }
  /// Whether the card is still on the board (not destroyed, not yet removed).
  static bool alive(const ek::Ref<ek::GameObject>& r) { return r && !r->destroyed(); }
};

}  // namespace rulestest
