#pragma once
// Pointer input: a press finds the enabled touch area on top at that point and the pointer's
// moves and release become press, drag start, drag, drag end, drop and click events. The
// window and the automation interface feed the same calls, so a test drag walks the same path
// as a finger.
#include <functional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/ref.hpp"

namespace ek {

class GameObject;
class Scene;
class Behaviour;

/// One event given to the input: a press (with its touch), a move, a release, or a key.
struct InputEvent {
  enum class Kind { Down, Move, Up, Key, Text };
  Kind kind = Kind::Move;
  Vec2 position{};
  int touchId = -1;
  std::string key;
};

class PointerInput {
 public:
  explicit PointerInput(Scene& scene) : scene_(scene) {}
  /// A press at p by `touchId`: 0 and up for fingers, -1 the left mouse button, -2 the right,
  /// -3 the middle one (the game ignores presses by -2 and -3).
  void down(Vec2 p, int touchId = -1);
  /// The same press as down(p, touchId) when the caller has just asked hitTest(p) itself and
  /// got `hit`, with nothing run since that could change the scene (no frame, no handler): the
  /// press lands on that object without walking the scene a second time.
  void downOn(GameObject* hit, Vec2 p, int touchId = -1);
  void move(Vec2 p);
  void up(Vec2 p);
  /// The enabled touch area on top at p among active objects, or nullptr.
  GameObject* hitTest(Vec2 p) const;
  /// A keyboard shortcut's press of a control: the press, release and click a tap at its
  /// middle would give, but only when such a tap would reach it (nothing over it: no dialog,
  /// no veil, no tutorial blocker) and no finger is down. True when it was pressed.
  bool clickIfReachable(GameObject& control);

  Vec2 position() const { return pos_; }
  /// The object under the pointer now (what a release would land on).
  GameObject* hovered() const { return hitTest(pos_); }
  /// What hovered() answers, for a drag end's notice that has changed nothing yet: during a
  /// release, the object the release's own hit test found, as long as no drop or drag-end
  /// notice that may change the scene (see Behaviour::dropChangesScene) has run since;
  /// otherwise a hit test of its own.
  GameObject* releaseTarget() const {
    return release_.known && pos_ == release_.point ? release_.hit : hovered();
  }
  /// The touch that pressed: see down().
  int touchId() const { return touchId_; }
  bool dragging() const { return dragging_; }
  GameObject* pressed() const { return pressed_.get(); }
  /// Keys pressed since the last frame ended ("back" is Escape in the window; "backspace" and
  /// "enter" edit and submit a text field).
  void pressKey(const std::string& key);
  /// Asked every frame by the board's back-key watch, and almost always with no key pressed.
  bool keyPressed(const std::string& key) const { return !keys_.empty() && keyAmongPressed(key); }
  /// Text typed since the last frame ended (UTF-8), for the text field that has the focus.
  void typeText(const std::string& text);
  /// Set while a secret field (a password) has the keyboard: what is typed then reaches the field
  /// but is told to input observers (the replay recorder) as one "*" per byte.
  bool secretTyping = false;
  const std::string& typedText() const { return typed_; }
  /// Forgets this frame's key presses and typed text (the end of a frame).
  void endFrame() {
    keys_.clear();
    typed_.clear();
  }

  /// Distance the pointer must travel after a press before a drag starts.
  float dragThreshold = 6.f;

 private:
  template <class Fn>
  void notify(GameObject* obj, const Fn& fn);
  void report(InputEvent::Kind kind, Vec2 p, int touchId = -1, const std::string& key = {});
  void movePointer(Vec2 p);
  bool keyAmongPressed(const std::string& key) const;
  /// The press itself, on what the hit test found.
  void press(GameObject* hit, Vec2 p, int touchId);
  Scene& scene_;
  Vec2 pos_{}, downPos_{};
  bool down_ = false, dragging_ = false;
  int touchId_ = -1;
  Ref<GameObject> pressed_;
  // The release under way and what its hit test found (see releaseTarget()).
  struct Release {
    Vec2 point{};
    GameObject* hit = nullptr;
    bool known = false;
  } release_;
  std::vector<std::string> keys_;
  std::string typed_;
};

}  // namespace ek
