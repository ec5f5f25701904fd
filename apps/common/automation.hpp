#pragma once
// The automation interface: one JSON command a line in, one JSON line out. Tests, bots and
// tools drive the game through it exactly as a player would (the same pointer path).
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ek {
class Client;
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

class Automation {
 public:
  using Json = nlohmann::json;
  /// A command handler: reads its arguments, returns the reply's members (ok is added), or
  /// throws std::runtime_error whose text becomes the error reply.
  using Command = std::function<Json(const Json& args)>;

  explicit Automation(ek::Client& client);
  ~Automation();

  /// Adds or replaces a command (the game's layers add "state", the window adds "screenshot").
  void add(const std::string& name, Command c);
  /// Handles one line; never throws: a malformed line gets an error reply.
  std::string handle(const std::string& line);
  /// Reads commands from `in` until "quit" or the end of input, replying on `out`.
  void run(std::istream& in, std::ostream& out);
  bool quitRequested() const { return quit_; }

  /// Resolves "Name/child/3": the first part is an object name, each next one a child's
  /// name or index. Throws std::runtime_error naming the part that does not resolve.
  static ek::GameObject& resolve(ek::Scene& scene, const std::string& path);
  /// Whether an object is a card the viewer of a dump may only see the back of.
  using HiddenTest = std::function<bool(const ek::GameObject&)>;
  /// The dump of one object and its subtree; an object `hidden` names is shown only as a back
  /// ({"name":"back","faceDown":true,"active":...}), without its subtree.
  static Json dump(const ek::GameObject& obj, const HiddenTest& hidden = {});

  /// Called after every frame the automation advances (the window draws it).
  std::function<void()> afterFrame;
  /// Called with every well-formed command of a known name before it runs (recording a run).
  std::function<void(const Json& cmd)> commandObserver;
  /// Seconds per frame for advance and the frames of taps and drags.
  double frameStep = 1.0 / 60.0;

 private:
  void frames(int n);
  ek::Client& client_;
  std::map<std::string, Command> commands_;
  bool quit_ = false;
};

}  // namespace emberkin
