/*
 * Fills both players' halves of the screen from the stored profile, the shared match flags and
 * downloaded pictures. In a human match the opponent's call leads to getRealOpponent, which sets
 * the texts at once and starts one download sequence per picture. In a disguised match
 * fakeMultiplayer sets isFakeMP, activates the screen and calls getFakeOpponent, which downloads
 * nothing and writes the ghost's name into the flags. Wherever a picture cannot be had, the guest
 * picture takes its place.
 */
#include "net/vsScreenRef.hpp"

#include <memory>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/sequence.hpp"
#include "match/boardBoss.hpp"
#include "match/ghostName.hpp"
#include "match/matchStatics.hpp"
#include "match/remoteCalls.hpp"
#include "profile/prefsKeys.hpp"
#include "profile/profileProtocol.hpp"

namespace emberkin {

void vsScreenRef::remap(const ek::CloneMap& m) {
  for (auto* r : {&myName, &enemyName, &myLevel, &enemyLevel, &myDP, &enemyDP, &myTexture,
                  &enemyTexture, &mm})
    m(*r);
  // Handled apart from the loop because its reference has a different type.
  m(bb);
}

void vsScreenRef::awake() {
  // The flag is read once, here, so it must be set before this object wakes; connectToFakePlayer
  // sets it before it activates the screen.
  if (!ctx().statics<NetworkManager1Statics>().isFakeMP)
    if (auto* b = bb.get()) b->doRealBannerAnimations();
  // The opponent's information fills the screen; the own copy of the call is not the opponent.
  scene().onRemoteCall(std::string(calls::writeInfo), *this, [this](const ek::RemoteCall& c) {
    const calls::CallArgs a(c);
    // The call's name and level are not passed on: getRealOpponent shows what the match flags hold
    // at this moment.
    if (a.flag(2) != ctx().room().isMasterClient()) getRealOpponent();
  });
}

// A missing object, or one without a label, is skipped silently, so the other fields still get
// filled.
void vsScreenRef::setText(const ek::Ref<ek::GameObject>& label, const std::string& text) {
  if (auto* l = label.get(); l && l->label) l->label->text = text;
}

void vsScreenRef::showGuest(const ek::Ref<ek::GameObject>& target) {
  ek::GameObject* view = target.get();
  if (!view) return;
  if (!view->texture) view->texture.emplace();
  view->texture->textureName = guestPic;
  // Without this, the bytes of an earlier download would stay beside the guest picture's name.
  view->texture->bytes.clear();
}

void vsScreenRef::getRealOpponent() {
  ek::Prefs& prefs = ctx().prefs();
  const NetworkManager1Statics& f = ctx().statics<NetworkManager1Statics>();
  setText(myName, prefkeys::get(prefs, prefkeys::playername));
  setText(myLevel, "Level " + std::to_string(prefkeys::get(prefs, prefkeys::level)));
  // Each picture has its own sequence, so a slow or failed download does not hold up the other.
  startSequence(DownloadMyPicture(myTexture, prefkeys::get(prefs, prefkeys::fbid)), "DownloadMyPicture");
  setText(enemyName, f.playerName2);
  setText(enemyLevel, "Level " + std::to_string(f.pLevel2));
  startSequence(DownloadRTPPicture(enemyTexture, f.fbid2), "DownloadRTPPicture");
}

void vsScreenRef::getFakeOpponent() {
  ek::Prefs& prefs = ctx().prefs();
  setText(myName, prefkeys::get(prefs, prefkeys::playername));
  setText(myLevel, "Level " + std::to_string(prefkeys::get(prefs, prefkeys::level)));
  const ek::GameObject* menuPicture = mm.get();
  // The own picture is taken from the menu instead of being downloaded again; a guest login, a
  // missing menu object or one without a texture falls back to the guest picture.
  if (prefkeys::get(prefs, prefkeys::LoginMode) == "Guest" || !menuPicture || !menuPicture->texture) {
    showGuest(myTexture);
  } else if (auto* view = myTexture.get()) {
    view->texture = menuPicture->texture;
  }
  // Outside a disguised match only the own half is filled.
  if (!ctx().statics<NetworkManager1Statics>().isFakeMP) return;
  // The ghost's name is kept as the opponent's, so the board's banner shows the same one.
  NetworkManager1Statics& flags = ctx().statics<NetworkManager1Statics>();
  flags.playerName2 = ghostName(ctx().random);
  setText(enemyName, flags.playerName2);
  setText(enemyLevel, kGhostLevel);
  showGuest(enemyTexture);
  if (auto* b = bb.get()) b->doBannerAnimations();
}

ek::Task vsScreenRef::DownloadMyPicture(ek::Ref<ek::GameObject> target, std::string id) {
  co_await downloadOnce(std::move(target), std::move(id));
}

ek::Task vsScreenRef::DownloadRTPPicture(ek::Ref<ek::GameObject> target, std::string id) {
  co_await downloadOnce(std::move(target), std::move(id));
}

// The parameters are taken by value because the coroutine resumes after the caller's arguments may
// be gone.
ek::Task vsScreenRef::downloadOnce(ek::Ref<ek::GameObject> target, std::string id) {
  // A guest has no picture to ask for.
  if (id.empty() || id == "0") {
    showGuest(target);
    co_return;
  }
  const std::string url = profileproto::pictureUrl(ctx().settings, id);
  auto download = ctx().web().getBytesReply(url);
  // The raw pointer stays valid during the wait because `download` lives in the coroutine's frame.
  co_await ek::waitUntil([d = download.get()] { return d->done; });
  // Resolved only after the wait, since the target may have disappeared meanwhile.
  ek::GameObject* view = target.get();
  if (!view) co_return;
  // A reply that succeeds but brings no bytes counts as a failure.
  if (!download->ok || download->bytes.empty()) {
    showGuest(target);
    co_return;
  }
  if (!view->texture) view->texture.emplace();
  view->texture->textureName = url;
  view->texture->bytes = std::move(download->bytes);
}

}  // namespace emberkin
