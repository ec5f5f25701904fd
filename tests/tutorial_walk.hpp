#pragma once
// A new player walking the tutorial match through the automation interface: each lesson's
// dialog is awaited, checked, and then done as it says (and, where a touch blocker stands, a
// touch it should stop is tried first and seen to change nothing). The same walk drives the
// game in the test process and the real program in a window, where it takes a picture of each
// dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tutorialwalk {

using json = nlohmann::json;

struct Walk {
  /// Sends one command and returns the reply.
  std::function<json(const json&)> send;
  /// Called with a name whenever a dialog worth a picture is on screen (may be empty).
  std::function<void(const std::string&)> picture;
  /// The dialogs met, in order, by the name of the step that showed them.
  std::vector<std::string> met;

  json ok(const json& c) {
    json r = send(c);
    EXPECT_TRUE(r.value("ok", false)) << c.dump() << " -> " << r.dump();
    return r;
  }
  void advance(double s) { ok({{"cmd", "advance"}, {"seconds", s}}); }
  json dump(const std::string& path) {
    json r = send({{"cmd", "dump"}, {"path", path}});
    return r.value("object", json::object());
  }
  bool shown(const std::string& path) { return dump(path).value("active", false); }
  std::string label(const std::string& path) { return dump(path).value("label", std::string()); }
  int round() { return std::stoi(label("roundHolder")); }
  std::string godHealth(const std::string& god) {
    json g = dump(god);
    return g["children"][0].value("label", std::string());
  }

  // The cards of a holder: (slot index, card name).
  std::vector<std::pair<int, std::string>> cards(const std::string& holder) {
    std::vector<std::pair<int, std::string>> out;
    json h = dump(holder);
    int i = 0;
    for (auto& slot : h["children"]) {
      if (slot.contains("children") && !slot["children"].empty())
        out.push_back({i, slot["children"][0]["name"].get<std::string>()});
      ++i;
    }
    return out;
  }
  std::string cardPath(const std::string& holder, const std::string& name) {
    for (auto& [i, n] : cards(holder))
      if (n == name) return holder + "/" + std::to_string(i) + "/" + n;
    ADD_FAILURE() << "no " << name << " in " << holder;
    return holder;
  }
  std::string unitAt(int slot) {
    json s = dump("BattlefieldA/" + std::to_string(slot));
    return "BattlefieldA/" + std::to_string(slot) + "/" +
           s["children"][0]["name"].get<std::string>();
  }
  std::string freeSlot(const std::string& holder) {
    json h = dump(holder);
    for (size_t i = 0; i < h["children"].size(); ++i)
      if (!h["children"][i].contains("children") || h["children"][i]["children"].empty())
        return holder + "/" + std::to_string(i);
    ADD_FAILURE() << holder << " is full";
    return holder;
  }

  json drag(const std::string& from, const std::string& to) {
    json r = ok({{"cmd", "drag"}, {"from", from}, {"to", to}});
    advance(2.0);  // the move's animation and its notices
    return r;
  }
  void place(const std::string& card) {
    drag(cardPath("PlayerDeckA", card), freeSlot("BattlefieldA"));
  }
  void attack(int slot, const std::string& target) {
    drag(unitAt(slot), target == "god" ? "god_RemoteA" : cardPath("Battlefield_RemoteA", target));
    advance(1.5);  // a unit's hit on a god is judged 2 s after it
  }

  /// Waits (at most `limit` seconds) until the object at `path` is shown; false if it never is.
  bool await(const std::string& path, double limit = 20) {
    for (double t = 0; t < limit; t += 0.5) {
      if (shown(path)) return true;
      advance(0.5);
    }
    return shown(path);
  }
  /// Waits for the dialog of a lesson, records it and lets its fade finish for the picture.
  void lesson(const std::string& dialog, const std::string& step) {
    ASSERT_TRUE(await(dialog)) << step << ": " << dialog << " never came";
    met.push_back(step);
    advance(1.2);
    if (picture) picture(step);
  }
  void awaitRound(int r, double limit = 60) {
    for (double t = 0; t < limit && round() != r; t += 0.5) advance(0.5);
    ASSERT_EQ(round(), r);
    advance(4.0);  // the new round's cards are dealt one a second
  }

  /// A touch the blocker named `blocker` must catch: the drag lands on (or starts on) the
  /// blocker, and the board does not change.
  void blockedDrag(const std::string& from, const std::string& to, const std::string& blocker) {
    const auto handBefore = cards("PlayerDeckA"), mineBefore = cards("BattlefieldA");
    const std::string enemyGod = godHealth("god_RemoteA");
    json r = ok({{"cmd", "drag"}, {"from", from}, {"to", to}});
    const std::string hit = r.value("hit", ""), over = r.value("over", "");
    EXPECT_TRUE(hit.ends_with("/" + blocker) || over.ends_with("/" + blocker))
        << from << " -> " << to << ": hit " << hit << ", over " << over;
    advance(3.0);
    EXPECT_EQ(cards("PlayerDeckA"), handBefore) << "through " << blocker;
    EXPECT_EQ(cards("BattlefieldA"), mineBefore) << "through " << blocker;
    EXPECT_EQ(godHealth("god_RemoteA"), enemyGod) << "through " << blocker;
  }
  void blockedTap(const std::string& path, const std::string& blocker) {
    const int before = round();
    json r = ok({{"cmd", "tap"}, {"path", path}});
    EXPECT_TRUE(r.value("hit", "").ends_with("/" + blocker)) << r.dump();
    advance(1.0);
    EXPECT_EQ(round(), before) << "the turn ended through " << blocker;
  }
  void tap(const std::string& path) {
    ok({{"cmd", "tap"}, {"path", path}});
    advance(0.5);
  }

  /// The whole tutorial, from its first dialog to its end screen.
  void play() {
    // The opening: the god, its numbers, the hand.
    lesson("tutorialDialog1", "dialog1");
    tap("tutorialDialog1/dialog1NextButton");
    ASSERT_TRUE(await("tutorialDialog2/nextButtonDialog2", 6));
    lesson("tutorialDialog2", "dialog2");
    EXPECT_TRUE(shown("godA")) << "the god was placed";
    tap("tutorialDialog2/nextButtonDialog2");
    ASSERT_TRUE(await("tutorialDialog3/dialog3NextButton", 6));
    lesson("tutorialDialog3", "dialog3");
    for (int i = 0; i < 10 && cards("PlayerDeckA").size() < 3; ++i) advance(0.5);
    ASSERT_EQ(cards("PlayerDeckA").size(), 3u) << "the opening hand";
    EXPECT_EQ(cards("PlayerDeck_RemoteA").size(), 3u) << "the bot's opening hand";
    blockedDrag(cardPath("PlayerDeckA", "Ember Whelp"), freeSlot("BattlefieldA"),
                "boxColliderOverPlayerHand");
    tap("tutorialDialog3/dialog3NextButton");
    lesson("tutorialDialog4", "dialog4");

    // The first card, the first turn change.
    place("Ember Whelp");
    lesson("tutorialDialog5", "dialog5");
    ASSERT_TRUE(await("endturnDesc", 3));
    EXPECT_FALSE(shown("boxColliderOverEndTurn"));
    blockedDrag(cardPath("PlayerDeckA", "Kindled Wolf"), freeSlot("BattlefieldA"),
                "boxColliderOverPlayerHand");
    tap("EndTurnButton");
    // The bot's turn: two sleeping units, and the turn handed back at once.
    awaitRound(3, 30);
    EXPECT_EQ(cards("Battlefield_RemoteA").size(), 2u) << "the bot's second round";
    lesson("tutorialDialog6", "dialog6");
    blockedTap("EndTurnButton", "boxColliderOverEndTurn");
    blockedDrag(unitAt(0), "god_RemoteA", "boxColliderOverGod");

    // Attacks and the units that wake at once.
    attack(0, "Ember Whelp");
    lesson("tutorialDialog7", "dialog7");
    place("Kindled Wolf");
    place("Ashfoot Scout");
    lesson("tutorialDialog8", "dialog8");
    attack(1, "Cinder Sprite");
    attack(2, "Ember Whelp");
    EXPECT_TRUE(cards("Battlefield_RemoteA").empty()) << "the enemy's cards fell";
    ASSERT_TRUE(await("endturnDesc", 3));
    EXPECT_FALSE(shown("boxColliderOverEndTurn"));
    tap("EndTurnButton");

    // The enemy's taunt.
    awaitRound(5, 30);
    ASSERT_EQ(cards("Battlefield_RemoteA").size(), 1u);
    EXPECT_EQ(cards("Battlefield_RemoteA")[0].second, "Hearth Keeper");
    lesson("tutorialDialog9", "dialog9");
    blockedDrag(cardPath("PlayerDeckA", "Blaze Imp"), freeSlot("BattlefieldA"),
                "boxColliderOverPlayerHand");
    blockedTap("EndTurnButton", "boxColliderOverEndTurn");
    attack(1, "Hearth Keeper");
    EXPECT_FALSE(shown("tutorialDialog9")) << "the first drag put the taunt lesson away";
    attack(0, "Hearth Keeper");  // the fifth attack on a card
    lesson("tutorialDialog9", "dialog9_fifth_attack");
    EXPECT_FALSE(shown("tutorialDialog9/0"));
    EXPECT_TRUE(shown("tutorialDialog9/additionKillInfo"));
    place("Blaze Imp");
    attack(3, "Hearth Keeper");  // the sixth
    lesson("additionalDialog9Info", "dialog9_sixth_attack");
    EXPECT_FALSE(shown("tutorialDialog9/1"));
    EXPECT_TRUE(cards("Battlefield_RemoteA").empty()) << "the taunt fell";

    // The attack on the god.
    place("Ashfoot Scout");
    place("Kindled Wolf");  // the sixth card placed
    lesson("attackGodDialog", "attackGodDialog");
    EXPECT_FALSE(shown("tutorialDialog9"));
    const int before = std::stoi(godHealth("god_RemoteA"));
    attack(4, "god");
    attack(5, "god");
    EXPECT_EQ(std::stoi(godHealth("god_RemoteA")), before - 3) << "a scout and a wolf";
    advance(1.0);
    EXPECT_FALSE(shown("attackGodDialog"));
    EXPECT_EQ(label("endturnDesc/Text"), "Hit end turn when you want to end this round");
    met.push_back("endTurnHint");
    if (picture) picture("endTurnHint");
    EXPECT_FALSE(shown("boxColliderOverEndTurn"));
    place("Bramble Boar");
    tap("EndTurnButton");

    // Spells: the bot's fifth unit brings the last lesson.
    awaitRound(7, 40);
    EXPECT_GE(cards("Battlefield_RemoteA").size(), 2u);
    lesson("tutorialDialog11", "dialog11");
    ASSERT_TRUE(await("boxColliderOverEnemyBattlefield", 6));
    blockedDrag(unitAt(0), cardPath("Battlefield_RemoteA", cards("Battlefield_RemoteA")[0].second),
                "boxColliderOverEnemyBattlefield");
    blockedTap("EndTurnButton", "boxColliderOverEndTurn");
    drag(cardPath("PlayerDeckA", "Ember Lance"), "god_RemoteA");
    EXPECT_FALSE(shown("tutorialDialog11/1")) << "the spell's line went with the spell";
    met.push_back("spellCast");
    if (picture) picture("spellCast");
    // Then everything at the enemy god, as the lesson says.
    for (int slot = 0; slot < 8 && !shown("TutorialEndScreen"); ++slot)
      if (dump("BattlefieldA/" + std::to_string(slot)).contains("children")) attack(slot, "god");
    if (!shown("TutorialEndScreen")) drag(cardPath("PlayerDeckA", "Spark Bolt"), "god_RemoteA");
    lesson("TutorialEndScreen", "endScreen");
  }
};

}  // namespace tutorialwalk
