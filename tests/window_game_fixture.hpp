#pragma once
// The whole game in a window on SDL's dummy drivers: a seeded test client (memory prefs, fake
// web, offline room) with a stored deck, a quick bot match, and the player's hand moved by real
// mouse events put on the window's event queue. Frames advance 1/60 s of virtual time each and
// are drawn, so a screenshot shows the game exactly as a player would see it at that moment.
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/game.hpp"
#include "engine/client.hpp"
#include "engine/scene.hpp"
#include "engine/sdl/window.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchStatics.hpp"
#include "presentation/look/look_painter.hpp"
#include "tests/window_fixture.hpp"

namespace windowgame {

/// The catalogue's lines (assets/AllCards).
inline std::vector<std::string> catalogueLines() {
  std::ifstream in(std::string(EMBERKIN_SOURCE_DIR) + "/assets/AllCards");
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

inline std::vector<std::string> fieldsOf(const std::string& line) {
  std::istringstream f(line);
  std::vector<std::string> out;
  for (std::string w; f >> w;) out.push_back(w);
  return out;
}

/// Twelve cards that can be placed in round 1 and attack at once: the catalogue's 1-mana
/// "Awake" damage dealers, repeated in turn. Empty when the catalogue has none.
inline std::string awakeDeck() {
  std::vector<std::string> picks;
  for (const auto& line : catalogueLines()) {
    const auto f = fieldsOf(line);
    if (f.size() == 19 && f[1] == "Unit" && f[3] == "1" && f[6] == "Awake" && f[9] == "BasicDmg")
      picks.push_back(line);
  }
  if (picks.empty()) return {};
  std::string deck;
  for (size_t i = 0; i < 12; ++i) deck += (i ? "\n" : "") + picks[i % picks.size()];
  return deck;
}

/// Where the screenshots of the game go: $EMBERKIN_SCREENS, else "screens" in the build folder
/// (one folder per build, so test runs of several builds never write over each other's files).
inline std::string screensDir() {
  const char* env = std::getenv("EMBERKIN_SCREENS");
  std::string dir = env && *env ? env : std::string(EMBERKIN_SCREENS_DIR);
  std::filesystem::create_directories(dir);
  return dir;
}

struct Game {
  emberkin::look::LookPainter painter;
  std::unique_ptr<ek::Client> client;
  std::unique_ptr<ek::sdl::SdlWindow> window;

  /// A loaded game with `deck` stored as the player's deck, in an open window.
  explicit Game(uint64_t seed, const std::string& deck = awakeDeck()) {
    windowtest::useDummyDrivers();
    client = emberkin::makeTestClient(seed);
    client->load();
    client->frame(0);
    if (!deck.empty()) client->ctx().prefs().setString("MyDeck", deck);
    window = std::make_unique<ek::sdl::SdlWindow>(ek::sdl::WindowConfig{}, painter);
    // Events from an earlier window of this process must not reach this one.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  ~Game() {
    window.reset();
    client.reset();
  }

  /// Starts the bot match as --quick-match bot does.
  void startBotMatch() {
    emberkin::Options o;
    o.quickMatch = "bot";
    emberkin::applyStartOptions(*client, o);
  }
  ek::Scene& scene() { return client->scene(); }
  ek::ClientContext& ctx() { return client->ctx(); }

  /// One frame: the window's events reach the game, 1/60 s passes, the window is drawn.
  void frame() {
    window->pumpEvents(scene().input());
    client->frame(1.0 / 60);
    window->render(scene());
    window->present();
  }
  /// Frames that are not drawn (the window's events still reach the game): quicker waits.
  void idle(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
      window->pumpEvents(scene().input());
      client->frame(1.0 / 60);
    }
  }
  void frames(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) frame();
  }
  /// Like framesUntil, without drawing.
  template <class F>
  bool idleUntil(double seconds, F done) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
      if (done()) return true;
      idle(1.0 / 60);
    }
    return done();
  }
  /// Runs frames until `done` or `seconds` have passed; whether `done` came true.
  template <class F>
  bool framesUntil(double seconds, F done) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }

  /// An object by name (hidden ones count); nullptr when there is none.
  ek::GameObject* find(std::string_view name) {
    return scene().findIncludingInactive(std::string(name));
  }
  ek::GameObject& obj(std::string_view name) {
    ek::GameObject* o = find(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  /// The card on slot i of a holder, or nullptr.
  ek::GameObject* cardOn(std::string_view holder, int i) {
    ek::GameObject* slot = obj(holder).childOrNull(static_cast<size_t>(i));
    return slot && slot->childCount() > 0 ? &slot->child(0) : nullptr;
  }
  /// The first own hand slot holding a card, or -1.
  int firstHandCard() {
    for (int i = 0; i < 6; ++i)
      if (cardOn(emberkin::names::handA, i)) return i;
    return -1;
  }
  std::string godHealth(std::string_view god) { return obj(god).child(0).label->text; }
  std::string text(std::string_view name) { return obj(name).label->text; }
  emberkin::countDownStatics& clockStatics() { return ctx().statics<emberkin::countDownStatics>(); }

  // --- real mouse events on the window's queue ---
  Uint32 windowId() { return SDL_GetWindowID(window->sdlWindow()); }
  void button(Uint32 type, ek::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId();
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    SDL_PushEvent(&e);
  }
  void motion(ek::Vec2 at, ek::Vec2 from) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId();
    e.motion.which = 0;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = static_cast<int>(at.x);
    e.motion.y = static_cast<int>(at.y);
    e.motion.xrel = static_cast<int>(at.x) - static_cast<int>(from.x);
    e.motion.yrel = static_cast<int>(at.y) - static_cast<int>(from.y);
    SDL_PushEvent(&e);
  }
  /// Presses the left button at `at` and draws a frame.
  void press(ek::Vec2 at) {
    button(SDL_MOUSEBUTTONDOWN, at);
    pointer_ = at;
    frame();
  }
  /// Moves the held button to `to` in `steps` moves, a frame after each.
  void moveTo(ek::Vec2 to, int steps = 8) {
    const ek::Vec2 from = pointer_;
    for (int i = 1; i <= steps; ++i) {
      const ek::Vec2 p = from + (to - from) * (static_cast<float>(i) / steps);
      motion(p, pointer_);
      pointer_ = p;
      frame();
    }
  }
  /// Releases the button where the pointer is and draws a frame.
  void release() {
    button(SDL_MOUSEBUTTONUP, pointer_);
    frame();
  }
  /// A whole drag from one point to another, as a finger makes it.
  void drag(ek::Vec2 from, ek::Vec2 to) {
    press(from);
    moveTo(to);
    release();
  }
  /// A click: press and release at `at`.
  void click(ek::Vec2 at) {
    press(at);
    release();
  }

  /// Saves the window as a PNG in the screens folder; the path, or "" with the error logged.
  std::string screenshot(const std::string& name) {
    const std::string path = screensDir() + "/" + name + ".png";
    std::string error;
    if (!window->screenshot(scene(), path, error)) {
      ADD_FAILURE() << "screenshot " << path << ": " << error;
      return {};
    }
    std::printf("screen: %s\n", path.c_str());
    return path;
  }

 private:
  ek::Vec2 pointer_{};
};

}  // namespace windowgame
