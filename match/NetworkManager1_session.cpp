// The match manager's session of a human match: connecting, finding a room of two, starting
// the match on both clients at once, and the two players' names and pictures.
#include <memory>
#include <string>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/sequence.hpp"
#include "match/NetworkManager1.hpp"
#include "match/matchNames.hpp"
#include "match/matchSeams.hpp"
#include "match/remoteCalls.hpp"
#include "match/saturating.hpp"
#include "profile/prefsKeys.hpp"
#include "profile/profileProtocol.hpp"

namespace emberkin {

namespace {
constexpr std::string_view kRoomNamePrefix = "Room ";
constexpr std::string_view kMatchFoundSound = "play_MatchFound";
constexpr std::string_view kGuestId = "0";
}  // namespace

void NetworkManager1::Connect() {
  leftOnPurpose_ = false;
  isConnecting = true;
  ek::RoomService& room = ctx().room();
  room.setOfflineMode(false);
  room.connect(kGameVersion);
}

void NetworkManager1::Disconnect() {
  isConnecting = false;
  disconnectOnPurpose();
}

void NetworkManager1::onSessionEvent(const ek::RoomEvent& e) {
  ek::RoomService& room = ctx().room();
  // A bot match runs the service offline; its local room is no search.
  if (room.offlineMode()) return;
  switch (e.kind) {
    case ek::RoomEventKind::JoinedLobby:
      isConnecting = false;
      room.joinRandomRoom();
      break;
    case ek::RoomEventKind::JoinRandomFailed:
      // Two players who search at once with the same room list name the same room.
      room.joinOrCreateRoom(std::string(kRoomNamePrefix) + std::to_string(room.listedRoomCount()),
                            kRoomPlayers);
      break;
    case ek::RoomEventKind::JoinedRoom:
      log().info("in the room '" + room.roomName() + "' with " + std::to_string(room.playerCount()) +
                 " of " + std::to_string(kRoomPlayers) + " players");
      // Only the second player's join makes two; the first player's client waits for its call.
      if (room.playerCount() == kRoomPlayers) room.rpc(std::string(calls::startGame), {}, false);
      break;
    case ek::RoomEventKind::JoinFailed:
      // The room filled up under this client; the ghost timer ends the search.
      log().info("the room could not be joined: " + e.detail);
      break;
    case ek::RoomEventKind::ConnectionFailed:
      isConnecting = false;
      log().warning("no connection to the multiplayer service: " + e.detail);
      if (auto* d = disconnectDialog.get()) d->setActive(true);
      break;
    default:
      break;
  }
}

void NetworkManager1::StartGameRpc() {
  // One match a scene: a second start would deal a second pair of spawners onto the board.
  if (humanMatchStarted_ || flags().isSinglePlayer) {
    log().warning("StartGameRpc ignored: a match is already on this board");
    return;
  }
  humanMatchStarted_ = true;
  if (auto* menu = mainMenu.get()) menu->setActive(false);
  if (auto* l = loadingScreen.get()) l->setActive(true);
  if (auto* v = versusScreen.get()) v->setActive(true);
  seams::ruleSound(scene(), kMatchFoundSound);
  SpawnPlayers();
  SpawnGameObjects();
  ek::Prefs& prefs = ctx().prefs();
  prefkeys::set(prefs, prefkeys::PvPMatches, saturatingAdd(prefkeys::get(prefs, prefkeys::PvPMatches), 1));
  ctx().room().rpc(std::string(calls::writeInfo),
                   {prefkeys::get(prefs, prefkeys::playername), prefkeys::get(prefs, prefkeys::fbid),
                    isMasterClient()},
                   true);
}

void NetworkManager1::writeInfo(const std::string& pName, const std::string& fid,
                                bool isTheMasterClient) {
  if (isTheMasterClient == isMasterClient()) return;
  NetworkManager1Statics& f = flags();
  f.playerName2 = pName;
  f.fbid2 = fid;
  ek::Prefs& prefs = ctx().prefs();
  if (auto* l = myPlayerName.get(); l && l->label) l->label->text = prefkeys::get(prefs, prefkeys::playername);
  startSequence(DownloadMyDp(myPlayerTexture, prefkeys::get(prefs, prefkeys::fbid)), "DownloadMyDp");
  if (ctx().room().playerCount() != 1)
    if (auto* l = enemyPlayerName.get(); l && l->label) l->label->text = pName;
  startSequence(DownloadMyDp(enemyPlayerTexture, fid), "DownloadMyDp");
}

void NetworkManager1::showPicture(const ek::Ref<ek::GameObject>& target, const std::string& name,
                                  std::string bytes) {
  ek::GameObject* view = target.get();
  if (!view) return;
  if (!view->texture) view->texture.emplace();
  view->texture->textureName = name;
  view->texture->bytes = std::move(bytes);
}

ek::Task NetworkManager1::DownloadMyDp(ek::Ref<ek::GameObject> target, std::string id) {
  // The guest picture shows at once, and stays unless a real one arrives.
  showPicture(target, guestPic, {});
  if (id.empty() || id == kGuestId) co_return;
  const std::string url = profileproto::pictureUrl(ctx().settings, id);
  for (int attempt = 1; attempt <= kPictureAttempts; ++attempt) {
    // The reply lives in this sequence's frame; once the board is gone it is dropped.
    auto download = ctx().web().getBytesReply(url);
    co_await ek::waitUntil([d = download.get()] { return d->done; });
    if (download->ok && !download->bytes.empty()) {
      showPicture(target, url, std::move(download->bytes));
      co_return;
    }
    if (attempt < kPictureAttempts) co_await ek::wait(kPictureRetrySeconds);
  }
  log().info("the picture of player " + id + " could not be loaded; the guest picture stays");
}

}  // namespace emberkin

namespace emberkin {

void NetworkManager1::BotMatchFindLater(double seconds) {
  startSequence(botMatchAfter(seconds), "BotMatchFind");
}

ek::Task NetworkManager1::botMatchAfter(double seconds) {
  co_await ek::wait(seconds);
  if (!BotMatchFind()) co_return;
  if (auto* menu = mainMenu.get()) menu->setActive(false);
}

}  // namespace emberkin
