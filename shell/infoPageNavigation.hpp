#pragma once
// The information dialog's two tabs (about the maker, about the game), the two links that open
// the maker's pages in the system browser, and the account panel that slides in and out.
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class infoPageNavigation : public ek::BehaviourT<infoPageNavigation> {
 public:
  static constexpr const char* kTypeName = "infoPageNavigation";
  ek::Ref<ek::GameObject> AboutusDialog, AboutgameDialog, aboutusButton, aboutgameButton;
  ek::Color selected{1.f, 0.8f, 0.35f, 1.f}, unselected{0.5f, 0.46f, 0.42f, 1.f};

  void remap(const ek::CloneMap& m) override;
  /// Opens the tab about the maker.
  void start() override { aboutUS(); }
  void aboutUS() { choose(true); }
  void aboutGame() { choose(false); }

 private:
  void choose(bool aboutUs);
};

/// The two link controls; the addresses are settings, opened by the device's browser.
class AboutUSNavigator : public ek::BehaviourT<AboutUSNavigator> {
 public:
  static constexpr const char* kTypeName = "AboutUSNavigator";
  void RedirectToWebsite();
  void RedirectToFBPage();
  /// A label that says so when a page cannot be opened (no browser on this machine).
  ek::Ref<ek::GameObject> notice;
  void remap(const ek::CloneMap& m) override { m(notice); }

 private:
  void open(const std::string& url);
};

/// The account panel: each tap of its control moves the control's parent in or out over 1 s.
class AccountViewManager : public ek::BehaviourT<AccountViewManager> {
 public:
  static constexpr const char* kTypeName = "AccountViewManager";
  bool isAccountDialogOpen = false;
  ek::Ref<ek::GameObject> accountDialogIn, accountDialogOut;

  void remap(const ek::CloneMap& m) override {
    m(accountDialogIn);
    m(accountDialogOut);
  }
  void start() override { isAccountDialogOpen = false; }
  void onClick() override { accountNavigate(); }
  void accountNavigate();
};

}  // namespace emberkin
