/*
 * Turns a line of JSON into a call of a named handler, and the handler's result or exception into
 * a line of JSON. The constructor fills the command table, handle looks a command up in it, and
 * run feeds handle from a stream until quit_ is set. The built-in handlers that play the game put
 * pointer or key input into the scene and then step the client through frames, so the game has
 * reacted before the reply goes out. Between such commands the built-in ones leave game time
 * standing still.
 */
#include "apps/common/automation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>

#include "engine/behaviour.hpp"
#include "engine/client.hpp"
#include "engine/prefs.hpp"

namespace emberkin {

using Json = nlohmann::json;

namespace {
const Json& need(const Json& args, const char* key) {
  // Indexing a const Json with a key it lacks is undefined, so the check has to come first. The
  // reference returned points into args and lives no longer than the command does.
  if (!args.contains(key)) throw std::runtime_error(std::string("missing \"") + key + "\"");
  return args[key];
}
std::string needText(const Json& args, const char* key) {
  const Json& v = need(args, key);
  if (!v.is_string()) throw std::runtime_error(std::string("\"") + key + "\" must be a text");
  return v.get<std::string>();
}

// The 32-bit integer a JSON number holds. JSON keeps integers of 2^63 and above as unsigned,
// which a signed read would wrap into small negative numbers, so each kind is compared as itself.
int32_t needInt32(const Json& v, const char* key) {
  // The caller has already made sure that v is an integer. The parser stores 2147483648 as
  // unsigned, so it fails the first comparison; -5 is stored as signed and passes the second.
  const bool inRange = v.is_number_unsigned()
                           ? v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                           : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
  if (!inRange)
    throw std::runtime_error(std::string("\"") + key + "\" " + v.dump() +
                             " is outside the 32-bit integer range (" + std::to_string(INT32_MIN) +
                             " to " + std::to_string(INT32_MAX) + ")");
  return static_cast<int32_t>(v.get<int64_t>());
}
}  // namespace

// The handlers capture this and use client_, so the client must outlive the automation, and a copy
// of the object would hold handlers that still act on the first one.
Automation::Automation(ek::Client& client) : client_(client) {
  add("advance", [this](const Json& a) {
    const Json& s = need(a, "seconds");
    if (!s.is_number() || !std::isfinite(s.get<double>()) || s.get<double>() < 0 ||
        s.get<double>() > 36000)
      throw std::runtime_error("\"seconds\" must be a number from 0 to 36000");
    const double seconds = s.get<double>();
    // The small addition saves a frame when division lands just under a whole number: 5.9999999999
    // still counts as 6. With 60 frames a second, 0.04 s gives 2 whole frames and a shorter one of
    // about 0.0067 s.
    const long n = static_cast<long>(std::floor(seconds / frameStep + 1e-9));
    // Frames are asked for singly so that a quit raised in one of them stops the rest.
    for (long i = 0; i < n && !quit_; ++i) frames(1);
    const double rest = seconds - static_cast<double>(n) * frameStep;
    if (rest > 1e-9) {
      client_.frame(rest);
      if (afterFrame) afterFrame();
    }
    // Microseconds are plenty; summed frame steps would otherwise show rounding noise.
    return Json{{"time", std::round(client_.ctx().clock.now() * 1e6) / 1e6}};
  });
  add("dump", [this](const Json& a) {
    return Json{{"object", dump(resolve(client_.scene(), needText(a, "path")))}};
  });
  add("tap", [this](const Json& a) {
    ek::GameObject& obj = resolve(client_.scene(), needText(a, "path"));
    const ek::Vec2 p = obj.worldPosition();
    auto& in = client_.scene().input();
    ek::GameObject* hit = in.hitTest(p);
    // The path is copied into the reply now, because the frames below may change or remove the
    // object that was hit. It can differ from the object asked for when something else lies on
    // top.
    Json reply{{"hit", hit ? hit->path() : ""}};
    in.down(p);
    // The frame between press and release lets the game see the finger down before it lifts.
    frames(1);
    client_.scene().input().up(p);
    frames(1);
    return reply;
  });
  add("drag", [this](const Json& a) {
    ek::GameObject& from = resolve(client_.scene(), needText(a, "from"));
    ek::GameObject& to = resolve(client_.scene(), needText(a, "to"));
    // Both ends are read before the press, so a target that moves during the drag is not followed.
    const ek::Vec2 p0 = from.worldPosition(), p1 = to.worldPosition();
    ek::GameObject* hit = client_.scene().input().hitTest(p0);
    Json reply{{"hit", hit ? hit->path() : ""}};
    // A finger: press, travel in small steps with frames between, release over the target.
    client_.scene().input().down(p0);
    frames(1);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
      // t runs from 0.125 to exactly 1, so the last move ends on p1: a drag from x = 0 to x = 80
      // stops at 10, 20 and so on up to 80.
      const float t = static_cast<float>(i) / kSteps;
      client_.scene().input().move(p0 + (p1 - p0) * t);
      frames(1);
    }
    // Asked before the release, since the drop itself may change what lies there.
    ek::GameObject* under = client_.scene().input().hitTest(p1);
    reply["over"] = under ? under->path() : "";
    client_.scene().input().up(p1);
    frames(1);
    return reply;
  });
  add("key", [this](const Json& a) {
    const std::string key = needText(a, "key");
    if (key != "back" && key != "backspace" && key != "enter" && key != "space")
      throw std::runtime_error("unknown key \"" + key +
                               "\" (known: back, backspace, enter, space)");
    client_.scene().input().pressKey(key);
    frames(1);
    return Json::object();
  });
  add("type", [this](const Json& a) {
    // Text typed on the keyboard, for the text field that has the focus.
    client_.scene().input().typeText(needText(a, "text"));
    frames(1);
    return Json::object();
  });
  add("prefs", [this](const Json&) {
    Json out = Json::object();
    for (auto& e : client_.ctx().prefs().entries()) {
      if (e.kind == ek::PrefKind::Int)
        out[e.key] = e.number;
      else
        out[e.key] = e.text;
    }
    return Json{{"prefs", out}};
  });
  add("setpref", [this](const Json& a) {
    const std::string key = needText(a, "key");
    const Json& v = need(a, "value");
    // Signed and unsigned integers both pass here, while 1.5 and even 1.0 are floating-point
    // values and end in the error below.
    if (v.is_number_integer()) {
      client_.ctx().prefs().setInt(key, needInt32(v, "value"));
    } else if (v.is_string()) {
      client_.ctx().prefs().setString(key, v.get<std::string>());
    } else {
      throw std::runtime_error("\"value\" must be a text or an integer");
    }
    return Json::object();
  });
  add("log", [this](const Json&) {
    Json lines = Json::array();
    for (auto& l : client_.ctx().log.drain()) {
      const char* level = l.level == ek::LogLevel::Error     ? "error"
                          : l.level == ek::LogLevel::Warning ? "warning"
                                                             : "info";
      lines.push_back(Json{{"level", level}, {"text", l.text}});
    }
    return Json{{"lines", lines}};
  });
  add("quit", [this](const Json&) {
    // Only the flag is set, so this command still gets its reply; run looks at the flag before it
    // reads another line.
    quit_ = true;
    return Json::object();
  });
}

Automation::~Automation() = default;

void Automation::add(const std::string& name, Command c) { commands_[name] = std::move(c); }

void Automation::frames(int n) {
  for (int i = 0; i < n; ++i) {
    client_.frame(frameStep);
    if (afterFrame) afterFrame();
    // A quit asked for by the game is remembered, but this loop still finishes its n frames.
    if (client_.ctx().device().quitRequested) quit_ = true;
  }
}

std::string Automation::handle(const std::string& line) {
  Json reply;
  try {
    if (line.find_first_not_of(" \t\r") == std::string::npos)
      throw std::runtime_error("an empty line (expected one JSON command)");
    // With exceptions turned off, a malformed line comes back as a discarded value, which gets a
    // short error text of its own.
    Json cmd = Json::parse(line, nullptr, false);
    if (cmd.is_discarded()) throw std::runtime_error("not a JSON line");
    if (!cmd.is_object()) throw std::runtime_error("a command is a JSON object");
    if (!cmd.contains("cmd") || !cmd["cmd"].is_string())
      throw std::runtime_error("missing \"cmd\"");
    const std::string name = cmd["cmd"].get<std::string>();
    auto it = commands_.find(name);
    if (it == commands_.end()) throw std::runtime_error("unknown command \"" + name + "\"");
    // The observer runs before the handler, so it also sees commands whose handler then throws.
    if (commandObserver) commandObserver(cmd);
    reply = it->second(cmd);
    // Setting "ok" needs an object, so a handler that returns 5 is answered with "result" 5 beside
    // it.
    if (!reply.is_object()) reply = Json{{"result", reply}};
    reply["ok"] = true;
  } catch (const std::exception& e) {
    reply = Json{{"ok", false}, {"error", e.what()}};
  }
  // This dump stands outside the try block: replacing invalid UTF-8 keeps a stray byte in a label
  // from throwing here. The indent of -1 keeps the reply on one line.
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Automation::run(std::istream& in, std::ostream& out) {
  std::string line;
  while (!quit_ && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out << handle(line) << '\n';
    // A program at the other end of a pipe waits for this reply before it sends more, so it must
    // not stay in the buffer.
    out.flush();
  }
}

ek::GameObject& Automation::resolve(ek::Scene& scene, const std::string& path) {
  if (path.empty()) throw std::runtime_error("empty path");
  size_t start = 0;
  size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  ek::GameObject* obj = scene.find(first);
  if (!obj) obj = scene.findIncludingInactive(first);
  if (!obj) throw std::runtime_error("no object named \"" + first + "\"");
  while (slash != std::string::npos) {
    // For "Hand/2/Label" the first round takes "2" from position 5 and the second takes "Label",
    // after which slash is npos and the loop ends.
    start = slash + 1;
    slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    ek::GameObject* next = obj->childNamed(part);
    // A child's name wins over an index, so a child named "3" is found before the number is tried.
    // At most five digits are accepted, which keeps stoul from overflowing; an empty part, as in
    // "Hand//Label", is tried only as a name.
    if (!next && !part.empty() && part.find_first_not_of("0123456789") == std::string::npos &&
        part.size() < 6)
      next = obj->childOrNull(static_cast<size_t>(std::stoul(part)));
    if (!next)
      throw std::runtime_error("\"" + obj->name + "\" has no child \"" + part + "\" (in \"" + path +
                               "\")");
    obj = next;
  }
  return *obj;
}

Json Automation::dump(const ek::GameObject& obj, const HiddenTest& hidden) {
  if (hidden && hidden(obj))
    return Json{{"name", "back"}, {"faceDown", true}, {"active", obj.activeSelf()}};
  // The keys added below this line depend on the object: a missing "fill" on a sprite means 1, and
  // a missing "color" means no tint.
  Json j{{"name", obj.name}, {"tag", obj.tag}, {"active", obj.activeSelf()}};
  if (obj.label) {
    j["label"] = obj.label->text;
    if (!obj.label->enabled) j["labelHidden"] = true;
  }
  if (obj.sprite) j["sprite"] = obj.sprite->enabled ? "shown" : "hidden";
  if (obj.sprite && obj.sprite->fill != 1.f) j["fill"] = obj.sprite->fill;
  // A tinted picture (the marks of legal moves are tints) tells its colour as "#rrggbb".
  if (obj.sprite &&
      !(obj.sprite->color.r == 1 && obj.sprite->color.g == 1 && obj.sprite->color.b == 1)) {
    // Room for "#", six digits and the closing zero. Clamping keeps each channel within two
    // digits: 0.5 becomes 128, written 80, and 1.7 becomes ff.
    char hex[8];
    auto c8 = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", c8(obj.sprite->color.r),
                  c8(obj.sprite->color.g), c8(obj.sprite->color.b));
    j["color"] = hex;
  }
  if (obj.touch) j["touch"] = obj.touch->enabled;
  Json behaviours = Json::array();
  for (auto& b : obj.behaviours())
    if (!b->removed()) behaviours.push_back(b->typeName());
  if (!behaviours.empty()) j["behaviours"] = behaviours;
  if (obj.childCount()) {
    Json kids = Json::array();
    // The same test goes down the tree, so a hidden card is masked at whatever depth it lies.
    for (auto& c : obj.children()) kids.push_back(dump(*c, hidden));
    j["children"] = kids;
  }
  return j;
}

}  // namespace emberkin
