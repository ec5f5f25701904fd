/*
 * Builds the leaderboard and the information screen as inactive children of the menu, both on a
 * common base of backdrop and title. Each builder adds its components to the screen, creates
 * labels, pages and buttons, and stores references to them in those components. Button actions
 * call back into the components or close the screen by name. The object names matter beyond these
 * builders, because buildMenus looks up the screens, backdrops and Back buttons by name to rewire
 * them.
 */
#include "scene/infoScreens.hpp"

#include "engine/scene.hpp"
#include "profile/WebClient.hpp"
#include "shell/Leaderboard.hpp"
#include "shell/infoPageNavigation.hpp"
#include "shell/menuScreens.hpp"
#include "scene/sceneParts.hpp"

namespace emberkin {

namespace sp = sceneparts;

namespace {

constexpr int kBack = 10, kPanel = 12, kControl = 20;
const ek::Color kHeading = ek::Color::rgb(0xf4e4c0);

// The information screens' controls all stand at one depth.
ek::GameObject& button(ek::GameObject& parent, std::string name, ek::Vec2 pos, ek::Vec2 size,
                       std::string text, std::function<void()> action = {}) {
  return sp::button(parent, std::move(name), pos, size, std::move(text), kControl, std::move(action));
}

// The screen node sits at {0, 0}, so its children use screen coordinates. The backdrop's name is
// the screen's name plus "Backdrop": "InfoScreen" gives "InfoScreenBackdrop", the name buildMenus
// searches for when it raises the touch depth from 1 to 50.
ek::GameObject& screenBase(ek::GameObject& menu, const char* name, const char* title) {
  ek::GameObject& screen = sp::node(menu, name, {0, 0}, false);
  ek::GameObject& back = sp::sprite(screen, std::string(name) + "Backdrop", {640, 360}, "panel",
                                    {1280, 720}, kBack);
  back.sprite->color = ek::Color::rgb(0x6a5a4c);
  back.touch.emplace();  // touches that miss the controls stop here
  back.touch->size = {1280, 720};
  back.touch->depth = 1;
  sp::label(screen, std::string(name) + "Title", {640, 40}, title, 30, kControl).label->color =
      kHeading;
  return screen;
}

// Labels draw at 22, over the panels at 12 and over the leaderboard's pictures at 21.
ek::GameObject& text(ek::GameObject& parent, std::string name, ek::Vec2 pos, std::string t,
                     int size = 20, float width = 0) {
  ek::GameObject& l = sp::label(parent, std::move(name), pos, std::move(t), size, kControl + 2);
  l.label->color = kHeading;
  l.label->width = width;
  return l;
}

void buildLeaderboard(ek::Scene& scene, ek::GameObject& menu) {
  ek::GameObject& screen = screenBase(menu, "LeaderboardScreen", "Leaderboard");
  screen.add<WebClient>();
  sp::sprite(screen, "LeaderboardPanel", {640, 380}, "panel", {760, 560}, kPanel);
  auto& board = screen.add<Leaderboard>();
  board.myWC = screen.getRef<WebClient>();
  // These two arrays point at the component's own fields, so the loop can store row r's label and
  // picture by index. They hold five entries each, so Leaderboard::kRows must not exceed five; a
  // sixth row would read past their end.
  ek::Ref<ek::GameObject>* labels[] = {&board.leaderplayersArr1, &board.leaderplayersArr2,
                                       &board.leaderplayersArr3, &board.leaderplayersArr4,
                                       &board.leaderplayersArr5};
  ek::Ref<ek::GameObject>* pictures[] = {&board.rank1DP, &board.rank2DP, &board.rank3DP,
                                         &board.rank4DP, &board.rank5DP};
  for (int r = 0; r < Leaderboard::kRows; ++r) {
    const std::string n = std::to_string(r + 1);
    // Row centres are 96 apart and plates 84 tall, which leaves 12 between them: r = 0 gives y =
    // 160, r = 4 gives 544.
    ek::GameObject& row = sp::node(screen, "Row" + n, {640, 160.f + 96.f * static_cast<float>(r)});
    sp::sprite(row, "RowPlate", {0, 0}, "white", {680, 84}, kPanel + 1).sprite->color =
        ek::Color::rgb(0x3a2c22, 0.7f);
    text(row, "Rank" + n, {-300, 0}, n, 30);
    ek::GameObject& pic = sp::node(row, "Rank" + n + "DP", {-220, 0});
    pic.texture.emplace();
    pic.texture->size = {76, 76};
    pic.texture->depth = kControl + 1;
    ek::GameObject& label = text(row, "Rank" + n + "Label", {-160, 0}, "", 22, 0);
    label.label->align = ek::Align::Left;
    *labels[r] = label.ref();
    *pictures[r] = pic.ref();
  }
  ek::GameObject& offline = text(screen, "OfflineMessage", {640, 660},
                                 "The leaderboard cannot be reached right now.", 20);
  offline.label->color = ek::Color::rgb(0xff9a7a);
  offline.setActive(false);
  board.refOfflineMsg = offline.ref();
  // This action holds until buildMenus replaces it with one that checks first whether the main
  // menu has the leaderboard open.
  button(screen, "LeaderboardBack", {1200, 40}, {110, 36}, "Back",
         [&scene] { closeMenuScreen(scene, "LeaderboardScreen"); });
}

void buildInfo(ek::Scene& scene, ek::GameObject& menu) {
  ek::GameObject& screen = screenBase(menu, "InfoScreen", "About");
  sp::sprite(screen, "InfoPanel", {640, 390}, "panel", {820, 520}, kPanel);
  auto& tabs = screen.add<infoPageNavigation>();
  ek::GameObject& us = sp::node(screen, "AboutUsPage", {640, 390});
  text(us, "AboutUsText", {0, -40},
       "Emberkin is made by a small studio of card game lovers who draw every creature by code "
       "and test every rule by a bot.\n\nVisit us on our website or follow our page for news "
       "of new cards.",
       20, 660);
  auto& links = us.add<AboutUSNavigator>();
  button(us, "WebsiteLink", {-140, 170}, {220, 44}, "Our website",
         [&links] { links.RedirectToWebsite(); });
  button(us, "SocialPageLink", {140, 170}, {220, 44}, "Our page",
         [&links] { links.RedirectToFBPage(); });
  ek::GameObject& linkNotice = text(us, "LinkNotice", {0, 215}, "", 18);
  linkNotice.label->color = ek::Color::rgb(0xff9a7a);
  linkNotice.setActive(false);
  links.notice = linkNotice.ref();
  // Both pages share one position, so the second starts inactive and About us is what the screen
  // first shows.
  ek::GameObject& game = sp::node(screen, "AboutGamePage", {640, 390}, false);
  text(game, "AboutGameText", {0, -20},
       "Two gods, thirty health each. Place units on your eight slots, cast spells, attack the "
       "enemy's cards and god. While a taunt stands, the enemy's units must attack it first. "
       "Mana refills every second turn: 1 (2 for the player who goes second), then 3, 7 and 10.\n\nBuild a deck of twelve "
       "cards, at most three of each limited class; winning against people earns experience, "
       "and levels unlock cards.",
       20, 700);
  tabs.AboutusDialog = us.ref();
  tabs.AboutgameDialog = game.ref();
  tabs.aboutusButton = button(screen, "AboutUsTab", {540, 170}, {180, 42}, "About us",
                              [&tabs] { tabs.aboutUS(); })
                           .ref();
  tabs.aboutgameButton = button(screen, "AboutGameTab", {740, 170}, {180, 42}, "About the game",
                                [&tabs] { tabs.aboutGame(); })
                             .ref();
  button(screen, "InfoBack", {1200, 40}, {110, 36}, "Back",
         [&scene] { closeMenuScreen(scene, "InfoScreen"); });

  // The account panel waits off-screen at the left; its tab slides it in and out.
  ek::GameObject& in = sp::node(screen, "AccountIn", {170, 390});
  // Out, the 300 wide panel is centred at -130 and spans -280 to 20. Its tab, 170 right of the
  // centre and 40 wide, then spans 20 to 60, so it can still be pressed. In, the panel spans 20 to
  // 320.
  ek::GameObject& out = sp::node(screen, "AccountOut", {-130, 390});
  ek::GameObject& account = sp::sprite(screen, "AccountPanel", out.position, "panel", {300, 300}, kPanel + 5);
  text(account, "AccountText", {0, -40}, "Your account", 22);
  // The tab gets no action here; AccountViewManager is attached to the tab itself and is given the
  // two positions.
  ek::GameObject& toggle = button(account, "AccountTab", {170, 0}, {40, 120}, ">");
  auto& view = toggle.add<AccountViewManager>();
  view.accountDialogIn = in.ref();
  view.accountDialogOut = out.ref();
}

}  // namespace

void buildInfoScreens(ek::Scene& scene, ek::GameObject& menu) {
  buildLeaderboard(scene, menu);
  buildInfo(scene, menu);
}

}  // namespace emberkin
