#pragma once
// The match manager on "NetworkManager": starts a bot match, creates the card spawners,
// receives both decks, shows and places the gods, shows the god and mana labels, starts the
// deal, and starts another bot match on the same scene after a bot match. The set-up steps are
// remote-call targets ("writeDeckA", "writeDeckB", "spawnTheGod", "playGodPlacementAnim",
// "godStats", "spawnTheCard"); a bot match calls them directly.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "engine/room.hpp"
#include "match/matchStatics.hpp"

namespace emberkin {

class countDown;

class NetworkManager1 : public ek::BehaviourT<NetworkManager1> {
 public:
  static constexpr const char* kTypeName = "NetworkManager1";
  static constexpr float kOwnGodScaleA = 1.135f, kOwnGodScaleB = 1.115f, kEnemyGodScale = 1.095f;
  static constexpr float kVersusGodScale = 1.25f;
  static constexpr int kGodDepth = 44, kVersusGodDepth = 70;
  static constexpr const char* kBoardMusic =
      "board_music";  // the match music, as the audio service names it

  // Spawners of this client: side-A client p1 / p1_Remote, side-B client p2 / p2_Remote.
  ek::Ref<ek::GameObject> p1, p1_Remote, p2, p2_Remote;
  // Gods: own and opponent's on the side-A client (godA, god_RemoteA) and on the side-B client.
  ek::Ref<ek::GameObject> godA, god_RemoteA, godB, god_RemoteB;
  std::string god1 = "god1", god2 = "god2";  // the two god pictures

  // Deck data received with "writeDeckA" / "writeDeckB".
  std::string player1_deck, player1God, playerName1, fbid1;
  int32_t pLevel = 0;
  std::string player2_deck, player2God;

  // Given by the scene.
  ek::Ref<ek::GameObject> refplayerLevel;                     // the menu's level label
  ek::Ref<ek::GameObject> myplayerHolder, enemyplayerHolder;  // the two player banners
  ek::Ref<ek::GameObject> myHolder, enemyHolder;  // the same banners, as the god step names them
  ek::Ref<ek::GameObject> myplayerHolderPos, enemyplayerHolderPos;
  ek::Ref<ek::GameObject> darkScreen, board, loadingScreen, mainMenu, versusScreen;
  ek::Ref<ek::GameObject> myLevelLabel, enemyLevelLabel;  // the versus screen's level labels
  ek::Ref<ek::GameObject> ownGodPosition, enemyGodPosition;
  ek::Ref<ek::GameObject> clock, endTurnButton, roundLabel, rope;
  ek::Ref<ek::GameObject> cardA, cardB;  // spawner templates
  ek::Ref<ek::GameObject> StartPoint, StartPoint_Remote;
  ek::Ref<ek::GameObject> disconnectDialog;  // shown when a human match breaks off

  // The session of a human match (NetworkManager1_session.cpp).
  static constexpr const char* kGameVersion = "1.0";
  static constexpr int kRoomPlayers = 2;
  /// A picture that cannot be had is asked for again this many times in all, with a pause
  /// between the attempts, then the guest picture stays.
  static constexpr int kPictureAttempts = 4;
  static constexpr double kPictureRetrySeconds = 2.0;
  /// A player alone in a room asks for the room list this often, to move to an older room where
  /// another player waits (two searches that overlap then meet in the older room).
  static constexpr double kRoomLookSeconds = 1.0;
  /// The pause before a search tries again after a refused join or a lost connection.
  static constexpr double kSearchRetrySeconds = 1.0;
  // The two players' banner labels and pictures, and the picture shown for guests.
  ek::Ref<ek::GameObject> myPlayerName, myPlayerTexture, enemyPlayerName, enemyPlayerTexture;
  std::string guestPic = "guest";
  bool isConnecting = false;  // from Connect until the lobby has been joined

  /// Connects to the multiplayer service with the game version "1.0" for a human match; the
  /// lobby, room and failure notices then carry the search on (the search itself clears
  /// `isSinglePlayer` and resets the ghost timer).
  void Connect();
  /// Leaves the multiplayer service on purpose (cancelling a search): no notice that follows
  /// counts as a lost room.
  void Disconnect();
  /// Starts a human match on this client (remote-call target "StartGameRpc", sent by the client
  /// whose join brought the room to two): menu off, loading screen on, both spawners, the board,
  /// "PvPMatches" + 1, and this player's "writeInfo" to the room. A second start of the same
  /// scene is refused and logged.
  void StartGameRpc();
  /// The opponent's name and identifier (remote-call target "writeInfo"); the own copy, whose
  /// flag equals this client's master flag, is ignored.
  void writeInfo(const std::string& pName, const std::string& fid, bool isTheMasterClient);
  /// Shows the picture of the player `id` in `target`: the guest picture for a guest ("0") or no
  /// identifier, else the downloaded one, asked for again after a pause when a download fails,
  /// at most kPictureAttempts times; the guest picture stays when none came.
  ek::Task DownloadMyDp(ek::Ref<ek::GameObject> target, std::string id);

  /// Resets the tutorial flag, remembers where the gods stand and registers the set-up calls.
  void awake() override;
  /// Takes up a search whose room was lost before its match began (see onRoomLost).
  void start() override;
  void remap(const ek::CloneMap& m) override;

  /// Starts a bot match on this client. Refuses, logging the reason and changing nothing
  /// stored or shown, when the match cannot be dealt (whyNoBotMatchCanBeDealt); returns
  /// whether it started.
  bool BotMatchFind();
  /// Why a bot match cannot be dealt now, or nothing when it can: "MyDeck" must be twelve
  /// well-formed card lines, and the catalogue must offer twelve cards that fit the bot's class
  /// allowances at the level the level label shows.
  std::optional<std::string> whyNoBotMatchCanBeDealt() const;
  /// The play-mode screen's bot match start, after `seconds`: the menu goes and BotMatchFind
  /// deals (a disguised match keeps `isFakeMP`).
  void BotMatchFindLater(double seconds);
  /// Creates this client's two spawners for a human match.
  void SpawnPlayers();
  /// Shows the board: dark screen and board on, match music on.
  void SpawnGameObjects();
  /// The match music on and the menu music off, through the music sources (so the music
  /// setting holds); straight through the audio service where the scene has no sources.
  void switchToBoardMusic();

  void writeDeckA(const std::string& cardDeck, const std::string& godName, int32_t level,
                  const std::string& pName, const std::string& fid, bool isItMasterClient);
  void writeDeckB(const std::string& cardDeck, const std::string& godName, int32_t level,
                  const std::string& pName, const std::string& fid, bool isItMasterClient);
  void spawnTheGod(bool isTheMasterClient);
  void playGodPlacementAnim(bool isTheMasterClient);
  void godStats(bool isTheMasterClient);
  void spawnTheCard(bool isTheMasterClient);

  /// After a bot match: clears the board and starts another bot match without a reload. When
  /// no bot match can be dealt it logs why and changes nothing: the result screen stays.
  void RestartSinglePlayer();

  // --- leaving the board (NetworkManager1_end.cpp) ---
  /// Button sound, match music on, disconnect, an interstitial unless the match was the
  /// tutorial, and a reload of the first scene.
  void RestartGame();
  /// Credits a win ("Wins" + 1), then RestartGame.
  void LeaveGame();
  /// The disconnect dialog's way out: LeaveGame when the opponent left a match this client had
  /// not lost (a forfeit), RestartGame otherwise.
  void leaveAfterDisconnect();
  /// The other player has left the room (only while in a room): after the result, a win's
  /// streak not yet counted is counted and this client disconnects; before it, the match stops
  /// and the disconnect dialog is shown.
  void onOtherPlayerLeft();
  /// This client has lost the room without leaving it: on the menu or after the result it
  /// disconnects; during a match the win streak is lost, the match stops and the disconnect
  /// dialog is shown.
  void onRoomLost();

  /// The board sequence: fades the dark screen out and activates the clock, the end-turn
  /// control, the round label and the rope.
  ek::Task SpawnBoardObjects();

  /// The local player's level as the menu's level label shows it; throws std::runtime_error
  /// (logged, and the operation stops) when the label is missing or holds no number.
  int32_t localPlayerLevel() const;
  bool isMasterClient() const;

 private:
  NetworkManager1Statics& flags() const;
  void createSpawner(const char* name, const ek::Ref<ek::GameObject>& tmpl,
                     const ek::Ref<ek::GameObject>& point, bool isAIBot);
  void activateHolders(bool sideA);
  void showGod(ek::GameObject& god, const std::string& godName);
  void placeGod(ek::GameObject& god, ek::GameObject& position, float scale);
  void registerRemoteCalls();
  ek::Task restartClockLater();
  ek::Task botMatchAfter(double seconds);
  void registerRoomEvents();
  void onSessionEvent(const ek::RoomEvent& e);
  // The search goes on by itself until a match starts, it is cancelled or the ghost timer ends
  // it: a refused join, a room or a connection lost before the match began all lead back to it.
  void connectAgain();
  ek::Task searchAgainAfter(double seconds, bool reconnect);
  ek::Task lookForOlderRoom();
  void moveToOlderRoom();
  bool matchBeganWithOpponent() const { return humanMatchStarted_ && opponentHeard_; }
  void returnToSearch(const std::string& why);
  void resumeSearch();
  void showPicture(const ek::Ref<ek::GameObject>& target, const std::string& name,
                   std::string bytes);
  void disconnectOnPurpose();
  void breakOffMatch();
  countDown* clockBehaviour() const;
  bool resultShown() const;
  std::string localSide() const;

  ek::Vec2 godAHome_{}, godRemoteAHome_{};
  bool leftOnPurpose_ = false;      // this client asked to leave; the room's notice is no loss
  bool opponentForfeited_ = false;  // the opponent left a match this client had not lost
  bool humanMatchStarted_ = false;  // StartGameRpc ran on this scene
  bool searching_ = false;          // a human search runs: from Connect until a match starts
  bool reconnecting_ = false;       // the search's connection was lost and is being made again
  bool movingRoom_ = false;         // left a lonely room for an older one; the leave is no loss
  bool opponentHeard_ = false;      // the opponent's "writeInfo" came: the match is on for both
  bool picturesAsked_ = false;      // the two players' pictures are loading or loaded
  std::shared_ptr<ek::SequenceState> roomLook_;  // the look for an older room, while one runs
};

}  // namespace emberkin
