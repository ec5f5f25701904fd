/*
 * Builds the menu layer: the title and top bar, the play menu, the player and statistics panels,
 * the dialogs, the login and the loading screen's text. Controllers are created first so that
 * button actions can call them, then the controls; at the end the controllers receive references
 * to the controls and to objects found by name. Anchors come in pairs, an In and an Out position,
 * which the controllers are given too. The menu is inactive throughout the build, and its earlier
 * state is restored after the wiring. The login holder is returned inactive for the caller to
 * activate.
 */
#include "scene/menuScene.hpp"

#include <functional>
#include <string>

#include "deckbuilding/ClickAction.hpp"
#include "deckbuilding/DeckBuilder.hpp"
#include "deckbuilding/FlushDecks.hpp"
#include "deckbuilding/GenerateCard.hpp"
#include "deckbuilding/GenerateRandomDeck.hpp"
#include "deckbuilding/checkIfICanPlay.hpp"
#include "deckbuilding/deckBuilderScreen.hpp"
#include "deckbuilding/playPanelDeck.hpp"
#include "engine/scene.hpp"
#include "engine/textFit.hpp"
#include "profile/PlayerExpManager.hpp"
#include "profile/PlayerStats.hpp"
#include "profile/StatsManager.hpp"
#include "profile/WebClient.hpp"
#include "profile/prefsKeys.hpp"
#include "scene/sceneParts.hpp"
#include "shell/LoginScript.hpp"
#include "shell/MainMenuManager.hpp"
#include "shell/PlayModeManager.hpp"
#include "shell/SignInDialog.hpp"
#include "shell/TextField.hpp"
#include "shell/doPostReload.hpp"
#include "shell/loadingAnimators.hpp"
#include "shell/menuScreens.hpp"
#include "shell/optionsScreen.hpp"
#include "shell/screenShapeLayout.hpp"

namespace emberkin {

namespace sp = sceneparts;

namespace {

// Drawing depths. The title lies under the menu screens (the deck builder, the leaderboard and
// the information pages draw from 10 up); the dialogs lie over everything but the ads.
constexpr int kTitleBack = 2, kTitle = 6, kPlayMenu = 36, kPanel = 44, kDialog = 180,
              kLogin = 150;
const ek::Color kHeading = ek::Color::rgb(0xf4e4c0);
const ek::Color kText = ek::Color::rgb(0xe8d8b8);

// The menus' tall buttons carry a larger text.
ek::GameObject& button(ek::GameObject& parent, std::string name, ek::Vec2 pos, ek::Vec2 size,
                       std::string text, int depth, std::function<void()> action = {}) {
  // Height picks the text size: the 44 high top bar buttons get 18, the 50 high mode buttons get
  // 22.
  return sp::button(parent, std::move(name), pos, size, std::move(text), depth, std::move(action),
                    size.y >= 50 ? 22 : 18);
}

ek::GameObject& text(ek::GameObject& parent, std::string name, ek::Vec2 pos, std::string t,
                     int size, int depth, float width = 0) {
  ek::GameObject& l = sp::label(parent, std::move(name), pos, std::move(t), size, depth);
  l.label->color = kText;
  l.label->width = width;
  return l;
}

// A dialog: a veil over the whole screen that takes every touch, and a panel in its middle.
ek::GameObject& dialog(ek::GameObject& parent, std::string name, ek::Vec2 panelSize,
                       const std::string& title, int depth) {
  // Built inactive and centred on the screen, so the positions of children count from the panel's
  // middle. The title sits 40 below the panel's top edge: a 300 high panel puts it at y = -110, a
  // 420 high one at -170. Callers place their texts at depth + 2 and their buttons at depth + 3 or
  // higher, over the panel at depth + 1.
  ek::GameObject& d = sp::sprite(parent, std::move(name), {640, 360}, "dim", {1280, 720}, depth,
                                 false);
  d.touch.emplace();
  d.touch->size = {1280, 720};
  d.touch->depth = depth;  // under its own controls, over everything else
  sp::sprite(d, "Panel", {0, 0}, "panel", panelSize, depth + 1);
  sp::label(d, "Title", {0, -panelSize.y / 2 + 40}, title, 28, depth + 2).label->color = kHeading;
  return d;
}

// An empty node that marks a position. Panels take their starting place from one of these, and
// controllers get references to the pair.
ek::GameObject& anchor(ek::GameObject& parent, std::string name, ek::Vec2 pos) {
  return sp::node(parent, std::move(name), pos);
}

// Gives a control its action whether or not it already has a ClickAction, and replaces the old
// action rather than adding a second one, so one press cannot run both. A null control is ignored,
// since the lookup by name yields null for a control that this scene does not hold.
void setAction(ek::GameObject* control, std::function<void()> action) {
  if (!control) return;
  if (auto* click = control->get<ClickAction>()) click->action = std::move(action);
  else control->add<ClickAction>(std::move(action));
}

ek::GameObject& textField(ek::GameObject& parent, std::string name, ek::Vec2 pos,
                          const char* placeholder, bool secret, int depth) {
  // Touches are taken at depth + 40, apart from the drawing depth. With the sign-in fields at 203
  // that makes 243, over the dialog's veil, which takes touches at 200.
  ek::GameObject& f = sp::sprite(parent, std::move(name), pos, "white", {360, 48}, depth);
  f.sprite->color = ek::Color::rgb(0xf4ead6);
  f.touch.emplace();
  f.touch->size = {360, 48};
  f.touch->depth = depth + 40;
  ek::GameObject& shown = sp::label(f, "Text", {0, 0}, placeholder, 22, depth + 1);
  ek::GameObject& caret = sp::sprite(f, "Caret", {170, 0}, "white", {4, 30}, depth + 2, false);
  caret.sprite->color = ek::Color::rgb(0x2a1d12);
  auto& field = f.add<TextField>();
  field.placeholder = placeholder;
  field.secret = secret;
  field.shown = shown.ref();
  field.caret = caret.ref();
  field.redraw();
  return f;
}

}  // namespace

// Must run after the deck builder, the information screens, the settings panel, the random deck's
// holder and the tutorial have been built, because it finds their objects by name. A name that is
// not found leaves an empty reference in the controllers, and the build goes on. The actions keep
// references to the components created here, so those must live as long as the buttons do.
MenuParts buildMenus(ek::Scene& scene, ek::GameObject& root, ek::GameObject& menu,
                     ek::GameObject& levelLabel, ek::GameObject& networkManager,
                     ek::GameObject& loadingScreen) {
  MenuParts parts;
  auto find = [&scene](const char* n) { return scene.findIncludingInactive(n); };
  // Built while the menu is inactive, so every creation step sees its references.
  const bool menuWasActive = menu.activeSelf();
  menu.setActive(false);

  // The controllers' holders, wired while inactive so their creation steps see everything.
  ek::GameObject& controllers = sp::node(menu, "MenuControllers", {0, 0});
  // The button actions below capture these components by reference, so the controllers have to
  // exist before the buttons do. Their fields are filled at the end of the function, when the
  // controls exist.
  auto& mm = controllers.add<MainMenuManager>();
  mm.enabled = false;  // until somebody is logged in
  auto& modes = controllers.add<PlayModeManager>();
  auto& reload = controllers.add<doPostReload>();
  ek::GameObject& loginHolder = sp::node(menu, "LoginScreen", {0, 0}, false);
  loginHolder.add<WebClient>();
  auto& login = loginHolder.add<LoginScript>();
  login.myWC = loginHolder.getRef<WebClient>();
  parts.loginScreen = &loginHolder;

  // --- the title menu ---
  ek::GameObject& screens = sp::node(menu, "mScreens", {640, 360});
  ek::GameObject& back =
      sp::sprite(screens, "TitleBackdrop", {0, 0}, "menu_background", {1280, 720}, kTitleBack);
  back.touch.emplace();  // touches that miss every control stop here, not on the board
  back.touch->size = {1280, 720};
  back.touch->depth = 0;
  sp::label(screens, "GameTitle", {0, -200}, "Emberkin", 64, kTitle).label->color = kHeading;
  // mScreens stands at the screen's middle, so positions under it are offsets from {640, 360}.
  // playButtonOut at y = 520 is 880 on the screen, below its 720 edge.
  ek::GameObject& playIn = anchor(screens, "playButtonIn", {0, 60});
  ek::GameObject& playOut = anchor(screens, "playButtonOut", {0, 520});
  ek::GameObject& play = button(screens, "PlayButton", playIn.position, {260, 70}, "Play", kTitle,
                                [&mm] { mm.OpenPlayGameMenu(); });
  play.setActive(false);  // shown once somebody is logged in

  // The top bar: settings at the left, information and the leaderboard at the right.
  ek::GameObject& top = sp::node(menu, "mTopHUD", {640, 30});
  ek::GameObject& settingsButton = button(top, "mSettingsButton", {-534, 10}, {150, 44},
                                          "Settings", kTitle, [&mm] { mm.OpenSettingsMenuDialog(); });
  ek::GameObject& infoButton =
      button(top, "mInfoButton", {534, 10}, {150, 44}, "About", kTitle, [&mm] { mm.OpenInfoBoard(); });
  // Leaderboard shares its place with About, and Back shares its place with Settings. In each pair
  // one starts inactive, as showing both would stack two buttons on one spot.
  ek::GameObject& leaderButton = button(top, "mAchievementsButton", {534, 10}, {150, 44},
                                        "Leaderboard", kTitle, [&mm] { mm.OpenLeaderBoard(); });
  leaderButton.setActive(false);
  ek::GameObject& backButton = button(top, "MenuBackButton", {-534, 10}, {150, 44}, "Back", kTitle,
                                      [&mm] { mm.BackToMainMenu(); });
  backButton.setActive(false);

  // --- the play menu: the deck preview at the top, the god choice and the play modes below ---
  ek::GameObject& panelDeckIn = anchor(screens, "panelDeckIn", {0, -150});
  // Out lies above the screen: 360 - 700 = -340, and half the panel's height of 300 brings its
  // lower edge to -190. The preview starts there.
  ek::GameObject& panelDeckOut = anchor(screens, "panelDeckOut", {0, -700});
  ek::GameObject& preview =
      sp::sprite(screens, "MenuDeckPreview", panelDeckOut.position, "panel", {760, 300}, kPlayMenu);
  sp::label(preview, "Title", {0, -128}, "Your deck", 22, kPlayMenu + 2).label->color = kHeading;
  ek::GameObject& previewSlots = sp::node(preview, "PreviewSlots", {0, 0});
  // Remainder and integer division turn the index into a column and a row, six slots to a row. i =
  // 7 gives column 1 and row 1, so x = -300 + 120 = -180 and y = -45 + 130 = 85.
  for (int i = 0; i < DeckBuilder::kDeckSlots; ++i) {
    ek::GameObject& slot =
        sp::sprite(previewSlots, "Slot" + std::to_string(i),
                   {-300.f + 120.f * static_cast<float>(i % 6), -45.f + 130.f * (i / 6)},
                   "hand_slot", {80, 112}, kPlayMenu + 1);
    (void)slot;
  }
  ek::GameObject& notice = text(preview, "MenuNoDeckNotice", {0, 10},
                                "No deck yet: build one, or play with a random deck.", 22,
                                kPlayMenu + 3);
  notice.setActive(false);
  auto& deckPreview = preview.add<playPanelDeck>();
  // cardDialog is the holder of the slots just made, whose names run from Slot0 upward. The card
  // template is looked up among the prefabs, so it has to be there before this function runs;
  // without it cardPrefab is not assigned.
  deckPreview.cardDialog = previewSlots.ref();
  if (ek::GameObject* tmpl = scene.prefabs().childNamed("DeckBuildCard"))
    deckPreview.cardPrefab = tmpl->ref();
  deckPreview.label = notice.ref();

  ek::GameObject& godIn = anchor(screens, "godPanelIn", {-220, 170});
  ek::GameObject& godOut = anchor(screens, "godPanelOut", {-1000, 170});
  ek::GameObject& godPanel =
      sp::sprite(screens, "MenuGodPanel", godOut.position, "panel", {300, 220}, kPlayMenu);
  sp::label(godPanel, "Title", {0, -88}, "Your god", 22, kPlayMenu + 2).label->color = kHeading;
  auto& gods = godPanel.add<GodSelectManager>();
  ek::GameObject& god1 = sp::sprite(godPanel, "MenuGod1Button", {-70, 20}, "god1", {110, 110}, kPlayMenu + 3);
  ek::GameObject& god2 = sp::sprite(godPanel, "MenuGod2Button", {70, 20}, "god2", {110, 110}, kPlayMenu + 3);
  // The portraits are plain sprites, not made by button(), so they need a touch area of their own.
  // It matches the 110 by 110 picture; the larger glow around it is given none.
  for (ek::GameObject* g : {&god1, &god2}) {
    g->touch.emplace();
    g->touch->size = {110, 110};
    g->touch->depth = kPlayMenu + 40;
  }
  god1.add<ClickAction>([&gods] { gods.god1Selected(); });
  god2.add<ClickAction>([&gods] { gods.god2Selected(); });
  gods.god1Obj = god1.ref();
  gods.god2Obj = god2.ref();
  // The glow is 150 wide and drawn one depth below the 110 wide portrait, so a rim of 20 shows on
  // each side. The first god's glow starts visible and the second's hidden, so the panel begins
  // with the first god marked.
  gods.refSelectedgod1 =
      sp::sprite(god1, "Selected", {0, 0}, "god_glow", {150, 150}, kPlayMenu + 2).ref();
  gods.refSelectedgod2 =
      sp::sprite(god2, "Selected", {0, 0}, "god_glow", {150, 150}, kPlayMenu + 2, false).ref();

  // The Out position lies off to the right: 640 + 1100 = 1740, and the 560 wide panel then begins
  // at 1460, past the 1280 edge. The panel also starts inactive.
  ek::GameObject& playPanelIn = anchor(screens, "playPanelIn", {235, 172});
  ek::GameObject& playPanelOut = anchor(screens, "playPanelOut", {1100, 172});
  ek::GameObject& playModes =
      sp::sprite(screens, "PlayModePanel", playPanelOut.position, "panel", {560, 300}, kPlayMenu);
  playModes.setActive(false);
  sp::label(playModes, "Title", {0, -118}, "Play", 24, kPlayMenu + 2).label->color = kHeading;
  ek::GameObject& modePvP = button(playModes, "ModePvP", {-180, -50}, {160, 50}, "Vs. player",
                                   kPlayMenu + 3, [&modes] { modes.pvpModeSelected(); });
  ek::GameObject& modeBots = button(playModes, "ModeBots", {0, -50}, {160, 50}, "Vs. bot",
                                    kPlayMenu + 3, [&modes] { modes.botsModeSelected(); });
  ek::GameObject& modeThird =
      button(playModes, "ModeEvents", {180, -50}, {160, 50}, "Events (soon)", kPlayMenu + 3);
  // The longest of the three names: a smaller text leaves the button its margin.
  if (ek::GameObject* l = modeThird.childNamed("Label")) l->label->fontSize = 17;
  // One button starts both kinds of match. The mode is read when the button is pressed, not when
  // it is built; exactly "Bots" leads to FindBotMatch, and any other value goes to FindMatch.
  ek::GameObject& findMatch =
      button(playModes, "FindMatchButton", {-90, 50}, {200, 60}, "Start", kPlayMenu + 3, [&modes] {
        if (modes.mode == "Bots") modes.FindBotMatch("Bot");
        else modes.FindMatch();
      });
  ek::GameObject& buildDeck = button(playModes, "BuildDeckButton", {140, 50}, {200, 60},
                                     "Build deck", kPlayMenu + 3, [&mm] { mm.OpenBuildDeckMenu(); });
  ek::GameObject& cover = text(playModes, "NoDeckCover", {0, 112},
                               "You have no deck yet: Start plays with a random one.", 18,
                               kPlayMenu + 4);
  cover.label->color = ek::Color::rgb(0xffc04a);
  cover.add<checkIfICanPlay>();
  // The cover is appended to the noDeckCovers of the FlushDecks on the ClearDeck control, so
  // covers registered there earlier are kept. Without that control or component nothing is
  // registered.
  if (ek::GameObject* clear = find("ClearDeck"))
    if (auto* flush = clear->get<FlushDecks>()) flush->noDeckCovers.push_back(cover.ref());

  // --- the player panel and the statistics, beside the leaderboard ---
  ek::GameObject& statsIn = anchor(menu, "playerStatsIn", {140, 380});
  ek::GameObject& statsOut = anchor(menu, "playerStatsOut", {-300, 380});
  ek::GameObject& player =
      sp::sprite(menu, "PlayerPanel", statsIn.position, "panel", {240, 400}, kPanel, false);
  // Two layers share this 80 by 80 spot: the guest sprite at kPanel + 2 and a texture one depth
  // above. A picture set as the texture therefore covers the guest sprite.
  ek::GameObject& pic = sp::sprite(player, "PlayerPicture", {0, -100}, "guest", {80, 80}, kPanel + 2);
  pic.texture.emplace();
  pic.texture->size = {80, 80};
  pic.texture->depth = kPanel + 3;
  ek::GameObject& pname = text(player, "PlayerName", {0, -20}, "", 22, kPanel + 2);
  ek::fitToWidth(pname, 214);  // the longest names the server allows stay on the panel
  ek::GameObject& plevel = text(player, "PlayerLevel", {0, 20}, "", 20, kPanel + 2);
  ek::GameObject& pwins = text(player, "PlayerWins", {0, 55}, "", 20, kPanel + 2);
  auto& stats = player.add<PlayerStats>();
  stats.enabled = false;  // filled by the login and the menu, not at its own start
  stats.playerName = pname.ref();
  stats.score = plevel.ref();
  stats.wins = pwins.ref();
  stats.playerlevel = levelLabel.ref();
  stats.vsprofilePic = stats.refPic = pic.ref();
  stats.guestPic = {"guest", ""};
  button(player, "StatisticsButton", {0, 105}, {180, 44}, "Statistics", kPanel + 3,
         [&mm] { mm.OpenStatistics(); });
  // Every player, a guest too, can leave the profile here (the settings' logout is the
  // signed-in player's).
  button(player, "PlayerLogout", {0, 155}, {180, 40}, "Log out", kPanel + 3,
         [&login] { login.LogOutOffFb(); });

  ek::GameObject& statisIn = anchor(menu, "statisIn", {640, 380});
  ek::GameObject& statisOut = anchor(menu, "statisOut", {640, 1200});
  // Starts inactive and at statisOut: centre 1200, half height 280, so its top edge is at 920,
  // below the screen. Its touch area is the size of the panel, not of the screen, so it does not
  // stop touches beside it.
  ek::GameObject& statis =
      sp::sprite(menu, "StatisticsScreen", statisOut.position, "panel", {760, 560}, kPanel + 10, false);
  statis.touch.emplace();
  statis.touch->size = {760, 560};
  statis.touch->depth = kPanel + 20;
  sp::label(statis, "Title", {0, -240}, "Statistics", 30, kPanel + 12).label->color = kHeading;
  auto& sm = statis.add<StatsManager>();
  // Names and references are paired by index and must be changed together with the loop's 11.
  // Index 0 pairs "Cards unlocked" with stat1; the last two entries go to totalNumberOfMatches and
  // totalWins, not to numbered fields.
  const char* statNames[] = {"Cards unlocked", "Most damage dealt", "Most damage taken",
                             "Spells cast", "Taunts placed", "Longest match", "Shortest match",
                             "Longest win streak", "Bot matches", "Matches vs. players", "Wins"};
  ek::Ref<ek::GameObject>* statRefs[] = {&sm.stat1, &sm.stat2, &sm.stat3, &sm.stat4,
                                         &sm.stat5, &sm.stat6, &sm.stat7, &sm.stat8,
                                         &sm.stat9, &sm.totalNumberOfMatches, &sm.totalWins};
  for (int i = 0; i < 11; ++i) {
    const float y = -180.f + 38.f * static_cast<float>(i);
    ek::GameObject& n = text(statis, std::string("StatName") + std::to_string(i + 1), {-120, y},
                             statNames[i], 20, kPanel + 12);
    n.label->align = ek::Align::Right;
    ek::GameObject& v = text(statis, "Stat" + std::to_string(i + 1), {120, y}, "", 20, kPanel + 12);
    v.label->align = ek::Align::Left;
    *statRefs[i] = v.ref();
  }
  sm.playerLevel = levelLabel.ref();
  button(statis, "CloseStatistics", {300, -240}, {120, 40}, "Close", kPanel + 13,
         [&mm] { mm.CloseStatics(); });

  // --- the dialogs of the play modes ---
  // The search's dialog is the matchmaking's own, with its ghost timer; the menu adds the way
  // out. A scene without one gets a plain dialog.
  ek::GameObject* searchDialog = find("SearchingDialog");
  if (!searchDialog) {
    searchDialog = &dialog(menu, "SearchingDialog", {560, 300}, "Finding a match", kDialog);
    text(*searchDialog, "Text", {0, -10}, "Looking for an opponent...", 22, kDialog + 2);
  }
  ek::GameObject& finding = *searchDialog;
  button(finding, "CancelFindMatch", {0, 90}, {200, 56}, "Cancel", 196,
         [&modes] { modes.CancelFindMatch(); });
  ek::GameObject& noInternet = dialog(menu, "NoInternetDialog", {600, 300}, "No connection", kDialog);
  text(noInternet, "Text", {0, -10},
       "The match servers cannot be reached. A match against the bot needs no connection.", 20,
       kDialog + 2, 520);
  button(noInternet, "CloseNoInternet", {0, 90}, {200, 56}, "OK", kDialog + 3,
         [&modes, &noInternet] { modes.hideDialog(noInternet); });
  // Builds both no-deck dialogs from one description. human is captured by value, because the
  // parameter is gone by the time the button is pressed; d refers to the dialog object in the
  // scene, not to a local copy. human decides whether Random deck starts a match against a person
  // or the bot. The closing button's name is okName plus "Close", as in "RandomDeckBotClose".
  auto noDeck = [&](const char* name, const char* okName, bool human) -> ek::GameObject& {
    ek::GameObject& d = dialog(menu, name, {640, 320}, "No deck", kDialog);
    text(d, "Text", {0, -20},
         "You have not built a deck yet. Play with a random deck of your cards, or build one first.",
         20, kDialog + 2, 560);
    button(d, okName, {-130, 90}, {220, 56}, "Random deck", kDialog + 3, [&modes, human] {
      if (human) modes.startPvPMatchWithRandomDeck();
      else modes.startMatchWithRandomDeck();
    });
    button(d, std::string(okName) + "Close", {130, 90}, {220, 56}, "Not now", kDialog + 3,
           [&modes, &d] { modes.hideDialog(d); });
    return d;
  };
  ek::GameObject& noBotDeck = noDeck("NoDeckDialog", "RandomDeckBot", false);
  ek::GameObject& noPvPDeck = noDeck("NoPvPDeckDialog", "RandomDeckPvP", true);

  ek::GameObject& quit = dialog(menu, "MenuQuitScreen", {560, 300}, "Leave Emberkin?", kDialog);
  button(quit, "QuitGame", {-120, 80}, {200, 56}, "Quit", kDialog + 3, [&mm] { mm.exitGame(); });
  button(quit, "StayInGame", {120, 80}, {200, 56}, "Stay", kDialog + 3,
         [&mm] { mm.closeexitScreenDialog(); });

  // --- the login dialog, the sign-in dialog and the tutorial offer ---
  ek::GameObject& loginIn = anchor(menu, "loginDialogIn", {640, 400});
  ek::GameObject& loginOut = anchor(menu, "loginDialogOut", {640, -400});
  // Stands at its In position, hidden. Unlike dialog(), it has no veil: it takes touches over its
  // own 520 by 320 area at 150, below the sign-in dialog that opens over it at 200.
  ek::GameObject& loginDialog =
      sp::sprite(menu, "loginDialog", loginIn.position, "panel", {520, 320}, kLogin, false);
  loginDialog.touch.emplace();
  loginDialog.touch->size = {520, 320};
  loginDialog.touch->depth = kLogin;
  sp::label(loginDialog, "Title", {0, -120}, "Log in", 30, kLogin + 2).label->color = kHeading;
  text(loginDialog, "Text", {0, -60}, "Play as a guest, or sign in to keep your profile.", 20,
       kLogin + 2, 460);
  button(loginDialog, "GuestLoginButton", {0, 20}, {300, 60}, "Play as guest", kLogin + 3,
         [&login] { login.OnGuestLogin(); });
  // Sign-in hangs under the root, not under the menu, so switching the menu off for the build does
  // not cover it. dialog() creates it inactive, which keeps it so while its references are set
  // below.
  ek::GameObject& signInDialog = dialog(root, "SignInDialog", {560, 400}, "Sign in", kDialog + 20);
  auto& signIn = signInDialog.add<SignInDialog>();
  button(loginDialog, "SignInButton", {0, 100}, {300, 60}, "Sign in", kLogin + 3,
         [&signIn] { signIn.open(); });
  ek::GameObject& nameField =
      textField(signInDialog, "SignInName", {0, -70}, "Name", false, kDialog + 23);
  ek::GameObject& passwordField =
      textField(signInDialog, "SignInPassword", {0, 0}, "Password", true, kDialog + 23);
  ek::GameObject& message = text(signInDialog, "SignInMessage", {0, 55}, "", 18, kDialog + 22, 480);
  message.label->color = ek::Color::rgb(0xff9a7a);
  button(signInDialog, "SignInSubmit", {-110, 130}, {190, 56}, "Sign in", kDialog + 23,
         [&signIn] { signIn.submit(); });
  button(signInDialog, "SignInCancel", {110, 130}, {190, 56}, "Cancel", kDialog + 23,
         [&signIn] { signIn.close(); });
  signIn.nameField = nameField.getRef<TextField>();
  signIn.passwordField = passwordField.getRef<TextField>();
  signIn.message = message.ref();
  signIn.login = loginHolder.getRef<LoginScript>();
  signIn.myWC = loginHolder.getRef<WebClient>();

  // The settings panel's account controls: sign in for a guest, log out for a signed-in player.
  ek::GameObject* settings = find("SettingsPanel");
  // Both stay null when the scene has no settings panel; ref() later turns that into empty
  // references for the login.
  ek::GameObject* fbButton = nullptr;
  ek::GameObject* logoutButton = nullptr;
  if (settings) {
    settings->sprite->size = {420, 400};
    // Below the game's title, which the panel would cut in half at the screen's middle.
    if (ek::GameObject* in = find("SettingsIn")) in->position.y = 440;
    // With the height now 400 the top edge is at -200, so -160 keeps the heading 40 below it; the
    // bottom buttons, centred at 150 and 48 high, end at 174.
    if (ek::GameObject* heading = settings->childNamed("Title")) heading->position.y = -160;
    // Sign in and Log out share one place, so Log out starts inactive. LoginScript receives
    // references to both.
    fbButton = &button(*settings, "SettingsSignIn", {-100, 150}, {180, 48}, "Sign in", 213,
                       [&signIn] { signIn.open(); });
    logoutButton = &button(*settings, "LogoutButton", {-100, 150}, {180, 48}, "Log out", 213,
                           [&login] { login.LogOutOffFb(); });
    logoutButton->setActive(false);
    button(*settings, "SettingsClose", {100, 150}, {180, 48}, "Close", 213,
           [&mm] { mm.BackToMainMenu(); });
  }
  // The options: a dialog of its own over the settings panel (whose controls lie at 213).
  constexpr int kOptions = 256;
  // The highest depth passed here is 259, one below the 260 where the house interstitial begins,
  // so raising kOptions would bring these controls over an ad.
  ek::GameObject& optionsDialog = dialog(menu, "OptionsDialog", {620, 420}, "Options", kOptions);
  auto& opts = optionsDialog.add<OptionsScreen>();
  // step is copied into both button actions, as the parameter ends with this call while the
  // buttons live on. Less passes -1 and More passes 1. The returned reference is to the value
  // label, which starts empty.
  auto optionRow = [&](const char* name, const char* title, float y, std::function<void(int)> step) {
    text(optionsDialog, std::string(name) + "Name", {-150, y}, title, 22, kOptions + 2).label->align =
        ek::Align::Center;
    ek::GameObject& value = text(optionsDialog, std::string(name) + "Value", {120, y}, "", 22, kOptions + 2);
    button(optionsDialog, std::string(name) + "Less", {10, y}, {50, 44}, "<", kOptions + 3,
           [step] { step(-1); });
    button(optionsDialog, std::string(name) + "More", {230, y}, {50, 44}, ">", kOptions + 3,
           [step] { step(1); });
    return value.ref();
  };
  opts.musicValue = optionRow("OptionMusic", "Music volume", -100, [&opts](int d) { opts.stepMusic(d); });
  opts.effectsValue =
      optionRow("OptionEffects", "Effects volume", -40, [&opts](int d) { opts.stepEffects(d); });
  opts.sizeValue =
      optionRow("OptionWindowSize", "Window size", 20, [&opts](int d) { opts.stepWindowSize(d); });
  // The direction is ignored: with two states, either arrow toggles.
  opts.fullscreenValue = optionRow("OptionFullscreen", "Fullscreen", 80,
                                   [&opts](int) { opts.toggleFullscreen(); });
  button(optionsDialog, "OptionsClose", {0, 160}, {200, 52}, "Close", kOptions + 3,
         [&optionsDialog] { optionsDialog.setActive(false); });
  if (settings)
    button(*settings, "OptionsButton", {0, -100}, {200, 44}, "Options", 213,
           [&optionsDialog] { optionsDialog.setActive(true); });
  // The tutorial's offer, built with the tutorial before the menus.
  ek::GameObject* offer = find("tutorialScreen");
  // The error is only logged; the build continues, and both the main menu and the login get an
  // empty reference as their tutorial screen.
  if (!offer) scene.ctx().log.error("the scene has no tutorial offer; the login dialog comes first");

  // --- the loading screen's words, dots and tips ---
  // While it is up nothing under it answers: a second tap cannot start a second match.
  loadingScreen.touch.emplace();
  loadingScreen.touch->size = {1280, 720};
  loadingScreen.touch->depth = 500;
  ek::GameObject& loadingText =
      sp::label(loadingScreen, "LoadingText", {-30, 250}, "Loading", 30, 252);
  loadingText.label->color = kHeading;
  auto& dots = loadingScreen.add<loadingTextAnim>();
  ek::Ref<ek::GameObject>* dotRefs[] = {&dots.label1, &dots.label2, &dots.label3};
  // The dots stand at x = 40, 54 and 68, right of the word. They start fully transparent, and
  // loadingTextAnim receives them in the same order as label1 to label3.
  for (int i = 0; i < 3; ++i) {
    ek::GameObject& d = sp::label(loadingScreen, "LoadingDot" + std::to_string(i + 1),
                                  {40.f + 14.f * i, 250}, ".", 30, 252);
    d.label->color = kHeading;
    ek::setAlpha(d, 0.f, false);
    *dotRefs[i] = d.ref();
  }
  const char* tipTexts[8] = {
      "Tip: while a taunt stands, the enemy's units must attack it first.",
      "Tip: mana refills every second turn: 1 (2 for the player who goes second), then 3, 7 and 10.",
      "Tip: units marked Awake may attack in the turn they are placed.",
      "Tip: a deck holds at most three cards of each limited class.",
      "Tip: spells can hit cards and gods alike.",
      "Tip: winning against people earns 500 experience, losing still 200.",
      "Tip: new cards unlock as your level grows.",
      "Tip: shields take a hit's damage before health does."};
  ek::GameObject& tipHolder = sp::node(loadingScreen, "Tips", {0, 300});
  auto& tips = tipHolder.add<tipRandomizer>();
  ek::Ref<ek::GameObject>* tipRefs[] = {&tips.tip1, &tips.tip2, &tips.tip3, &tips.tip4,
                                        &tips.tip5, &tips.tip6, &tips.tip7, &tips.tip8};
  // Text i goes to field tip(i + 1), so the texts, the pointers and this loop's 8 must agree. The
  // tips share one position, so they start inactive; otherwise they would be drawn on top of each
  // other.
  for (int i = 0; i < 8; ++i) {
    ek::GameObject& t =
        text(tipHolder, "Tip" + std::to_string(i + 1), {0, 0}, tipTexts[i], 20, 252, 900);
    t.setActive(false);
    *tipRefs[i] = t.ref();
  }

  // The level display sits beside the top bar's left button.
  if (ek::GameObject* hud = find("ExpDisplay")) hud->position = {250, 40};
  // The leaderboard and the information pages take every touch that misses their controls,
  // so the menu's buttons under them cannot be pressed unseen.
  for (const char* b : {"LeaderboardScreenBackdrop", "InfoScreenBackdrop"})
    if (ek::GameObject* o = find(b); o && o->touch) o->touch->depth = 50;

  // --- wiring: the main menu ---
  ek::GameObject* builder = find("DeckBuilderScreen");
  ek::GameObject* accept = find("AcceptDeck");
  ek::GameObject* collection = find("AllAvailableCards");
  ek::GameObject* leaderboard = find("LeaderboardScreen");
  ek::GameObject* info = find("InfoScreen");
  // Lets optional objects be wired without a check at each use: a null pointer becomes an empty
  // reference, as for ref(offer) in a scene with no tutorial.
  auto ref = [](ek::GameObject* o) { return o ? o->ref() : ek::Ref<ek::GameObject>{}; };
  mm.refMainMenu = menu.ref();
  mm.refBoard = ref(find("Board"));
  mm.playButton = play.ref();
  mm.settingButton = settingsButton.ref();
  mm.builddeckButton = buildDeck.ref();
  mm.refHUDExp = ref(find("ExpDisplay"));
  mm.refGodPanel = godPanel.ref();
  mm.refPlayMatchPanel = playModes.ref();
  mm.refMyDeck = ref(find("MyDeckDialog"));
  mm.refAllAvailableCardPanel = ref(collection);
  mm.acceptDeck = ref(accept);
  mm.closeButton = ref(find("DeckBuilderBack"));
  mm.refBackButton = backButton.ref();
  mm.refSettingsMenu = ref(settings);
  mm.refPlayerStats = player.ref();
  mm.refLeaderBoard = ref(leaderboard);
  mm.refLeader = leaderButton.ref();
  mm.refPanelDeck = preview.ref();
  mm.refInfoButton = infoButton.ref();
  mm.refInfoDialog = ref(info);
  mm.statis = statis.ref();
  mm.optionsDialog = optionsDialog.ref();
  mm.quitScreen = quit.ref();
  mm.loadingScreen = loadingScreen.ref();
  mm.refFindingMatch = finding.ref();
  mm.refBackDrop = ref(find("BuilderBackdrop"));
  mm.cardInfoButton = ref(find("CardDetail"));
  mm.tutorialScreen = ref(offer);
  mm.refNetworkManager = networkManager.ref();
  mm.deckBuilderScreen = ref(builder);
  mm.playButtonIn = playIn.ref();
  mm.playButtonOut = playOut.ref();
  mm.godPanelIn = godIn.ref();
  mm.godPanelOut = godOut.ref();
  mm.playPanelIn = playPanelIn.ref();
  mm.playPanelOut = playPanelOut.ref();
  mm.alldeckIn = ref(find("DeckLeftPoint"));
  mm.alldeckOut = ref(find("DeckOutPoint"));
  mm.avadeckIn = ref(find("CollectionRightPoint"));
  mm.avadeckOut = ref(find("CollectionOutPoint"));
  mm.panelDeckIn = panelDeckIn.ref();
  mm.panelDeckOut = panelDeckOut.ref();
  mm.settingsPanelIn = ref(find("SettingsIn"));
  mm.settingsPanelOut = ref(find("SettingsOut"));
  mm.playerStatsIn = statsIn.ref();
  mm.playerStatsOut = statsOut.ref();
  // Unlike the panels, these two screens hold their contents in screen coordinates under a node at
  // {0, 0}, so In is zero. Out shifts the 720 high screen by 760, which leaves 40 to spare: the
  // leaderboard goes up, the information screen down.
  mm.refLeaderIn = anchor(menu, "refLeaderIn", {0, 0}).ref();
  mm.refLeaderOut = anchor(menu, "refLeaderOut", {0, -760}).ref();
  mm.infoDialogIn = anchor(menu, "infoDialogIn", {0, 0}).ref();
  mm.infoDialogOut = anchor(menu, "infoDialogOut", {0, 760}).ref();
  mm.statisIn = statisIn.ref();
  mm.statisOut = statisOut.ref();
  mm.ps = player.getRef<PlayerStats>();
  mm.gc = collection ? collection->getRef<GenerateCard>() : ek::Ref<GenerateCard>{};
  mm.db = accept ? accept->getRef<DeckBuilder>() : ek::Ref<DeckBuilder>{};
  mm.refCancelFindMatch = controllers.getRef<PlayModeManager>();
  mm.doPostReloadRef = controllers.getRef<doPostReload>();
  (void)reload;
  // The link runs both ways: the menu holds the DeckBuilder in db, and the DeckBuilder gets the
  // menu in m3. It needs the component, not just the object, so both are checked.
  if (accept)
    if (auto* db = accept->get<DeckBuilder>()) {
      db->m3 = controllers.getRef<MainMenuManager>();
      db->leftPoint = ref(find("DeckLeftPoint"));
    }

  // The menu screens' own back controls go back the menu's way when the menu opened them.
  setAction(find("DeckBuilderBack"), [&mm, &scene] {
    // The flag is read at each press, so one button serves both cases; with isBuildDeckOpen false
    // the screen is closed directly through closeDeckBuilder.
    if (mm.isBuildDeckOpen) mm.backFromBuildDeck();
    else closeDeckBuilder(scene);
  });
  // This replaces the action buildLeaderboard gave the button, which closed the screen without
  // asking the menu.
  setAction(find("LeaderboardBack"), [&mm, &scene] {
    if (mm.isLeaderBoardOpen) mm.CloseLeaderBoard();
    else closeMenuScreen(scene, "LeaderboardScreen");
  });
  setAction(find("InfoBack"), [&mm, &scene] {
    if (mm.isInfoDialogOpen) mm.BackFromInfo();
    else closeMenuScreen(scene, "InfoScreen");
  });

  // --- wiring: the play modes ---
  modes.gameMode1 = modePvP.ref();
  modes.gameMode2 = modeBots.ref();
  modes.gameMode3 = modeThird.ref();
  modes.findingMatchDialog = finding.ref();
  modes.noInternetDialog = noInternet.ref();
  modes.refNoDefaultDeck = noBotDeck.ref();
  modes.refNoPvPDefaultDeck = noPvPDeck.ref();
  modes.loadingScrn = loadingScreen.ref();
  modes.findMatchButton = modes.findAIButton = findMatch.ref();
  modes.refBackButton = backButton.ref();
  modes.refMainMenu = menu.ref();
  modes.refPanelDeck = preview.ref();
  modes.refBoard = ref(find("Board"));
  modes.refGod1BC = god1.ref();
  modes.refGod2BC = god2.ref();
  modes.refNetworkManager = networkManager.ref();
  // Links the random deck both ways: the play modes get the generator, and the generator gets the
  // preview's playPanelDeck. When the holder or its component is absent, modes.grd is not
  // assigned.
  if (ek::GameObject* rd = find("RandomDeck"))
    if (auto* g = rd->get<GenerateRandomDeck>()) {
      modes.grd = rd->getRef<GenerateRandomDeck>();
      g->myPanelDeck = preview.getRef<playPanelDeck>();
    }

  // --- wiring: the login screen ---
  login.loginDialog = loginDialog.ref();
  login.loginDialogIn = loginIn.ref();
  login.loginDialogOut = loginOut.ref();
  login.playButton = play.ref();
  login.playButtonIn = playIn.ref();
  login.playButtonOut = playOut.ref();
  login.settingsPanel = ref(settings);
  login.settingsPanelOut = ref(find("SettingsOut"));
  login.tutorialScreen = ref(offer);
  login.refFBButton = ref(fbButton);
  login.refLogoutButton = ref(logoutButton);
  login.playerLevel = levelLabel.ref();
  // Comes from the match manager's object, to which buildGameScene adds the PlayerExpManager
  // before calling this function.
  login.pmx = networkManager.getRef<PlayerExpManager>();
  login.playerStats = player.getRef<PlayerStats>();
  login.m3 = controllers.getRef<MainMenuManager>();

  networkManager.add<ScreenShapeLayout>();
  // Comes last, since activation may run creation steps that need the references above. The state
  // read at the beginning is restored, so a menu that came in inactive stays inactive.
  menu.setActive(menuWasActive);
  return parts;
}

}  // namespace emberkin
