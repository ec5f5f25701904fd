#pragma once
// The leaderboard: the five best players from the profile server, each row "name, Wins: n"
// with the player's picture, and a message when the board cannot be read.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class WebClient;

class Leaderboard : public ek::BehaviourT<Leaderboard> {
 public:
  static constexpr const char* kTypeName = "Leaderboard";
  static constexpr int kRows = 5;

  ek::Ref<WebClient> myWC;
  nlohmann::json leaderplayersArr;  // the "player" array last received
  ek::Ref<ek::GameObject> leaderplayersArr1, leaderplayersArr2, leaderplayersArr3,
      leaderplayersArr4, leaderplayersArr5;  // the rows' labels
  ek::Ref<ek::GameObject> rank1DP, rank2DP, rank3DP, rank4DP, rank5DP;  // the rows' pictures
  ek::Ref<ek::GameObject> refOfflineMsg;
  std::string guestPicName = "guest", guestPicBytes;  // shown when a picture cannot be had

  void remap(const ek::CloneMap& m) override;
  /// Requests the leaderboard.
  void start() override { getLeaderbaord(); }
  /// Sends "?command=getLeaderboard" with LeaderbaordsResu as its reply handler; without a web
  /// client nothing is sent (logged).
  void getLeaderbaord();
  /// Fills the rows from a reply. An empty "player" array changes nothing; a reply without the
  /// values (not JSON, the empty text of a failed request, a player without a name) stops there
  /// and shows the offline message, leaving rows already filled as they are. Rows past the end
  /// of a shorter array keep what they showed.
  void LeaderbaordsResu(const std::string& reply);
  /// Downloads the picture of player `id` into `target`; a failed download shows the guests'
  /// picture. Nothing for an empty id.
  ek::Task DownloadOPPicture(std::string id, ek::Ref<ek::GameObject> target);

 private:
  ek::Ref<ek::GameObject>& rowLabel(int row);
  ek::Ref<ek::GameObject>& rowPicture(int row);
};

}  // namespace emberkin
