#include "scene/boardScene.hpp"

#include "bot/AIManager.hpp"
#include "engine/scene.hpp"
#include "match/godActionManager.hpp"
#include "match/matchNames.hpp"
#include "presentation/Deck_Arranger.hpp"
#include "presentation/DragDropSurface_A.hpp"
#include "scene/sceneParts.hpp"

namespace emberkin {

namespace sp = sceneparts;
using namespace layout;

namespace {

std::string s(std::string_view v) { return std::string(v); }

// A row of slots centred on the holder; slot i sits at pitch * (i - (n - 1) / 2).
ek::GameObject& holder(ek::GameObject& parent, std::string_view name, std::string_view holderTag,
                       float y, int slots, std::string_view slotTag, const char* slotPicture) {
  ek::GameObject& h = sp::node(parent, s(name), {kCentreX, y}, false);
  h.tag = s(holderTag);
  for (int i = 0; i < slots; ++i) {
    const float x = kSlotPitch * (static_cast<float>(i) - static_cast<float>(slots - 1) / 2.f);
    ek::GameObject& slot =
        sp::sprite(h, "Slot" + std::to_string(i), {x, 0}, slotPicture, kCardSize, 5);
    slot.tag = s(slotTag);
    // Drags find free slots by their touch areas; cards on top of them win (higher depth).
    slot.touch.emplace();
    slot.touch->size = kCardSize;
    slot.touch->depth = 5;
    // A battlefield slot's touch area follows its occupancy, so only a free slot is found.
    if (slotTag == names::tagOwnBattlefieldSlot || slotTag == names::tagEnemyBattlefieldSlot)
      slot.add<DragDropSurface_A>();
  }
  return h;
}

ek::GameObject& hand(ek::GameObject& parent, std::string_view name, std::string_view holderTag,
                     float y, std::string_view slotTag) {
  ek::GameObject& h = holder(parent, name, holderTag, y, names::handSlots, slotTag, "slot_hand");
  h.add<Deck_Arranger>();
  return h;
}

// A god: its picture, its health label as child 0 and its hit badge as child 1.
ek::GameObject& god(ek::GameObject& parent, std::string_view name, std::string_view tag,
                    ek::Vec2 versusPos) {
  ek::GameObject& g = sp::sprite(parent, s(name), versusPos, "god1", {140, 140}, 70, false);
  g.tag = s(tag);
  g.scale = {1.25f, 1.25f};
  g.touch.emplace();
  g.touch->size = {140, 140};
  g.touch->depth = 50;
  sp::label(g, "Health", {0, 58}, s(names::godStartHealth), 24, 72, false);  // child 0
  ek::GameObject& hit =
      sp::sprite(g, "HitBadge", {0, 0}, "badge_hit", {50, 50}, 74, false);  // child 1
  sp::label(hit, "HitLabel", {0, 0}, "", 20, 75);
  g.add<godActionManager>();
  return g;
}

// A mana object: the label holding the side's mana, over its crystal picture.
ek::GameObject& mana(ek::GameObject& parent, std::string_view name, ek::Vec2 pos) {
  ek::GameObject& m = sp::label(parent, s(name), pos, "0", 28, 31, false);
  sp::sprite(m, "ManaCrystal", {0, 0}, "mana_crystal", {56, 56}, 30);
  return m;
}

}  // namespace

BoardParts buildBoard(ek::Scene& scene, ek::GameObject& parent) {
  BoardParts p;
  ek::GameObject& board = sp::node(parent, "Board", {0, 0}, false);
  p.board = &board;
  sp::sprite(board, "BoardBackground", {kCentreX, kCentreY}, "board_background", {kWidth, kHeight},
             0);
  sp::sprite(board, "CentreLine", {kCentreX, kCentreY}, "board_centre_line", {kWidth, 4}, 1);

  // Holders of both roles share the screen rows; only one role's are activated for a match.
  holder(board, names::battlefieldRemoteA, "", kEnemyFieldY, names::battlefieldSlots,
         names::tagEnemyBattlefieldSlot, "slot_battlefield");
  holder(board, names::battlefieldA, "", kOwnFieldY, names::battlefieldSlots,
         names::tagOwnBattlefieldSlot, "slot_battlefield");
  holder(board, names::battlefieldRemoteB, "", kEnemyFieldY, names::battlefieldSlots,
         names::tagEnemyBattlefieldSlot, "slot_battlefield");
  holder(board, names::battlefieldB, "", kOwnFieldY, names::battlefieldSlots,
         names::tagOwnBattlefieldSlot, "slot_battlefield");
  hand(board, names::handRemoteA, names::deckARemote, kEnemyHandY, names::tagEnemyHandSlot);
  hand(board, names::handA, names::deckA, kOwnHandY, names::tagOwnHandSlot);
  hand(board, names::handRemoteB, names::deckBRemote, kEnemyHandY, names::tagEnemyHandSlot);
  hand(board, names::handB, names::deckB, kOwnHandY, names::tagOwnHandSlot);

  // The gods stand left and right of the centre line; before placement they face each other
  // on the versus screen.
  p.ownGodPosition = &sp::node(board, "OwnGodPosition", {100, 470});
  p.enemyGodPosition = &sp::node(board, "EnemyGodPosition", {1180, 250});
  p.ownGodGlow =
      &sp::sprite(*p.ownGodPosition, "OwnGodGlow", {0, 0}, "god_glow", {180, 180}, 43, false);
  p.enemyGodGlow =
      &sp::sprite(*p.enemyGodPosition, "EnemyGodGlow", {0, 0}, "god_glow", {180, 180}, 43, false);
  p.godA = &god(board, "godA", names::tagGodA, {440, kCentreY});
  p.god_RemoteA = &god(board, "god_RemoteA", names::tagGodB, {840, kCentreY});
  p.god_RemoteA->add<AIManager>();  // the bot plays side B; a human match removes it
  p.godB = &god(board, "godB", names::tagGodB, {440, kCentreY});
  p.god_RemoteB = &god(board, "god_RemoteB", names::tagGodA, {840, kCentreY});

  // Mana next to the hands.
  p.manaA = &mana(board, names::manaA, {1000, kOwnHandY});
  p.manaRemoteA = &mana(board, names::manaRemoteA, {1000, kEnemyHandY});
  p.manaB = &mana(board, names::manaB, {1000, kOwnHandY});
  p.manaRemoteB = &mana(board, names::manaRemoteB, {1000, kEnemyHandY});

  // The round number sits on a plate with its caption beside it, so it does not read as a
  // stray number; both are the board's, the label alone is the round holder.
  sp::sprite(board, "RoundPlate", {200, kCentreY}, "round_plate", {64, 34}, 29);
  sp::label(board, "RoundCaption", {200, kCentreY - 28}, "Round", 14, 30).label->color =
      ek::Color::rgb(0xe8c06a);
  p.roundHolder = &sp::label(board, s(names::roundHolder), {200, kCentreY}, "1", 22, 30, false);
  p.clock = &sp::sprite(board, s(names::clock), {1070, kCentreY}, "timer_own", {70, 70}, 30, false);
  p.timerLabel = &sp::label(*p.clock, "TimerLabel", {0, 0}, "35", 24, 31);
  p.endTurnButton =
      &sp::sprite(board, "EndTurnButton", {1185, kCentreY}, "endturn_own", {130, 56}, 30, false);
  p.endTurnButton->touch.emplace();
  p.endTurnButton->touch->size = {130, 56};
  p.endTurnButton->touch->depth = 30;
  p.endTurnLabel =
      &sp::label(*p.endTurnButton, "EndTurnLabel", {0, 0}, s(names::endTurnText), 18, 31);
  p.rope = &sp::sprite(board, "Rope", {kCentreX, kCentreY}, "rope_red", {700, 8}, 20, false);

  p.bannerCentre = &sp::node(board, "TurnBannerCentre", {kCentreX, kCentreY});
  p.bannerTop = &sp::node(board, "TurnBannerTop", {kCentreX, -80});
  p.turnBanner =
      &sp::sprite(board, "TurnBanner", {kCentreX, kCentreY}, "turn_banner", {420, 110}, 150, false);
  sp::label(*p.turnBanner, "BannerText", {0, 0}, "Your Turn", 36, 152);
  const ek::Vec2 corners[4] = {{-200, -45}, {200, -45}, {200, 45}, {-200, 45}};
  for (int i = 0; i < 4; ++i)
    p.bannerCorners.push_back(&sp::sprite(*p.turnBanner, "Corner" + std::to_string(i), corners[i],
                                          "banner_corner", {40, 40}, 151));

  p.myBannerPos = &sp::node(board, "MyPlayerBannerPos", {110, 575});
  p.enemyBannerPos = &sp::node(board, "EnemyPlayerBannerPos", {1170, 145});
  // The banners are on, off the screen: a human match slides them in with the gods; a plain
  // bot match and the tutorial hide them.
  p.myBanner =
      &sp::sprite(board, "MyPlayerBanner", {-150, 575}, "player_banner", {200, 44}, 45);
  p.enemyBanner =
      &sp::sprite(board, "EnemyPlayerBanner", {1430, 145}, "player_banner", {200, 44}, 45);
  p.myBanner->sprite->enabled = p.enemyBanner->sprite->enabled = false;

  p.startPoint = &sp::sprite(board, "StartPoint", {1205, kOwnHandY}, "deck_pile", {90, 126}, 4);
  p.startPointRemote =
      &sp::sprite(board, "StartPoint_Remote", {1205, kEnemyHandY}, "deck_pile", {90, 126}, 4);

  p.darkScreen = &sp::sprite(board, "DarkScreen", {kCentreX, kCentreY}, "dark_screen",
                             {kWidth, kHeight}, 40, false);
  p.darkScreen->sprite->color = ek::Color{0, 0, 0, 0.8f};
  (void)scene;
  return p;
}

}  // namespace emberkin
