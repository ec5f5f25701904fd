#pragma once
// The per-client context: the services, the clock, the log, the random source and the game's
// long-lived fields (what would be static fields of the game's classes). It outlives scene
// reloads, and two clients can run side by side in one process, each with its own context.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/ads.hpp"
#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/device.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/room.hpp"
#include "engine/web.hpp"

namespace ek {

/// Hosts and paths the game reads; every one has an embedded default for local play.
struct ClientSettings {
  std::string profileHost = "http://127.0.0.1:8095";  // the profile server
  std::string pictureHost = "http://127.0.0.1:8095";  // profile pictures by identifier
  std::string relayHost = "127.0.0.1";
  int relayPort = 8096;
  std::string assetsDir;  // empty = the build's assets folder
  // The maker's pages the information screen links to, and the program that opens a link in
  // the system browser (run directly with the address as its one argument, never by a shell).
  std::string websiteUrl = "https://emberkin.example/";
  std::string socialPageUrl = "https://social.example/emberkin";
  std::string browserCommand = "xdg-open";
  bool adsEnabled = true;  // false: no banner, interstitial or video is ever shown
  // false: behaviours that only change how things look (a card's frame by its type, the board
  // decorations hidden behind the hands) are left out; bulk simulation shows nothing.
  bool looks = true;
  // true: the players that play by themselves (the autopilot, the random player) drag a card
  // as a press, one frame, and the release over the target, instead of carrying it there over
  // eight frames; the same press, drag and release handlers run. Bulk simulation only.
  bool shortDrags = false;
  // true: the scene holds the match alone (the board, the match manager and what a bot match
  // shows and stores), without the start-up, the menus, the tutorial and the deck builder.
  // Bulk simulation only: it plays one match a client and never opens a menu.
  bool matchOnly = false;
};

struct ClientServices {
  std::unique_ptr<Prefs> prefs;
  std::unique_ptr<WebService> web;
  std::unique_ptr<RoomService> room;
  std::unique_ptr<AudioService> audio;
  std::unique_ptr<DeviceService> device;
  std::unique_ptr<AdsService> ads;
};

class ClientContext {
 public:
  /// Missing services get the deterministic local ones (memory prefs, fake web, offline room,
  /// recording audio, default device and house ads).
  explicit ClientContext(ClientServices services = {}, ClientSettings settings = {});
  ~ClientContext();

  Prefs& prefs() { return *services_.prefs; }
  WebService& web() { return *services_.web; }
  RoomService& room() { return *services_.room; }
  AudioService& audio() { return *services_.audio; }
  DeviceService& device() { return *services_.device; }
  AdsService& ads() { return *services_.ads; }

  /// The game's long-lived fields of type T, made on first use and kept across reloads.
  template <class T>
  T& statics() {
    // Each type gets a fixed slot the first time any client asks for it; rules ask for the
    // match fields many times a frame, so this is an index, not a hash lookup.
    static const size_t slot = nextStaticsSlot();
    if (slot < statics_.size())
      if (void* p = statics_[slot].get()) return *static_cast<T*>(p);
    return makeStatics<T>(slot);
  }

  /// Asks the client to reload the scene once the current frame ends: behaviours leave a match
  /// this way, since they cannot reach the client itself.
  void requestReload() { reloadRequested_ = true; }
  bool reloadRequested() const { return reloadRequested_; }
  /// Called by the client when it reloads.
  void clearReloadRequest() { reloadRequested_ = false; }

  Log log;
  Clock clock;
  Random random;
  ClientSettings settings;
  /// Called with every pointer and key event the scene's input is given (recording a run); it
  /// outlives scene reloads, as the input of each new scene reports here.
  std::function<void(const InputEvent&)> inputObserver;

 private:
  ClientServices services_;
  bool reloadRequested_ = false;
  static size_t nextStaticsSlot();
  // The first ask for T's fields, kept out of the way of the read above.
  template <class T>
  [[gnu::noinline]] T& makeStatics(size_t slot) {
    if (slot >= statics_.size()) statics_.resize(slot + 1);
    auto& p = statics_[slot];
    if (!p) p = std::make_shared<T>();
    return *static_cast<T*>(p.get());
  }
  std::vector<std::shared_ptr<void>> statics_;
};

}  // namespace ek
