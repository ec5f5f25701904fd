#include "scene/sessionScene.hpp"

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/textFit.hpp"
#include "match/NetworkManager1.hpp"
#include "match/boardBoss.hpp"
#include "net/fakeMultiplayer.hpp"
#include "net/vsScreenRef.hpp"
#include "scene/sceneParts.hpp"

namespace emberkin {

namespace sp = sceneparts;
using namespace layout;

namespace {

constexpr int kBannerDepth = 46;

// A picture holder: the texture view a downloaded picture (or the guest picture) fills.
ek::GameObject& picture(ek::GameObject& parent, const char* name, ek::Vec2 pos, int depth) {
  ek::GameObject& p = sp::node(parent, name, pos);
  p.texture.emplace();
  p.texture->textureName = "guest";
  p.texture->size = {40, 40};
  p.texture->depth = depth;
  return p;
}

struct Banner {
  ek::GameObject *name, *frame, *holder;
};

// A banner's name label beside its picture frame; the picture holder waits off the banner
// until the match places it in the frame.
Banner fillBanner(ek::GameObject& banner) {
  Banner b;
  b.name = &sp::label(banner, "Name", {20, 0}, "", 18, kBannerDepth + 1);
  // Between the picture frame and the banner's right end.
  if (banner.scene() && banner.scene()->ctx().settings.looks) ek::fitToWidth(*b.name, 140, 12);
  b.frame = &sp::sprite(banner, "PictureFrame", {-76, 0}, "panel", {44, 44}, kBannerDepth);
  b.holder = &picture(banner, "Picture", {-76, -60}, kBannerDepth + 1);
  return b;
}

}  // namespace

void buildSession(ek::Scene& scene, ek::GameObject& root, ek::GameObject& menu, const BoardParts& b,
                  ek::GameObject& versus, NetworkManager1& nm) {
  const Banner own = fillBanner(*b.myBanner), enemy = fillBanner(*b.enemyBanner);
  nm.myPlayerName = own.name->ref();
  nm.myPlayerTexture = own.holder->ref();
  nm.enemyPlayerName = enemy.name->ref();
  nm.enemyPlayerTexture = enemy.holder->ref();
  auto* boss = b.board->get<boardBoss>();
  if (boss) {
    boss->playerName = own.name->ref();
    boss->enemyName = enemy.name->ref();
    boss->myDP = own.frame->ref();
    boss->enemyDP = enemy.frame->ref();
    boss->myDPP = own.holder->ref();
    boss->opDPP = enemy.holder->ref();
  }

  // The versus screen: its labels are made with the scene's other versus parts; the pictures
  // and the screen's own behaviour are added here.
  sp::sprite(versus, "VersusVeil", {kCentreX, kCentreY}, "dim", {kWidth, kHeight}, kVersusDepth);
  sp::label(versus, "Versus", {kCentreX, 400}, "VS", 40, kVersusDepth + 4);
  auto& vs = versus.add<vsScreenRef>();
  for (auto [field, name] : {std::pair{&vs.myName, "myName"}, std::pair{&vs.enemyName, "enemyName"},
                             std::pair{&vs.myLevel, "myLevel"}, std::pair{&vs.enemyLevel, "enemyLevel"}})
    if (auto* o = versus.childNamed(name)) *field = o->ref();
  vs.myDP = sp::sprite(versus, "myDP", {440, 390}, "panel", {88, 88}, kVersusDepth + 2).ref();
  vs.enemyDP = sp::sprite(versus, "enemyDP", {840, 390}, "panel", {88, 88}, kVersusDepth + 2).ref();
  ek::GameObject& myTex = picture(versus, "myTexture", {440, 390}, kVersusDepth + 3);
  ek::GameObject& enemyTex = picture(versus, "enemyTexture", {840, 390}, kVersusDepth + 3);
  myTex.texture->size = enemyTex.texture->size = {80, 80};
  vs.myTexture = myTex.ref();
  vs.enemyTexture = enemyTex.ref();
  if (boss) vs.bb = b.board->getRef<boardBoss>();

  // The searching dialog: shown while a human search runs; its ghost timer counts meanwhile.
  ek::GameObject& searching = sp::sprite(menu, "SearchingDialog", {kCentreX, kCentreY}, "dialog",
                                         {kWidth, kHeight}, 190, false);
  searching.touch.emplace();
  searching.touch->size = {kWidth, kHeight};
  searching.touch->depth = 190;
  sp::label(searching, "Text", {0, -20}, "Searching for an opponent...", 28, 195);
  auto& ghost = searching.add<fakeMultiplayer>();
  ghost.vsScrn = versus.getRef<vsScreenRef>();
  ghost.nm = nm.gameObject().getRef<NetworkManager1>();
  (void)scene;
}

}  // namespace emberkin
