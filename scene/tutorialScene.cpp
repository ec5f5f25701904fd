#include "scene/tutorialScene.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/boardBoss.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "scene/boardScene.hpp"
#include "scene/sceneParts.hpp"
#include "shell/TutorialManager.hpp"
#include "shell/tutorialDialogLines.hpp"
#include "shell/TutorialMatchManager.hpp"
#include "shell/TutorialScreenManager.hpp"
#include "shell/tutorialNames.hpp"

namespace emberkin {

namespace sp = sceneparts;
namespace tn = tutnames;
using namespace layout;
using R = ek::Ref<ek::GameObject>;

namespace {

std::string s(std::string_view v) { return std::string(v); }

// Drawing order: the blockers' veils lie over the cards (about 60) and the gods (50), the
// dialogs over the blockers, the end screen (200) over the dialogs, and the offer over
// everything of the board and the loading screen (250).
constexpr int kBlockerDepth = 120;
constexpr int kPointerDepth = 185;
constexpr int kDialogDepth = 190;
constexpr int kEndScreenDepth = 200;
constexpr int kOfferDepth = 260;

// Opaque: what lies under a dialog (the login dialog, the board's texts) never shows through.
constexpr ek::Color kDialogTint = ek::Color::rgb(0x3a2818);
constexpr ek::Color kHintTint = ek::Color::rgb(0x3b2a12, 0.94f);
constexpr ek::Color kGold = ek::Color::rgb(0xf2c46b);
constexpr ek::Color kVeil = ek::Color::rgb(0x000000, 0.38f);

// Where the lessons of the match stand (over the enemy's hand) and their notes (between the
// battlefields), so the cards the player moves stay in view.
constexpr ek::Vec2 kTopBand{600, 80};
constexpr float kTopWidth = 760;
constexpr ek::Vec2 kNote{600, kCentreY};
constexpr float kNoteWidth = 600;
constexpr float kNoteGap = 25;  // half the distance of two notes shown together
constexpr float kLineHeight = 26;

// A push button with its text; the control decides what a tap does.
ek::GameObject& button(ek::GameObject& parent, std::string_view name, ek::Vec2 pos,
                       const char* text, TutorialControl::Way way, int depth,
                       ek::Vec2 size = {170, 46}) {
  ek::GameObject& b = sp::sprite(parent, s(name), pos, "button", size, depth + 2);
  b.touch.emplace();
  b.touch->size = size;
  b.touch->depth = depth + 2;
  // Dark letters on the light button, as every other button of the game.
  sp::label(b, "Text", {0, 0}, text, 20, depth + 3).label->color = ek::Color::rgb(0x2a1d12);
  b.add<TutorialControl>().way = way;
  return b;
}

// How many rows a wrapped text takes: DejaVu Sans runs about half its size a character.
int rowsOf(std::string_view text, int fontSize, float width) {
  const float perRow = width / (static_cast<float>(fontSize) * 0.54f);
  return std::max(1, static_cast<int>(std::ceil(static_cast<float>(text.size()) / perRow)));
}

// A dialog: a panel whose children are its lines of text, in order (the script hides some of
// them by index), and nothing that catches touches but its button (which `extraHeight` leaves
// room for under the text).
ek::GameObject& dialog(ek::GameObject& parent, std::string_view name, ek::Vec2 pos, float width,
                       std::initializer_list<const char*> lines, float extraHeight = 0) {
  constexpr int kFont = 19;
  const float wrap = width - 40;
  int rows = 0;
  for (const char* line : lines) rows += rowsOf(line, kFont, wrap);
  const float textHeight = kLineHeight * static_cast<float>(rows);
  const float height = textHeight + 28 + extraHeight;
  ek::GameObject& d =
      sp::sprite(parent, s(name), pos, "panel", {width, height}, kDialogDepth, false);
  d.sprite->color = kDialogTint;
  float top = -height / 2 + 14;
  int i = 0;
  // A dialog of several lines and no button keeps to the lines the lesson leaves shown.
  auto* fit = lines.size() > 1 && extraHeight == 0 ? &d.add<tutorialDialogLines>() : nullptr;
  for (const char* line : lines) {
    const float h = kLineHeight * static_cast<float>(rowsOf(line, kFont, wrap));
    ek::GameObject& l =
        sp::label(d, "Line" + std::to_string(i++), {0, top + h / 2}, line, kFont, kDialogDepth + 1);
    l.label->width = wrap;
    top += h;
    if (fit) {
      fit->lines.push_back(l.ref());
      fit->heights.push_back(h);
    }
  }
  return d;
}

// A note's place inside `dialog`, so that it stands between the battlefields.
ek::Vec2 noteIn(const ek::GameObject& dialog) {
  return {kNote.x - dialog.position.x, kNote.y - dialog.position.y};
}

// A short hint on a small panel, with its text as the one child.
// `rows` leaves room for a longer text the script writes later (0: as many as `text` needs).
ek::GameObject& hint(ek::GameObject& parent, std::string_view name, ek::Vec2 pos, float width,
                     const char* text, int rows = 0) {
  if (rows == 0) rows = rowsOf(text, 17, width - 24);
  const float height = std::max(44.f, 20.f * static_cast<float>(rows) + 12);
  ek::GameObject& h =
      sp::sprite(parent, s(name), pos, "panel", {width, height}, kDialogDepth, false);
  h.sprite->color = kHintTint;
  ek::GameObject& l = sp::label(h, "Text", {0, 0}, text, 17, kDialogDepth + 1);
  l.label->width = width - 24;
  l.label->color = kGold;
  return h;
}

// A touch blocker: a faint veil over an area of the board that takes every touch on it.
ek::GameObject& blocker(ek::GameObject& parent, std::string_view name, ek::Vec2 pos,
                        ek::Vec2 size) {
  ek::GameObject& b = sp::sprite(parent, s(name), pos, "white", size, kBlockerDepth, false);
  b.sprite->color = kVeil;
  b.touch.emplace();
  b.touch->size = size;
  b.touch->depth = kBlockerDepth;
  return b;
}

// A pointer: an arrow pointing up at what lies above it, or turned by `degrees`.
ek::GameObject& pointer(ek::GameObject& parent, std::string_view name, ek::Vec2 pos,
                        float degrees) {
  ek::GameObject& p =
      sp::sprite(parent, s(name), pos, "mark_arrow", {40, 40}, kPointerDepth, false);
  p.sprite->color = kGold;
  p.rotation = degrees;
  return p;
}

float slotX(int i) { return kCentreX + kSlotPitch * (static_cast<float>(i) - 2.5f); }

// --- the offer screen

ek::GameObject& buildOffer(ek::GameObject& root, TutorialScreenManager*& managerOut) {
  ek::GameObject& screen = sp::sprite(root, s(tn::tutorialScreen), {kCentreX, kCentreY}, "dim",
                                      {kWidth, kHeight}, kOfferDepth, false);
  screen.touch.emplace();  // nothing under the offer answers while it is up
  screen.touch->size = {kWidth, kHeight};
  screen.touch->depth = kOfferDepth;
  ek::GameObject& panel =
      sp::sprite(screen, "OfferPanel", {0, 0}, "panel", {700, 380}, kOfferDepth + 1);
  panel.sprite->color = kDialogTint;
  sp::label(panel, "Title", {0, -140}, "Welcome to Emberkin", 34, kOfferDepth + 3).label->color =
      kGold;
  ek::GameObject& text = sp::label(panel, "Text", {0, -60},
                                   "New here? A short guided match shows you how to place cards, "
                                   "attack the enemy and cast spells.",
                                   21, kOfferDepth + 3);
  text.label->width = 600;
  sp::label(panel, "Question", {0, 10}, "Play the tutorial now?", 22, kOfferDepth + 3);
  ek::GameObject& start = button(panel, tn::startButton, {-130, 110}, "Start tutorial",
                                 TutorialControl::Way::Start, kOfferDepth + 2, {220, 56});
  ek::GameObject& skip = button(panel, tn::skipButton, {130, 110}, "Skip",
                                TutorialControl::Way::Skip, kOfferDepth + 2, {220, 56});

  // The extras: the two gods that will meet, either side of the panel.
  ek::GameObject& extras = sp::node(screen, s(tn::tutorialScreenExtras), {0, 0});
  sp::sprite(extras, "OwnGod", {-460, 0}, "god1", {150, 150}, kOfferDepth + 1);
  sp::sprite(extras, "EnemyGod", {460, 0}, "god2", {150, 150}, kOfferDepth + 1);

  auto& m = screen.add<TutorialScreenManager>();
  m.skipT = skip.ref();
  m.startT = start.ref();
  managerOut = &m;
  return screen;
}

// --- the script's objects

struct Script {
  TutorialManager* tm = nullptr;
  std::vector<ek::GameObject*> boardBlockers;  // the six a play mode hides
};

// A sample card with its three numbers, each with a note beside it; all of it belongs to the
// dialog that explains it (and goes with it), though placed on the board's own coordinates.
void buildSampleCard(ek::GameObject& dialog, TutorialManager& tm) {
  ek::GameObject& group = sp::node(dialog, "SampleCard", {-dialog.position.x, -dialog.position.y});
  const ek::Vec2 at{330, 300};
  ek::GameObject& card =
      sp::sprite(group, "cardDemo", at, "card_frame_unit", {130, 182}, kDialogDepth, false);
  sp::sprite(card, "Portrait", {0, -14}, "Avatar/wolf", {96, 84}, kDialogDepth + 1);
  sp::label(card, "Name", {0, 46}, "Kindled Wolf", 14, kDialogDepth + 2);
  ek::GameObject& mana =
      sp::sprite(card, "Mana", {-52, -78}, "badge_mana", {36, 36}, kDialogDepth + 2);
  sp::label(mana, "Value", {0, 0}, "2", 18, kDialogDepth + 3);
  ek::GameObject& dmg =
      sp::sprite(card, "Damage", {-52, 78}, "badge_damage", {36, 36}, kDialogDepth + 2);
  sp::label(dmg, "Value", {0, 0}, "2", 18, kDialogDepth + 3);
  ek::GameObject& hp =
      sp::sprite(card, "Health", {52, 78}, "badge_health", {36, 36}, kDialogDepth + 2);
  sp::label(hp, "Value", {0, 0}, "2", 18, kDialogDepth + 3);
  tm.cardDemo = card.ref();
  tm.manaDesc = hint(group, "manaDesc", {at.x - 165, at.y - 78}, 180, "Mana: its cost").ref();
  tm.damageDesc = hint(group, "damageDesc", {at.x - 165, at.y + 78}, 180, "Damage it deals").ref();
  tm.healthDesc = hint(group, "healthDesc", {at.x + 165, at.y + 78}, 180, "Its health").ref();
}

Script buildScript(ek::GameObject& root, NetworkManager1& nm) {
  Script out;
  ek::GameObject& group = sp::node(root, s(tn::tutorialRoot), {0, 0});
  auto& tm = group.add<TutorialManager>();
  tm.enabled = false;  // the tutorial match's start switches it on
  tm.nm = nm.gameObject().getRef<NetworkManager1>();
  out.tm = &tm;
  using W = TutorialControl::Way;

  // Opening: the god, its numbers, the hand.
  ek::GameObject& d1 = dialog(group, tn::tutorialDialog1, {kCentreX, kCentreY}, 640,
                              {"Welcome to your first match!",
                               "You and the enemy each lead a god. Bring the enemy god's health "
                               "down to 0 and you win.",
                               "Tap Next to call your god."},
                              50);
  button(d1, tn::dialog1NextButton, {0, d1.sprite->size.y / 2 - 36}, "Next", W::Dialog1Next,
         kDialogDepth);
  tm.tutorialDialog1 = d1.ref();

  ek::GameObject& d2 = dialog(group, tn::tutorialDialog2, {kCentreX, kCentreY}, 640,
                              {"This is your god, bottom left; the enemy's stands top right.",
                               "The number under a god is its health (30). The crystals by the "
                               "hands hold each side's mana, which pays for cards."},
                              50);
  ek::GameObject& next2 = button(d2, tn::nextButtonDialog2, {0, d2.sprite->size.y / 2 - 36}, "Next",
                                 W::Dialog2Next, kDialogDepth);
  next2.setActive(false);
  tm.tutorialDialog2 = d2.ref();
  tm.nextButtonDialog2 = next2.ref();

  ek::GameObject& d3 = dialog(group, tn::tutorialDialog3, {820, 300}, 520,
                              {"Your hand is dealt. Every card shows its cost, its damage and "
                               "its health, like this one.",
                               "Mana refills every second turn: 1 (2 for the player who goes second), then "
                               "3, 7 and 10."},
                              50);
  ek::GameObject& next3 = button(d3, tn::dialog3NextButton, {0, d3.sprite->size.y / 2 - 36}, "Next",
                                 W::Dialog3Next, kDialogDepth);
  next3.setActive(false);
  tm.tutorialDialog3 = d3.ref();
  tm.dialog3NextButton = next3.ref();
  buildSampleCard(d3, tm);

  // The first placement and the first turn change. The lessons of the match stand over the
  // enemy's hand, which the player never touches; their notes stand between the battlefields.
  tm.tutorialDialog4 =
      dialog(group, tn::tutorialDialog4, kTopBand, kTopWidth,
             {"Drag the Ember Whelp from your hand onto a free slot of your battlefield."})
          .ref();
  tm.additionaltip = hint(group, "additionaltip", kNote, kNoteWidth,
                          "It costs 1 mana (the blue number), and you have 1 this turn.")
                         .ref();
  tm.tutorialDialog5 = dialog(group, tn::tutorialDialog5, kTopBand, kTopWidth,
                              {"Well done! A card sleeps in the turn it is placed.",
                               "Tap End Turn to hand the turn to the enemy."})
                           .ref();
  tm.endturnDesc =
      hint(group, tn::endturnDesc, {1180, 432}, 196, "Tap End Turn when you are done", 3).ref();
  ek::GameObject& d6 = dialog(group, tn::tutorialDialog6, kTopBand, kTopWidth,
                              {"Your turn again, and your whelp is awake.",
                               "Drag it onto the enemy's Ember Whelp to attack it."});
  tm.tutorialDialog6 = d6.ref();
  tm.additionalInfoDialog6 =
      hint(d6, "additionalInfoDialog6", noteIn(d6), kNoteWidth,
           "The card you attack loses as much health as your card deals damage.")
          .ref();

  // Units that wake at once.
  tm.tutorialDialog7 = dialog(group, tn::tutorialDialog7, kTopBand, kTopWidth,
                              {"Cards marked Awake may attack in the turn they are placed.",
                               "Place the Kindled Wolf and the Ashfoot Scout."})
                           .ref();
  // The eighth lesson is all in its note, so that the note's end is the lesson's end.
  ek::GameObject& d8 = sp::node(group, s(tn::tutorialDialog8), kTopBand, false);
  tm.tutorialDialog8 = d8.ref();
  tm.additionalInfoDialog8 =
      dialog(d8, "additionalInfoDialog8", {0, 0}, kTopWidth,
             {"Now attack: your wolf onto the Cinder Sprite, your scout onto the Ember Whelp."})
          .ref();
  tm.additionalInfoDialog8->setActive(true);

  // The enemy's taunt; its three lines go one by one as the attacks land.
  ek::GameObject& d9 =
      dialog(group, tn::tutorialDialog9, kTopBand, kTopWidth,
             {"The enemy placed a Taunt card: while it stands, your units must attack it first.",
              "Attack the Hearth Keeper with your units, and place the Blaze Imp: it is Awake.",
              "Then fill your battlefield with more cards."});
  tm.tutorialDialog9 = d9.ref();
  // The two notes of this lesson can show together (after the attacks on the taunt): one
  // above the other, never on top of each other.
  tm.additionKillInfo = hint(d9, "additionKillInfo", noteIn(d9) - ek::Vec2{0, kNoteGap},
                             kNoteWidth, "A card whose health reaches 0 is destroyed.")
                            .ref();
  tm.additionalDialog9Info = hint(group, "additionalDialog9Info", kNote + ek::Vec2{0, kNoteGap},
                                  kNoteWidth, "Place the Ashfoot Scout and the Kindled Wolf.")
                                 .ref();
  tm.attackGodDialog =
      dialog(group, tn::attackGodDialog, kTopBand, kTopWidth,
             {"No taunt stands in the way: drag your Awake units onto the enemy god."})
          .ref();

  // Spells; the note goes with the line about the spell.
  ek::GameObject& d11 =
      dialog(group, tn::tutorialDialog11, kTopBand, kTopWidth,
             {"Finish the enemy god this turn: attack it with all your units and spells.",
              "Drag the Ember Lance onto the enemy god: spells strike even past taunts."});
  tm.tutorialDialog11 = d11.ref();
  ek::GameObject& spellLine = d11.child(1);
  // Its note hangs from the spell's line and must stay between the battlefields: the lines
  // keep their places.
  if (auto* fit = d11.get<tutorialDialogLines>()) d11.removeBehaviour(*fit);
  tm.additionalInd =
      hint(spellLine, "additionalInd", {0, kNote.y - kTopBand.y - spellLine.position.y}, kNoteWidth,
           "Let go of the spell over the enemy god.")
          .ref();
  tm.tutorialDialog12 = dialog(group, tn::tutorialDialog12, kTopBand, kTopWidth,
                               {"Cards that grow when they attack get stronger every turn."})
                            .ref();
  tm.tutorialDialog13 = dialog(group, tn::tutorialDialog13, kTopBand, kTopWidth,
                               {"You know it all now: play on and defeat the enemy god!"})
                            .ref();
  tm.dialogPlayOnYourOwn =
      dialog(group, "dialogPlayOnYourOwn", kTopBand, kTopWidth, {"Play the match on your own."})
          .ref();
  tm.additionalInfoDialog7 = hint(group, "additionalInfoDialog7", kNote, kNoteWidth, "").ref();
  tm.additionalInfo2Dialog8 = hint(group, "additionalInfo2Dialog8", kNote, kNoteWidth, "").ref();

  // Pointers at the gods' health and the mana, which go with the dialog about them, and the
  // glow round the own god, which goes with the dialog about the hand.
  ek::GameObject& onBoard2 = sp::node(d2, "Pointers", {-d2.position.x, -d2.position.y});
  tm.statPointer1 = pointer(onBoard2, "statPointer1", {100, 598}, 0).ref();
  // Under the end-turn control, clear of its label.
  tm.statPointer2 = pointer(onBoard2, "statPointer2", {1185, 414}, 0).ref();
  tm.statPointer3 = pointer(onBoard2, "statPointer3", {1000, 690}, 0).ref();
  tm.statPointer4 = pointer(onBoard2, "statPointer4", {1000, 126}, 0).ref();
  ek::GameObject& onBoard3 = sp::node(d3, "Glow", {-d3.position.x, -d3.position.y});
  ek::GameObject& glow =
      sp::sprite(onBoard3, "godGlow", {100, 470}, "god_glow", {200, 200}, 42, false);
  glow.sprite->color = kGold;
  tm.godGlow = glow.ref();

  // The touch blockers, over the areas the script closes for a while.
  const float handWidth = kSlotPitch * 6 + 10, cardH = kCardSize.y + 10;
  ek::GameObject& hand =
      blocker(group, tn::boxColliderOverPlayerHand, {kCentreX, kOwnHandY}, {handWidth, cardH});
  ek::GameObject& endTurn = blocker(group, tn::boxColliderOverEndTurn, {1185, kCentreY}, {140, 66});
  ek::GameObject& deck = blocker(group, tn::boxColliderOverDeck, {1205, kOwnHandY}, {100, 136});
  ek::GameObject& god = blocker(group, tn::boxColliderOverGod, {1180, 250}, {180, 180});
  ek::GameObject& two = blocker(group, tn::boxColliderOverTwoCards,
                                {(slotX(0) + slotX(1)) / 2, kOwnHandY}, {kSlotPitch * 2, cardH});
  ek::GameObject& one =
      blocker(group, tn::boxColliderOverOneCard, {slotX(0), kOwnHandY}, {kSlotPitch, cardH});
  ek::GameObject& enemyField = blocker(group, tn::boxColliderOverEnemyBattlefield,
                                       {kCentreX, kEnemyFieldY}, {kSlotPitch * 8 + 10, cardH});
  tm.boxColliderOverPlayerHand = hand.ref();
  tm.boxColliderOverEndTurn = endTurn.ref();
  tm.boxColliderOverDeck = deck.ref();
  tm.boxColliderOverGod = god.ref();
  tm.boxColliderOverTwoCards = two.ref();
  tm.boxColliderOverOneCard = one.ref();
  tm.boxColliderOverEnemyBattlefield = enemyField.ref();
  out.boardBlockers = {&hand, &endTurn, &deck, &god, &two, &one};
  return out;
}

// The end of the tutorial: its own screen instead of a result, and the way on to the login.
void buildEndScreen(ek::GameObject& root, countDown& cd) {
  ek::GameObject& screen = sp::sprite(root, "TutorialEndScreen", {kCentreX, kCentreY}, "dim",
                                      {kWidth, kHeight}, kEndScreenDepth, false);
  screen.touch.emplace();
  screen.touch->size = {kWidth, kHeight};
  screen.touch->depth = kEndScreenDepth;
  ek::GameObject& panel =
      sp::sprite(screen, "TutorialEndPanel", {0, 0}, "panel", {640, 340}, kEndScreenDepth + 1);
  panel.sprite->color = kDialogTint;
  sp::label(panel, "Text", {0, -100}, "Tutorial complete", 40, kEndScreenDepth + 5).label->color =
      kGold;
  ek::GameObject& text = sp::label(panel, "Detail", {0, -20},
                                   "You have won your first match. Build your own deck and take "
                                   "on the bot or other players.",
                                   21, kEndScreenDepth + 5);
  text.label->width = 560;
  button(panel, tn::endTutorialButton, {0, 100}, "Continue", TutorialControl::Way::EndTutorial,
         kEndScreenDepth + 5, {220, 56});
  cd.tutorialScreenEnd = screen.ref();
}

}  // namespace

void buildTutorial(ek::Scene& scene, ek::GameObject& root, const BoardParts& board,
                   NetworkManager1& nm, countDown& cd, ek::GameObject& menu,
                   ek::GameObject& loading, ek::GameObject& spawnerTemplate) {
  Script script = buildScript(root, nm);
  buildEndScreen(root, cd);
  TutorialScreenManager* offerManager = nullptr;
  ek::GameObject& offer = buildOffer(root, offerManager);
  // The login screen's backdrop, which a skip brings up behind the login dialog.
  ek::GameObject& backdrop = sp::sprite(root, s(tn::loginScreenBackDrop), {kCentreX, kCentreY},
                                        "dim", {kWidth, kHeight}, 2, false);
  offerManager->loginScreenBackDrop = backdrop.ref();

  auto& tmm = nm.gameObject().add<TutorialMatchManager>();
  tmm.tutorialScreen = offer.ref();
  if (auto* extras = offer.childNamed(s(tn::tutorialScreenExtras)))
    tmm.tutorialScreenExtras = extras->ref();
  tmm.tutorialCardSpawner = spawnerTemplate.ref();
  tmm.tm = script.tm->gameObject().getRef<TutorialManager>();
  tmm.loadingScreen = loading.ref();
  tmm.refMainMenu = menu.ref();
  tmm.refBoard = board.board->ref();
  tmm.clock_ = board.clock->ref();
  tmm.endturnButton = board.endTurnButton->ref();
  tmm.myplayerHolder = board.myBanner->ref();
  tmm.enemyplayerHolder = board.enemyBanner->ref();
  auto holder = [&](std::string_view name) -> R {
    ek::GameObject* h = board.board->childNamed(s(name));
    return h ? h->ref() : R{};
  };
  tmm.player1_refBattlefield = holder(names::battlefieldA);
  tmm.player1_refBattlefieldRemote = holder(names::battlefieldRemoteA);
  tmm.refHandDeck_Player1 = holder(names::handA);
  tmm.redHandDeckRemote_Player1 = holder(names::handRemoteA);

  if (auto* boss = board.board->get<boardBoss>())
    for (auto* b : script.boardBlockers) boss->tutorialBlockers.push_back(b->ref());
  (void)scene;
}

}  // namespace emberkin
