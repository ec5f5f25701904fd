// Spell cards on a small board of a real quick match: casts made by pointer drags as a finger
// makes them, and the effects the bot and the replay call directly.
#include <gtest/gtest.h>

#include <algorithm>

#include "profile/prefsKeys.hpp"
#include "rules/markColors.hpp"
#include "rules/ruleSeams.hpp"
#include "rules/spellNames.hpp"
#include "tests/rules_spell_fixture.hpp"

using namespace spelltest;
namespace sn = emberkin::spellnames;

namespace {

int spellsUsed(Board& b) { return b.ctx().prefs().getInt(prefkeys::SpellCardsUsed.name); }

}  // namespace

// While an enemy taunt stands, a damage spell still reaches a non-taunt unit and the god.
TEST(RulesSpell, DamageSpellPassesTaunts) {
  struct Case {
    const char* name;
    bool onGod;
  };
  for (const Case c : {Case{"non-taunt unit", false}, Case{"god", true}}) {
    SCOPED_TRACE(c.name);
    Board b;
    ek::GameObject& taunt = b.enemyTaunt(0, 4, 2);
    ek::GameObject& plain = b.put(unitLine(5, 2), "B", b.enemyField(3));
    ek::GameObject& spell = b.put(spellLine("SpellDmg", 3, 2), "A", b.ownHand(5));
    b.setMana("A", 5);
    b.advance(0.5);
    b.drag(spell, c.onGod ? b.enemyGod() : plain);
    if (c.onGod) {
      EXPECT_EQ(b.godHealthOf(b.enemyGod()), 27);
      EXPECT_EQ(Board::health(plain), 5);
    } else {
      EXPECT_EQ(Board::health(plain), 2);
      EXPECT_EQ(b.godHealthOf(b.enemyGod()), 30);
    }
    EXPECT_EQ(Board::health(taunt), 4);
    EXPECT_EQ(b.mana("A"), 3);
    EXPECT_EQ(b.st().noofTaunts_B, 1);
    b.advance(3.0);
    EXPECT_EQ(b.ownHand(5).childCount(), 0u) << "a cast spell leaves the hand";
  }
}

// A damage spell's value goes to a shown shield first, then to the health; a hit that reaches
// 0 kills the unit after its second, with the health label untouched until then.
TEST(RulesSpell, DamageSpellResolvesShieldHealthAndDeath) {
  struct Case {
    int shield, health, value;
    int shieldAfter, healthAfter;
    bool dies;
  };
  const Case cases[] = {
      {3, 4, 2, 1, 4, false}, {3, 4, 3, 0, 4, false}, {3, 4, 5, 0, 2, false},
      {3, 4, 7, 0, 4, true},  {0, 2, 2, 0, 2, true},  {0, 5, 3, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("shield " + std::to_string(c.shield) + " health " + std::to_string(c.health) +
                 " hit " + std::to_string(c.value));
    Board b;
    ek::GameObject& target = b.put(unitLine(c.health, 2), "B", b.enemyField(2));
    if (c.shield) {
      showPart(Board::cs(target).shieldSprite, true);
      labelText(Board::cs(target).shieldLabel) = std::to_string(c.shield);
    }
    ek::GameObject& spell = b.put(spellLine("SpellDmg", c.value, 1), "A", b.ownHand(5));
    b.advance(0.5);
    b.drag(spell, target);
    EXPECT_EQ(Board::shield(target), c.shieldAfter);
    EXPECT_EQ(Board::health(target), c.healthAfter);
    b.advance(1.2);
    EXPECT_EQ(b.enemyField(2).childCount(), c.dies ? 0u : 1u);
    b.advance(2.0);
    EXPECT_EQ(b.ownHand(5).childCount(), 0u);
  }
}

// "Enrage" and "LoseDmg" are the only hit abilities a spell wakes; "ReturnDamage" and "Dazed"
// do nothing to a spell.
TEST(RulesSpell, SpellWakesOnlyEnrageAndLoseDmg) {
  struct Case {
    const char* onHit;
    int damageBefore, damageAfter;
  };
  for (const Case c : {Case{"Enrage", 2, 3}, Case{"LoseDmg", 3, 2}, Case{"LoseDmg", 1, 1},
                       Case{"ReturnDamage", 2, 2}, Case{"Dazed", 2, 2}}) {
    SCOPED_TRACE(c.onHit);
    Board b;
    ek::GameObject& target =
        b.put(unitLine(6, c.damageBefore, "BasicDmg", c.onHit), "B", b.enemyField(1));
    ek::GameObject& spell = b.put(spellLine("SpellDmg", 2, 1), "A", b.ownHand(5));
    b.advance(0.5);
    b.drag(spell, target);
    EXPECT_EQ(Board::damage(target), c.damageAfter);
    EXPECT_EQ(Board::health(target), 4);
    EXPECT_FALSE(Board::cs(target).hasBeenPutToSleep);
    b.advance(3.0);
  }
}

// A god hit to 0 or less asks for the match end at once; its label shows the plain difference.
TEST(RulesSpell, DamageSpellOnGodEndsTheMatchAtOnce) {
  Board b;
  labelText(b.enemyGod().child(0).ref()) = "4";
  ek::GameObject& spell = b.put(spellLine("SpellDmg", 4, 1), "A", b.ownHand(5));
  b.advance(0.5);
  b.drag(spell, b.enemyGod());
  EXPECT_TRUE(b.logHas("killGod God_B") || b.clock().gameEnded);
  EXPECT_EQ(b.sentCount(sn::rpcDoSpellGodAttack), 1);
  ASSERT_FALSE(b.room().sent.empty());
  const ek::RemoteCall& call = b.room().sent.back();
  ASSERT_EQ(call.args.size(), 2u);
  EXPECT_EQ(std::get<int32_t>(call.args[0]), 5);
  EXPECT_EQ(std::get<bool>(call.args[1]), true);
}

// "Sheep" turns the target into a 1/1 with no attack or hit ability and the sheep's portrait;
// a taunt loses its class, so its side's taunt count falls and the god behind it is open.
TEST(RulesSpell, SheepTransformsAndFreesTheGod) {
  struct Case {
    const char* name;
    bool taunt;
    int shieldBefore, shieldAfter;
  };
  for (const Case c : {Case{"taunt", true, 0, 0}, Case{"shielded unit", false, 5, 1}}) {
    SCOPED_TRACE(c.name);
    Board b;
    ek::GameObject& target =
        c.taunt ? b.enemyTaunt(4, 6, 4)
                : b.put(unitLine(6, 4, "BasicDmg", "Enrage"), "B", b.enemyField(4));
    Board::cs(target).cardOnAttackAbility = "InspireAttk";
    showPart(Board::cs(target).refGrowDamageIcon, true);
    if (c.shieldBefore) {
      showPart(Board::cs(target).shieldSprite, true);
      labelText(Board::cs(target).shieldLabel) = std::to_string(c.shieldBefore);
    }
    ek::GameObject& spell = b.put(spellLine("Sheep", 0, 4, 34), "A", b.ownHand(5));
    b.advance(0.5);
    b.drag(spell, target);
    cardStats& t = Board::cs(target);
    EXPECT_EQ(Board::health(target), 1);
    EXPECT_EQ(Board::damage(target), 1);
    EXPECT_EQ(Board::shield(target), c.shieldAfter);
    EXPECT_EQ(t.cardOnAttackAbility, "Normal");
    EXPECT_EQ(t.cardOnDamageTakenAbility, "Normal");
    EXPECT_EQ(t.cardAvatar->sprite->picture, "Avatar/sheep");
    EXPECT_FALSE(partShown(t.refGrowDamageIcon));
    EXPECT_EQ(t.cardSpellAbility, c.taunt ? "BasicDmg" : "BasicDmg");
    EXPECT_EQ(b.st().noofTaunts_B, 0);
    EXPECT_EQ(b.mana("A"), 6);
    EXPECT_EQ(b.sentCount(sn::rpcDoSheepMove), 1);
    b.advance(2.5);
    EXPECT_EQ(b.ownHand(5).childCount(), 0u);
  }
}

// The friendly spells on a unit of the local battlefield: heal capped at the base health,
// add health (which also raises the base health by the health before), damage and shield.
TEST(RulesSpell, FriendlySpellsChangeTheirNumber) {
  struct Case {
    const char* cls;
    int value, health, baseHP, shieldBefore;
    int healthAfter, baseAfter, damageAfter, shieldAfter;
    std::string_view rpc;
  };
  const Case cases[] = {
      {"Healer", 5, 2, 4, 0, 4, 4, 2, 0, sn::rpcDoBasicHealMove},
      {"Healer", 1, 2, 4, 0, 3, 4, 2, 0, sn::rpcDoBasicHealMove},
      {"Healer", 3, 4, 4, 0, 4, 4, 2, 0, sn::rpcDoBasicHealMove},
      {"Healer", 1, 5, 4, 0, 5, 4, 2, 0, sn::rpcDoBasicHealMove},  // inspired above its base
      {"AddHp", 2, 3, 4, 0, 5, 7, 2, 0, sn::rpcDoAddHpMove},
      {"AddHp", 1, 1, 3, 0, 2, 4, 2, 0, sn::rpcDoAddHpMove},
      {"AddDmg", 3, 3, 3, 0, 3, 3, 5, 0, sn::rpcDoAddDmgMove},
      {"AddShield", 2, 3, 3, 0, 3, 3, 2, 2, sn::rpcDoAddShieldMove},
      {"AddShield", 2, 3, 3, 1, 3, 3, 2, 3, sn::rpcDoAddShieldMove},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.value) + " on health " +
                 std::to_string(c.health));
    Board b;
    ek::GameObject& ally = b.put(unitLine(c.health, 2), "A", b.ownField(6));
    Board::cs(ally).baseHP = c.baseHP;
    if (c.shieldBefore) {
      showPart(Board::cs(ally).shieldSprite, true);
      labelText(Board::cs(ally).shieldLabel) = std::to_string(c.shieldBefore);
    }
    ek::GameObject& spell = b.put(spellLine(c.cls, c.value, 2, 16), "A", b.ownHand(5));
    b.advance(0.5);
    b.drag(spell, ally);
    EXPECT_EQ(Board::health(ally), c.healthAfter);
    EXPECT_EQ(Board::cs(ally).baseHP, c.baseAfter);
    EXPECT_EQ(Board::damage(ally), c.damageAfter);
    EXPECT_EQ(Board::shield(ally), c.shieldAfter);
    EXPECT_EQ(b.mana("A"), 8);
    ASSERT_EQ(b.sentCount(c.rpc), 1);
    const ek::RemoteCall& call = b.room().sent.back();
    EXPECT_EQ(std::get<int32_t>(call.args.at(0)), 5);  // the spell's hand slot
    EXPECT_EQ(std::get<int32_t>(call.args.at(1)), 6);  // the ally's battlefield slot
    EXPECT_EQ(std::get<bool>(call.args.at(2)), true);
    b.advance(2.0);
    EXPECT_EQ(b.ownHand(5).childCount(), 0u)
        << "the friendly spell is gone after its stat sequence";
  }
}

// Refused casts: the card goes back to its slot with its face and touch area, and no number
// on the board changes and nothing is sent.
TEST(RulesSpell, RefusedCastReturnsWithNothingChanged) {
  enum Target { EnemyUnit, OwnUnit, OwnGod, EnemyGod, Nothing, OtherHandCard };
  struct Case {
    const char* name;
    const char* cls;
    int cost, mana;
    Target target;
    bool counted;  // judged as a cast, so counted before the kind's own test
  };
  const Case cases[] = {
      {"too little mana", "SpellDmg", 3, 2, EnemyUnit, false},
      {"damage spell on an own unit", "SpellDmg", 1, 5, OwnUnit, false},
      {"damage spell on the own god", "SpellDmg", 1, 5, OwnGod, false},
      {"sheep on the god", "Sheep", 1, 5, EnemyGod, true},
      {"heal on an enemy unit", "Healer", 1, 5, EnemyUnit, false},
      {"add shield on the enemy god", "AddShield", 1, 5, EnemyGod, false},
      {"heal on a card of the own hand", "Healer", 1, 5, OtherHandCard, true},
      {"released over nothing", "SpellDmg", 1, 5, Nothing, false},
      {"a class no spell knows", "BasicDmg", 1, 5, EnemyUnit, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board b;
    ek::GameObject& enemy = b.put(unitLine(4, 2), "B", b.enemyField(0));
    ek::GameObject& own = b.put(unitLine(3, 2), "A", b.ownField(0));
    Board::cs(own).baseHP = 5;
    ek::GameObject& other = b.put(unitLine(2, 2), "A", b.ownHand(4));
    ek::GameObject& spell = b.put(spellLine(c.cls, 2, c.cost), "A", b.ownHand(5));
    b.setMana("A", c.mana);
    b.advance(0.6);
    ek::GameObject& nowhere = b.obj("StartPoint");  // no touch area: a release over no object
    ek::GameObject* to = c.target == EnemyUnit  ? &enemy
                         : c.target == OwnUnit  ? &own
                         : c.target == OwnGod   ? &b.ownGod()
                         : c.target == EnemyGod ? &b.enemyGod()
                         : c.target == Nothing  ? &nowhere
                                                : &other;
    b.drag(spell, *to);
    b.advance(1.2);
    EXPECT_EQ(b.mana("A"), c.mana);
    EXPECT_EQ(Board::health(enemy), 4);
    EXPECT_EQ(Board::health(own), 3);
    EXPECT_EQ(Board::shield(own), 0);
    EXPECT_EQ(b.godHealthOf(b.enemyGod()), 30);
    EXPECT_EQ(b.godHealthOf(b.ownGod()), 30);
    ASSERT_EQ(b.ownHand(5).childCount(), 1u);
    ASSERT_EQ(&b.ownHand(5).child(0), &spell);
    EXPECT_EQ(spell.position, (ek::Vec2{0, 0}));
    EXPECT_TRUE(spell.child(0).activeSelf()) << "the face shows again";
    EXPECT_TRUE(spell.touch->enabled);
    EXPECT_FALSE(spell.get<SpellCardMechanics>()->isAttacking);
    EXPECT_TRUE(b.room().sent.empty());
    EXPECT_EQ(spellsUsed(b), c.counted ? 1 : 0);
  }
}

// A cost equal to the mana left is allowed and leaves "0".
TEST(RulesSpell, CostEqualToManaIsAllowed) {
  Board b;
  ek::GameObject& target = b.put(unitLine(5, 2), "B", b.enemyField(5));
  ek::GameObject& spell = b.put(spellLine("SpellDmg", 2, 3), "A", b.ownHand(5));
  b.setMana("A", 3);
  b.advance(0.5);
  b.drag(spell, target);
  EXPECT_EQ(b.obj(names::manaA).label->text, "0");
  EXPECT_EQ(Board::health(target), 3);
}

// No drag starts in the opponent's turn or for a card of the opponent's hand.
TEST(RulesSpell, NoDragOutOfTurn) {
  Board b;
  ek::GameObject& target = b.put(unitLine(5, 2), "B", b.enemyField(5));
  ek::GameObject& spell = b.put(spellLine("SpellDmg", 2, 1), "A", b.ownHand(5));
  b.st().roundNum = 2;
  b.advance(0.5);
  b.drag(spell, target);
  EXPECT_FALSE(spell.get<SpellCardMechanics>()->mDragging);
  EXPECT_EQ(Board::health(target), 5);
  EXPECT_EQ(b.mana("A"), 10);
  EXPECT_EQ(spellsUsed(b), 0);
}

// "SpellCardsUsed" counts the local player's casts only: the bot's spells, cast through the
// effect operations, never count and send nothing.
TEST(RulesSpell, SpellCardsUsedCountsLocalCastsOnly) {
  Board b;
  ek::GameObject& enemy = b.put(unitLine(9, 2), "B", b.enemyField(0));
  ek::GameObject& mine = b.put(unitLine(9, 2), "A", b.ownField(0));
  ek::GameObject& s1 = b.put(spellLine("SpellDmg", 1, 1), "A", b.ownHand(5));
  ek::GameObject& s2 = b.put(spellLine("SpellDmg", 1, 1), "A", b.ownHand(4));
  ek::GameObject& bot = b.put(spellLine("SpellDmg", 2, 2), "B", b.botHand(5));
  b.advance(0.5);
  b.drag(s1, enemy);
  EXPECT_EQ(spellsUsed(b), 1);
  b.drag(s2, enemy);
  EXPECT_EQ(spellsUsed(b), 2);
  const size_t sent = b.room().sent.size();
  b.st().roundNum = 2;
  bot.get<SpellCardMechanics>()->DoSpellDmg(mine);
  b.advance(0.2);
  EXPECT_TRUE(bot.child(0).activeSelf()) << "the opponent's spell is revealed while it plays";
  EXPECT_EQ(spellsUsed(b), 2);
  EXPECT_EQ(Board::health(mine), 7);
  EXPECT_EQ(b.mana("B"), 8) << "the bot pays from its own label";
  EXPECT_EQ(b.room().sent.size(), sent) << "the bot's spell sends no remote call";
  EXPECT_EQ(Board::health(enemy), 7);
  // Even judged like a drop, a spell of the opponent's hand is not the local player's cast.
  ek::GameObject& bot2 = b.put(spellLine("SpellDmg", 1, 1), "B", b.botHand(4));
  bot2.get<SpellCardMechanics>()->getSurface(mine);
  EXPECT_EQ(spellsUsed(b), 2);
  EXPECT_EQ(Board::health(mine), 6);
}

// The local cast sends its move with the hand slot, the target slot and the master flag.
TEST(RulesSpell, DamageSpellSendsItsMove) {
  Board b;
  ek::GameObject& target = b.put(unitLine(9, 2), "B", b.enemyField(6));
  ek::GameObject& spell = b.put(spellLine("SpellDmg", 2, 1), "A", b.ownHand(5));
  b.advance(0.5);
  b.drag(spell, target);
  ASSERT_EQ(b.sentCount(sn::rpcDoSpellDmgMove), 1);
  const ek::RemoteCall& call = b.room().sent.back();
  ASSERT_EQ(call.args.size(), 3u);
  EXPECT_EQ(std::get<int32_t>(call.args[0]), 5);
  EXPECT_EQ(std::get<int32_t>(call.args[1]), 6);
  EXPECT_EQ(std::get<bool>(call.args[2]), true);
}

// A target destroyed while the spell is under way ends the showing with a log line; nothing
// crashes, the other numbers stand and the spell card still leaves the hand.
TEST(RulesSpell, TargetDestroyedUnderWayStopsQuietly) {
  struct Case {
    const char* name;
    int health;        // 9: survives the hit; 2: dies from it
    double destroyAt;  // seconds after the cast
  };
  for (const Case c : {Case{"during the hit", 9, 0.2}, Case{"during the stat change", 9, 0.7},
                       Case{"before its death", 2, 0.5}}) {
    SCOPED_TRACE(c.name);
    Board b;
    ek::GameObject& target = b.put(unitLine(c.health, 2), "B", b.enemyField(3));
    ek::GameObject& spell = b.put(spellLine("SpellDmg", 2, 1, 19), "A", b.ownHand(5));
    b.advance(0.5);
    b.drag(spell, target);
    b.advance(c.destroyAt);
    target.destroy();
    EXPECT_NO_THROW(b.advance(4.0));
    EXPECT_EQ(b.ownHand(5).childCount(), 0u);
    EXPECT_EQ(b.enemyField(3).childCount(), 0u);
    EXPECT_EQ(b.mana("A"), 9);
    EXPECT_TRUE(b.logHas("spell")) << "the stop is logged";
  }
}

// The bot's damage spell on the local god and the replay's calls work without any check.
TEST(RulesSpell, EffectsRunWithoutChecks) {
  Board b;
  ek::GameObject& bot = b.put(spellLine("SpellDmg", 3, 5), "B", b.botHand(2));
  b.setMana("B", 2);  // the effect pays without testing: the label may go below 0
  b.advance(0.5);
  bot.get<SpellCardMechanics>()->DoSpellGodDmg(b.ownGod());
  EXPECT_EQ(b.godHealthOf(b.ownGod()), 27);
  EXPECT_EQ(b.mana("B"), -3);
  EXPECT_TRUE(b.room().sent.empty());
  b.advance(3.0);
  EXPECT_EQ(b.botHand(2).childCount(), 0u);
}

namespace {

// Stands in for the sound manager and remembers the rule sounds asked for.
struct RecordingSounds : ek::BehaviourT<RecordingSounds>, RuleSoundSeam {
  static constexpr const char* kTypeName = "RecordingSounds";
  std::vector<std::string> played;
  void playRuleSound(std::string_view op) override { played.emplace_back(op); }
};

RecordingSounds& recordSounds(Board& b) {
  ek::GameObject& sm = b.obj(names::soundManager);
  for (auto& beh : std::vector(sm.behaviours()))
    if (dynamic_cast<RuleSoundSeam*>(beh.get())) sm.removeBehaviour(*beh);
  return sm.add<RecordingSounds>();
}

}  // namespace

// The cast flight picks its glow colour, its sound and its animation effect by the spell's
// card identifier, flies the caster's icon with the spell's portrait, and puts it back hidden.
TEST(RulesSpell, CastGlowAndSoundByCardId) {
  struct Case {
    int id;
    const char* glow;  // "" = left as it was
    std::string_view sound;
    bool effect;
  };
  const Case cases[] = {
      {16, "blue", sn::sndAddShield, true},  {17, "blue", sn::sndAddShield, false},
      {18, "red", sn::sndSpellCard1, false}, {19, "red", sn::sndSpellCard3, true},
      {20, "red", sn::sndSpellCard2, true},  {21, "red", sn::sndSpellCard4, true},
      {34, "red", sn::sndCardSheep, true},   {25, "white", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("card id " + std::to_string(c.id));
    Board b;
    RecordingSounds& sounds = recordSounds(b);
    ek::GameObject& target = b.put(unitLine(9, 1), "B", b.enemyField(2));
    ek::GameObject& spell = b.put(spellLine("SpellDmg", 1, 1, c.id), "A", b.ownHand(5));
    b.advance(0.5);
    b.drag(spell, target);
    ek::GameObject* icon = b.obj(names::networkManager).childNamed(std::string(sn::ownSpellIcon));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_EQ(icon->sprite->picture, "Avatar/bolt");
    EXPECT_EQ(marks::colorName(icon->childNamed("Glow")->sprite->color), c.glow);
    EXPECT_EQ(icon->childNamed(std::string(sn::spellAnimEffect))->activeSelf(), c.effect);
    const bool heard = std::find(sounds.played.begin(), sounds.played.end(),
                                 std::string(c.sound)) != sounds.played.end();
    if (!c.sound.empty()) {
      EXPECT_TRUE(heard);
    }
    EXPECT_NE(
        std::find(sounds.played.begin(), sounds.played.end(), std::string(sn::sndCardSpellAttack)),
        sounds.played.end());
    b.advance(2.0);
    EXPECT_FALSE(icon->activeSelf()) << "the icon is back at rest and hidden";
  }
}
