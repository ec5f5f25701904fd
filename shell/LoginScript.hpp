#pragma once
// The login screen: at every scene load it decides between the tutorial offer, the login dialog
// and the main menu with the stored profile; it makes guest profiles, logs out, keeps the
// profile in step with the profile server and fetches the random opponent of every load.
#include <cstdint>
#include <string>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class PlayerExpManager;
class PlayerStats;
class MainMenuManager;
class WebClient;

class LoginScript : public ek::BehaviourT<LoginScript> {
 public:
  static constexpr const char* kTypeName = "LoginScript";
  static constexpr int kGuestNumberMax = 9998;

  ek::Ref<ek::GameObject> loginDialog, loginDialogIn, loginDialogOut;
  ek::Ref<ek::GameObject> playButton, playButtonIn, playButtonOut;
  ek::Ref<ek::GameObject> settingsPanel, settingsPanelOut;
  ek::Ref<ek::GameObject> tutorialScreen;
  ek::Ref<ek::GameObject> refFBButton, refLogoutButton;  // exactly one is shown
  ek::Ref<ek::GameObject> playerLevel;                   // the level label
  ek::Ref<PlayerExpManager> pmx;
  ek::Ref<PlayerStats> playerStats;
  ek::Ref<MainMenuManager> m3;  // enabled once somebody is logged in
  ek::Ref<WebClient> myWC;

  std::string name;  // the guest name just made
  std::string fbid;  // sent with the random-opponent request; scene content
  // What the sign-in gave: the player's name and identifier on the profile server.
  std::string fbPlayerName, fbPlayerFBID;
  int32_t fbPlayerLevel = 0;
  // The random profile last received.
  std::string ranPlayerName, ranPlayerFBID;
  int32_t ranPlayerLevel = 0;

  void remap(const ek::CloneMap& m) override;
  /// The creation step: the tutorial offer while "Tutorial" is "On" (stored so when empty),
  /// else the login dialog moves in.
  void awake() override;
  /// The start step: the random-opponent request, then the login dialog or the main menu.
  void start() override;

  /// Guest login: a new guest profile "Ghost" + 1..9998, the main menu at once.
  void OnGuestLogin();
  /// Swaps the social-login button for the logout button.
  void LogIntoFB();
  /// Logout: every stored preference deleted, "Tutorial" "Off", the login dialog back.
  void LogOutOffFb();
  /// A sign-in succeeded: the player is `signedName` / `signedId` at the profile server; the
  /// login mode becomes "FB" and the server's profile is asked for.
  void signedIn(const std::string& signedName, const std::string& signedId);
  /// Request 1 for fbPlayerFBID; the reply restores or creates the profile.
  void getData();
  /// The new profile for the server, then startGame.
  void setData();
  /// Leaves the login screen: the main menu is enabled and the scene reloads.
  void startGame();
  /// The profile upload, then the main menu enabled and the login dialog hidden.
  void UpdateData();
  /// Request 2: the random opponent.
  void RandomPlayerid();

 private:
  void WcRespCallback(const std::string& reply);
  void WcRespRanCallback(const std::string& reply);
  void showLevelForStored();
  int32_t levelLabelValue() const;
  void enableMenu();
  int ownRepeats_ = 0;
};

}  // namespace emberkin
