#include "scene/gameScene.hpp"

#include "cards/cardStats.hpp"
#include "deckbuilding/GenerateRandomDeck.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/textFit.hpp"
#include "presentation/hoverZoom.hpp"
#include "match/EndTurnControl.hpp"
#include "net/NC.hpp"
#include "match/NetworkManager1.hpp"
#include "match/cardSpawnManager1.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "profile/PlayerExpManager.hpp"
#include "scene/boardScene.hpp"
#include "scene/cardTemplate.hpp"
#include "scene/deckBuilderScene.hpp"
#include "scene/houseAds.hpp"
#include "scene/infoScreens.hpp"
#include "scene/menuScene.hpp"
#include "scene/presentationParts.hpp"
#include "scene/resultScreens.hpp"
#include "scene/sceneParts.hpp"
#include "scene/sessionScene.hpp"
#include "scene/tutorialScene.hpp"

namespace emberkin {

namespace sp = sceneparts;
using namespace layout;

namespace {

std::string s(std::string_view v) { return std::string(v); }

// A spawner template: the deck pile a hand is dealt from, its spawner disabled until made.
ek::GameObject& spawnerTemplate(ek::Scene& scene, const char* name, ek::GameObject& cardTemplate) {
  ek::GameObject& t = sp::sprite(scene.prefabs(), name, {0, 0}, "deck_pile", {90, 126}, 4);
  auto& c = t.add<cardSpawnManager1>();
  c.enabled = false;
  c.cardReference = cardTemplate.ref();
  return t;
}

void wireClock(countDown& cd, const BoardParts& b, NetworkManager1& nm) {
  cd.timerLabel = b.timerLabel->ref();
  cd.roundHolder = b.roundHolder->ref();
  cd.ref_ManaA = b.manaA->ref();
  cd.ref_ManaB = b.manaB->ref();
  cd.ref_Mana_RemoteA = b.manaRemoteA->ref();
  cd.ref_Mana_RemoteB = b.manaRemoteB->ref();
  cd.refRope = b.rope->ref();
  cd.endTurnButton = b.endTurnButton->ref();
  cd.endTurnLabel = b.endTurnLabel->ref();
  cd.mTimerObject = b.clock->ref();
  cd.turnBanner = b.turnBanner->ref();
  for (auto* c : b.bannerCorners) cd.bannerCorners.push_back(c->ref());
  cd.bannerTopPoint = b.bannerTop->ref();
  cd.bannerCentrePoint = b.bannerCentre->ref();
  cd.nm1 = nm.gameObject().getRef<NetworkManager1>();
}

}  // namespace

void buildGameScene(ek::Scene& scene) {
  ek::GameObject& root = scene.create("UI Root");

  // The menu side, until the menus are built: the level label the match and the random deck
  // read, and the random-deck builder.
  ek::GameObject& menu = sp::node(root, "MainMenu", {0, 0});
  // The level display lies over the menu screens and under every dialog's veil.
  constexpr int kExpDepth = 120;
  ek::GameObject& exp = sp::node(menu, "ExpDisplay", {90, 40});
  ek::GameObject& level = sp::label(exp, "PlayerLevelLabel", {0, 0}, "1", 24, kExpDepth);
  ek::GameObject& nextLevel = sp::label(exp, "NextLevelExp", {0, 28}, "", 16, kExpDepth);
  ek::GameObject& expBar = sp::sprite(exp, "ExpBar", {0, 50}, "exp_bar", {160, 12}, kExpDepth - 1);
  // The two numbers say what they count.
  sp::label(exp, "LevelCaption", {-22, 2}, "Level", 16, kExpDepth).label->align = ek::Align::Right;
  sp::label(exp, "NextLevelCaption", {-22, 28}, "XP to go", 14, kExpDepth).label->align =
      ek::Align::Right;
  ek::GameObject& randomDeck = sp::node(menu, "RandomDeck", {0, 0});
  randomDeck.add<GenerateRandomDeck>().playerLevel = level.ref();

  ek::GameObject& loading = sp::sprite(root, "LoadingScreen", {kCentreX, kCentreY},
                                       "loading_screen", {kWidth, kHeight}, 250, false);
  ek::GameObject& versus = sp::node(root, "VersusScreen", {0, 0}, false);
  // The versus screen lies over the loading screen (250) it is shown with.
  for (auto [name, x] : {std::pair{"myName", 440.f}, std::pair{"enemyName", 840.f}})
    ek::fitToWidth(sp::label(versus, name, {x, 470}, "", 22, kVersusDepth + 4), 360);
  ek::GameObject& myLevel = sp::label(versus, "myLevel", {440, 500}, "", 18, kVersusDepth + 4);
  ek::GameObject& enemyLevel =
      sp::label(versus, "enemyLevel", {840, 500}, "", 18, kVersusDepth + 4);

  BoardParts b = buildBoard(scene, root);
  ek::GameObject& zoomPanel = buildZoomPanel(*b.board);
  // The large view on hover is the window's: a client without looks has no mouse to rest.
  if (scene.ctx().settings.looks)
    sp::node(*b.board, "HoverZoom", {0, 0}).add<hoverZoom>().panel = zoomPanel.ref();

  ek::GameObject& cardTmpl = buildCardTemplate(scene);
  // The line from the god to a dragged attack indicator is only seen: a client without looks
  // neither makes nor lays one.
  if (scene.ctx().settings.looks) attachAttackLine(scene);
  watchHitBadges(scene, b, cardTmpl);
  ek::GameObject& cardA = spawnerTemplate(scene, "cardA", cardTmpl);
  ek::GameObject& cardB = spawnerTemplate(scene, "cardB", cardTmpl);

  // The match manager is wired while inactive, so its creation step sees every reference.
  ek::GameObject& nmObj = sp::node(root, s(names::networkManager), {0, 0}, false);
  NetworkManager1& nm = nmObj.add<NetworkManager1>();
  nm.godA = b.godA->ref();
  nm.god_RemoteA = b.god_RemoteA->ref();
  nm.godB = b.godB->ref();
  nm.god_RemoteB = b.god_RemoteB->ref();
  nm.refplayerLevel = level.ref();
  nm.myplayerHolder = nm.myHolder = b.myBanner->ref();
  nm.enemyplayerHolder = nm.enemyHolder = b.enemyBanner->ref();
  nm.myplayerHolderPos = b.myBannerPos->ref();
  nm.enemyplayerHolderPos = b.enemyBannerPos->ref();
  nm.darkScreen = b.darkScreen->ref();
  nm.board = b.board->ref();
  nm.loadingScreen = loading.ref();
  nm.mainMenu = menu.ref();
  nm.versusScreen = versus.ref();
  nm.myLevelLabel = myLevel.ref();
  nm.enemyLevelLabel = enemyLevel.ref();
  nm.ownGodPosition = b.ownGodPosition->ref();
  nm.enemyGodPosition = b.enemyGodPosition->ref();
  nm.clock = b.clock->ref();
  nm.endTurnButton = b.endTurnButton->ref();
  nm.roundLabel = b.roundHolder->ref();
  nm.rope = b.rope->ref();
  nm.cardA = cardA.ref();
  nm.cardB = cardB.ref();
  nm.StartPoint = b.startPoint->ref();
  nm.StartPoint_Remote = b.startPointRemote->ref();
  NC& nc = nmObj.add<NC>();
  nc.godA = b.godA->ref();
  nc.godB = b.godB->ref();
  nc.player1godGlow = b.ownGodGlow->ref();
  nc.player2godGlow = b.enemyGodGlow->ref();

  // The experience display: the level the menu shows, the match sends and the bot deck reads.
  auto& pem = nmObj.add<PlayerExpManager>();
  pem.refToPlayerExp = level.ref();
  pem.refToNextLevelExp = nextLevel.ref();
  pem.refToExpSprite = expBar.ref();

  countDown& cd = b.clock->add<countDown>();
  wireClock(cd, b, nm);
  buildMatchEnd(scene, root, b, cd, nm, loading);
  buildSession(scene, root, menu, b, versus, nm);
  const bool menusToo = !scene.ctx().settings.matchOnly;
  if (menusToo) buildTutorial(scene, root, b, nm, cd, menu, loading, cardA);
  if (scene.ctx().settings.looks) hideDecorationBehindHands(scene, b);
  b.endTurnButton->add<EndTurnControl>().clock = b.clock->ref();

  buildSoundAndSettings(scene, root, menu);
  if (!menusToo) {
    nmObj.setActive(true);
    return;
  }
  buildDeckBuilderScreen(scene, menu, level);
  buildInfoScreens(scene, menu);
  buildHouseAds(scene, root, menu);
  MenuParts menus = buildMenus(scene, root, menu, level, nmObj, loading);
  nmObj.setActive(true);
  // The login screen decides what the player sees first once the store's version check (the
  // experience display's creation step, on the match manager) has run.
  menus.loginScreen->setActive(true);
}

}  // namespace emberkin
