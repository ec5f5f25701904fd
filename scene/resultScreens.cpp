#include "scene/resultScreens.hpp"

#include <string>

#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/SinglePlayerResultAnimator.hpp"
#include "match/WinLoseManager.hpp"
#include "match/boardBoss.hpp"
#include "match/countDown.hpp"
#include "match/matchEndControls.hpp"
#include "scene/boardScene.hpp"
#include "scene/sceneParts.hpp"

namespace emberkin {

namespace sp = sceneparts;
using namespace layout;

namespace {

// The screens lie above the board (whose highest parts are drawn near 150) and its banner.
constexpr int kScreenDepth = 200;
constexpr int kControlDepth = 230;

// A control: its picture, its text, and a touch area above everything on the board.
template <class Control>
Control& button(ek::GameObject& parent, const char* name, ek::Vec2 pos, const char* text) {
  ek::GameObject& b = sp::sprite(parent, name, pos, "button", {200, 56}, kControlDepth);
  b.touch.emplace();
  b.touch->size = {200, 56};
  b.touch->depth = kControlDepth;
  sp::label(b, "Text", {0, 0}, text, 22, kControlDepth + 1);
  return b.add<Control>();
}

MatchExitControl& exitButton(ek::GameObject& parent, const char* name, ek::Vec2 pos,
                             const char* text, MatchExitControl::Way way, NetworkManager1& nm) {
  auto& c = button<MatchExitControl>(parent, name, pos, text);
  c.way = way;
  c.networkManager = nm.gameObject().ref();
  return c;
}

ek::GameObject& screen(ek::GameObject& parent, const char* name, const char* picture) {
  ek::GameObject& s = sp::sprite(parent, name, {kCentreX, kCentreY}, picture, {kWidth, kHeight},
                                 kScreenDepth, false);
  // The screen takes every touch meant for the board underneath.
  s.touch.emplace();
  s.touch->size = {kWidth, kHeight};
  s.touch->depth = kScreenDepth;
  return s;
}

// The decoration at the board's edges that a result moves and damages.
void buildDecoration(const BoardParts& b, countDown& cd) {
  ek::GameObject& board = *b.board;
  cd.myDesign = sp::sprite(board, "MyDesign", {110, 690}, "design_own", {220, 60}, 3).ref();
  // Both at the left edge: the deck piles stand at the right one.
  cd.enemyDesign = sp::sprite(board, "EnemyDesign", {110, 30}, "design_enemy", {220, 60}, 3).ref();
  cd.enemyGodOutSidePos = sp::node(board, "EnemyDesignOut", {-300, 30}).ref();
  const ek::Vec2 at[3] = {{30, kCentreY}, {1250, kCentreY}, {kCentreX, 700}};
  ek::Ref<ek::GameObject>* designs[3] = {&cd.refDesign1, &cd.refDesign2, &cd.refDesign3};
  std::string* damaged[3] = {&cd.damageDesign1, &cd.damageDesign2, &cd.damageDesign3};
  for (int i = 0; i < 3; ++i) {
    const std::string picture = "design_" + std::to_string(i + 1);
    *designs[i] =
        sp::sprite(board, "Design" + std::to_string(i + 1), at[i], picture, {60, 200}, 2).ref();
    *damaged[i] = picture + "_damaged";
  }
  cd.refToGodShower =
      sp::sprite(board, "GodDisplay", {kCentreX, 110}, "god_display", {120, 60}, 3).ref();
  for (auto* g : {b.godA, b.god_RemoteA, b.godB, b.god_RemoteB})
    cd.godFrames.push_back(g->child(0).ref());
  for (auto* m : {b.manaA, b.manaRemoteA, b.manaB, b.manaRemoteB}) cd.godFrames.push_back(m->ref());
}

// The result of a match against a human or a human-looking bot.
ek::GameObject& buildResultScreen(ek::GameObject& group, const BoardParts& b, countDown& cd,
                                  NetworkManager1& nm) {
  ek::GameObject& s = screen(group, "WinLoseScreen", "result_screen");
  cd.WinLoseScreen = s.ref();
  cd.Win =
      sp::sprite(s, "WinTitle", {0, -190}, "title_win", {420, 120}, kScreenDepth + 5, false).ref();
  sp::label(*cd.Win, "Text", {0, 0}, "Victory", 48, kScreenDepth + 6);
  cd.Lose = sp::sprite(s, "LoseTitle", {0, -190}, "title_lose", {420, 120}, kScreenDepth + 5, false)
                .ref();
  sp::label(*cd.Lose, "Text", {0, 0}, "Defeat", 48, kScreenDepth + 6);
  cd.refToExpThisRound = sp::label(s, "ResultExpGained", {0, 10}, "", 30, kScreenDepth + 6).ref();
  ek::GameObject& frame =
      sp::sprite(s, "ResultExpFrame", {0, 70}, "exp_frame", {420, 40}, kScreenDepth + 3);
  cd.refToExpHolderSprite = frame.ref();
  ek::GameObject& bar =
      sp::sprite(frame, "ResultExpBar", {0, 0}, "exp_bar", {400, 24}, kScreenDepth + 4);
  bar.sprite->fill = 0.f;
  cd.refToExpSprite = bar.ref();
  cd.refToPlayerExp = sp::label(s, "ResultLevel", {-250, 70}, "1", 28, kScreenDepth + 6).ref();
  exitButton(s, "ToMenuButton", {0, 220}, "Menu", MatchExitControl::Way::RestartGame, nm);

  auto& wlm = s.add<WinLoseManager>();
  wlm.myHolder = b.myBanner->ref();
  wlm.myHolderPosIn = sp::node(s, "MyBannerPlace", {0, -70}).ref();
  wlm.enemyHolder = b.enemyBanner->ref();
  wlm.enemyHolderOut = sp::node(group, "EnemyBannerOut", {1500, 145}).ref();
  wlm.clock = b.clock->ref();
  wlm.countDownOut = sp::node(group, "ClockOut", {1500, kCentreY}).ref();
  wlm.rope = b.rope->ref();
  return s;
}

// The result of a plain bot match: a panel with another match or the way back.
ek::GameObject& buildSinglePlayerScreen(ek::GameObject& group, countDown& cd, NetworkManager1& nm) {
  // A veil, not a black screen: the board the match ended on stays in view behind the panel.
  ek::GameObject& s = screen(group, "SinglePlayerEndScreen", "dim");
  cd.refSingleplayerEndScreen = s.ref();
  ek::GameObject& panel =
      sp::sprite(s, "SinglePlayerPanel", {0, 0}, "result_panel", {600, 420}, kScreenDepth + 1);
  cd.refSingleplayerWin =
      sp::label(panel, "SinglePlayerWin", {0, -120}, "Victory", 48, kScreenDepth + 5, false).ref();
  cd.refSingleplayerLose =
      sp::label(panel, "SinglePlayerLose", {0, -120}, "Defeat", 48, kScreenDepth + 5, false).ref();
  // Each title brings its emblem into the panel's middle.
  sp::sprite(*cd.refSingleplayerWin, "Emblem", {0, 115}, "result_win", {150, 150},
             kScreenDepth + 4);
  sp::sprite(*cd.refSingleplayerLose, "Emblem", {0, 115}, "result_lose", {150, 150},
             kScreenDepth + 4);
  auto& again = exitButton(panel, "PlayAgainButton", {-120, 130}, "Play again",
                           MatchExitControl::Way::RestartSinglePlayer, nm);
  auto& back = exitButton(panel, "BackToMenuButton", {120, 130}, "Menu",
                          MatchExitControl::Way::RestartGame, nm);
  auto& anim = panel.add<SinglePlayerResultAnimator>();
  anim.playAgain = again.gameObject().ref();
  anim.backToMenu = back.gameObject().ref();
  return s;
}

}  // namespace

void buildMatchEnd(ek::Scene& scene, ek::GameObject& root, const BoardParts& b, countDown& cd,
                   NetworkManager1& nm, ek::GameObject& loadingScreen) {
  buildDecoration(b, cd);
  ek::GameObject& group = sp::node(root, "MatchEndScreens", {0, 0});
  ek::GameObject& result = buildResultScreen(group, b, cd, nm);
  ek::GameObject& single = buildSinglePlayerScreen(group, cd, nm);

  // The back key's question; leaving is the same way back as the result screen's.
  // A dialog is a whole screen: its picture veils the board and draws the panel in its middle,
  // and its touch area keeps the board from being played under the question.
  ek::GameObject& quit = screen(group, "QuitScreen", "dialog");
  sp::label(quit, "Text", {0, -60}, "Leave the match?", 30, kScreenDepth + 5);
  exitButton(quit, "QuitConfirm", {-120, 60}, "Leave", MatchExitControl::Way::RestartGame, nm);
  button<HideTargetControl>(quit, "QuitCancel", {120, 60}, "Stay").target = quit.ref();

  ek::GameObject& disconnect = screen(group, "DisconnectDialog", "dialog");
  sp::label(disconnect, "Text", {0, -60}, "The match was disconnected", 28, kScreenDepth + 5);
  // Who left, and what it means for the result; the match fills it in when it breaks off.
  sp::label(disconnect, "Detail", {0, -15}, "", 20, kScreenDepth + 5).label->width = 520;
  exitButton(disconnect, "DisconnectButton", {0, 60}, "Menu",
             MatchExitControl::Way::AfterDisconnect, nm);
  nm.disconnectDialog = disconnect.ref();

  auto& boss = b.board->add<boardBoss>();
  boss.quitScreen = quit.ref();
  boss.resultScreen = result.ref();
  boss.singlePlayerScreen = single.ref();
  boss.loadingScreen = loadingScreen.ref();
  if (auto* bg = b.board->childNamed("BoardBackground")) boss.backgroundShake = bg->ref();
  cd.bb = b.board->getRef<boardBoss>();
  (void)scene;
}

}  // namespace emberkin
