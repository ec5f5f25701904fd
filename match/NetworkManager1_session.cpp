// The match manager's session of a human match: connecting, finding a room of two, starting
// the match on both clients at once, and the two players' names and pictures.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/sequence.hpp"
#include "match/NetworkManager1.hpp"
#include "match/boardBoss.hpp"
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
constexpr std::string_view kSearchingDialog = "SearchingDialog";
}  // namespace

void NetworkManager1::Connect() {
  searching_ = true;
  reconnecting_ = false;
  flags().searchStartedAt = time();
  connectAgain();
}

void NetworkManager1::connectAgain() {
  leftOnPurpose_ = false;
  isConnecting = true;
  ek::RoomService& room = ctx().room();
  room.setOfflineMode(false);
  room.connect(kGameVersion);
}

void NetworkManager1::Disconnect() {
  isConnecting = false;
  searching_ = false;
  disconnectOnPurpose();
}

void NetworkManager1::onSessionEvent(const ek::RoomEvent& e) {
  ek::RoomService& room = ctx().room();
  // A bot match runs the service offline; its local room is no search.
  if (room.offlineMode()) return;
  switch (e.kind) {
    case ek::RoomEventKind::JoinedLobby:
      isConnecting = false;
      reconnecting_ = false;
      room.joinRandomRoom();
      break;
    case ek::RoomEventKind::JoinRandomFailed:
      // Two players who search at once with the same room list name the same room.
      room.joinOrCreateRoom(std::string(kRoomNamePrefix) + std::to_string(room.listedRoomCount()),
                            kRoomPlayers);
      break;
    case ek::RoomEventKind::JoinedRoom:
      movingRoom_ = false;
      log().info("in the room '" + room.roomName() + "' with " + std::to_string(room.playerCount()) +
                 " of " + std::to_string(kRoomPlayers) + " players");
      // Only the second player's join makes two; the first player's client waits for its call,
      // and meanwhile looks for an older room where another player waits (two players who
      // searched with different room lists are alone in two rooms).
      if (room.playerCount() == kRoomPlayers)
        room.rpc(std::string(calls::startGame), {}, false);
      else if (searching_) {
        if (roomLook_) stopSequence(roomLook_);
        roomLook_ = startSequence(lookForOlderRoom(), "lookForOlderRoom");
      }
      break;
    case ek::RoomEventKind::RoomListed:
      moveToOlderRoom();
      break;
    case ek::RoomEventKind::JoinFailed:
      movingRoom_ = false;
      log().info("the room could not be joined: " + e.detail);
      // The room filled up under this client, or the relay refused it: the search goes on.
      if (searching_ && !humanMatchStarted_) startSequence(searchAgainAfter(kSearchRetrySeconds, false), "searchAgain");
      break;
    case ek::RoomEventKind::Disconnected:
      // A connection lost while searching (the relay dropped this client or is gone) is made
      // again; the ghost timer still ends the search at its time.
      if (searching_ && !humanMatchStarted_ && !leftOnPurpose_) {
        log().info("the search lost the relay (" + e.detail + "); connecting again");
        reconnecting_ = true;
        startSequence(searchAgainAfter(kSearchRetrySeconds, true), "searchAgain");
      }
      break;
    case ek::RoomEventKind::ConnectionFailed:
      isConnecting = false;
      if (searching_ && reconnecting_) {
        log().info("the relay cannot be reached again yet (" + e.detail + ")");
        startSequence(searchAgainAfter(kSearchRetrySeconds, true), "searchAgain");
        break;
      }
      log().warning("no connection to the multiplayer service: " + e.detail);
      if (auto* d = disconnectDialog.get()) d->setActive(true);
      break;
    default:
      break;
  }
}

ek::Task NetworkManager1::searchAgainAfter(double seconds, bool reconnect) {
  co_await ek::wait(seconds);
  if (!searching_ || humanMatchStarted_) co_return;
  ek::RoomService& room = ctx().room();
  if (room.offlineMode() || room.inRoom()) co_return;
  if (reconnect || !room.connected())
    connectAgain();
  else
    room.joinRandomRoom();
}

ek::Task NetworkManager1::lookForOlderRoom() {
  // While this client waits in its room; a player who comes and goes before the match starts
  // leaves it waiting, and looking, again.
  ek::RoomService& room = ctx().room();
  while (searching_ && !humanMatchStarted_ && !room.offlineMode() && room.inRoom()) {
    if (room.playerCount() == 1) room.refreshRoomList();
    co_await ek::wait(kRoomLookSeconds);
  }
}

void NetworkManager1::moveToOlderRoom() {
  ek::RoomService& room = ctx().room();
  if (!searching_ || humanMatchStarted_ || movingRoom_ || !room.inRoom() || room.playerCount() != 1)
    return;
  const std::string older = room.olderOpenRoom();
  if (older.empty()) return;
  // Of two players alone in two rooms, the one in the younger room moves: both read the same
  // list, oldest first, so they never pass each other.
  log().info("another player waits in the older room '" + older + "'; moving there");
  movingRoom_ = true;
  room.leaveRoom();
  room.joinOrCreateRoom(older, kRoomPlayers);
}

void NetworkManager1::returnToSearch(const std::string& why) {
  log().info("the room was lost before the match began (" + why + "); the search goes on");
  // StartGameRpc counted a match that never was.
  ek::Prefs& prefs = ctx().prefs();
  prefkeys::set(prefs, prefkeys::PvPMatches, std::max(0, prefkeys::get(prefs, prefkeys::PvPMatches) - 1));
  flags().resumeSearch = true;
  disconnectOnPurpose();
  ctx().requestReload();
}

void NetworkManager1::start() {
  if (!flags().resumeSearch) return;
  flags().resumeSearch = false;
  resumeSearch();
}

void NetworkManager1::resumeSearch() {
  // As the menu's search does, with the ghost timer counting from the search's first start.
  const double startedAt = flags().searchStartedAt;
  leftOnPurpose_ = false;
  ek::GameObject* dialog = scene().findIncludingInactive(std::string(kSearchingDialog));
  if (!dialog) {
    log().error("the search cannot go on: the scene has no searching dialog");
    return;
  }
  dialog->setActive(true);
  if (auto* b = board.get())
    if (auto* boss = b->get<boardBoss>()) boss->TutorialTurnOff();
  flags().isFakeMP = false;
  flags().isSinglePlayer = false;
  if (auto* ghost = dialog->get<GhostSearchSeam>()) ghost->resumeTimer(startedAt);
  // A pause first: a room that breaks every join at once is not asked for again at once.
  searching_ = true;
  reconnecting_ = true;
  startSequence(searchAgainAfter(kSearchRetrySeconds, true), "searchAgain");
}

void NetworkManager1::StartGameRpc() {
  // One match a scene: a second start would deal a second pair of spawners onto the board.
  if (humanMatchStarted_ || flags().isSinglePlayer) {
    log().warning("StartGameRpc ignored: a match is already on this board");
    return;
  }
  humanMatchStarted_ = true;
  searching_ = false;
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
  opponentHeard_ = true;
  NetworkManager1Statics& f = flags();
  f.playerName2 = pName;
  f.fbid2 = fid;
  ek::Prefs& prefs = ctx().prefs();
  if (auto* l = myPlayerName.get(); l && l->label) l->label->text = prefkeys::get(prefs, prefkeys::playername);
  if (ctx().room().playerCount() != 1)
    if (auto* l = enemyPlayerName.get(); l && l->label) l->label->text = pName;
  // The pictures are loaded once a match: the opponent of a match does not change, and a
  // client that repeats its "writeInfo" must not set off a download each time.
  if (picturesAsked_) return;
  picturesAsked_ = true;
  startSequence(DownloadMyDp(myPlayerTexture, prefkeys::get(prefs, prefkeys::fbid)), "DownloadMyDp");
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
