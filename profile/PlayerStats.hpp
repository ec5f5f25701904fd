#pragma once
// The player panel: name, level, wins and the player's picture (downloaded from the social
// network, or the guest picture for a guest).

#include <cstdint>
#include <string>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

// A picture the panel holds: its name and its encoded bytes (empty bytes: drawn by name).
struct PanelPicture {
  std::string name;
  std::string bytes;
};

class PlayerStats : public ek::BehaviourT<PlayerStats> {
 public:
  static constexpr const char* kTypeName = "PlayerStats";

  ek::Ref<ek::GameObject> playerName;    // label: the display name
  ek::Ref<ek::GameObject> score;         // label: "Level : " and the level
  ek::Ref<ek::GameObject> wins;          // label: "Wins : " and the wins
  ek::Ref<ek::GameObject> playerlevel;   // the level label, read by the start step
  ek::Ref<ek::GameObject> vsprofilePic;  // object with a texture view for a downloaded picture
  ek::Ref<ek::GameObject> refPic;        // object with a texture view for the guest picture
  PanelPicture profilePic;               // the last downloaded picture
  PanelPicture guestPic;                 // scene content: the guests' picture
  std::string fbID;                      // kept for the scene; not used
  int32_t pLevel = 0;                    // kept for the scene; not used

  // Fills the panel from the stored "playername", "fbid" and "LoginMode" and the level
  // label's number (a label that is not a number is logged and read as 0). The main menu
  // calls it again explicitly.
  void start() override;

  // Shows the panel's object and fills it; a guest ("Guest") gets guestPic in refPic, any
  // other mode starts DownloadPicture(fbidd). A missing label is logged by the engine and
  // ends the operation.
  void showMyStats(const std::string& playername, const std::string& fbidd, int32_t level,
                   const std::string& mode);

  // Timed sequence: fetches the social network's picture of `fbidd` into profilePic and
  // vsprofilePic's texture view, whatever the download yields (empty bytes after a failure).
  // Ends at once for an empty identifier; never runs on after this panel is gone.
  ek::Task DownloadPicture(std::string fbidd);

  void remap(const ek::CloneMap& m) override {
    m(playerName);
    m(score);
    m(wins);
    m(playerlevel);
    m(vsprofilePic);
    m(refPic);
  }
};

}  // namespace emberkin
