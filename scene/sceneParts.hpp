#pragma once
// Building blocks of the scene: objects with a picture, a text or a touch area, placed in
// logical pixels of the 1280x720 board (origin top-left, y down) relative to their parent.
#include <functional>
#include <string>

#include "engine/object.hpp"

namespace emberkin::sceneparts {

/// A child with a picture of `size` centred on `pos`.
ek::GameObject& sprite(ek::GameObject& parent, std::string name, ek::Vec2 pos, std::string picture,
                       ek::Vec2 size, int depth, bool active = true);
/// A child with a text centred on `pos`.
ek::GameObject& label(ek::GameObject& parent, std::string name, ek::Vec2 pos, std::string text,
                      int fontSize, int depth, bool active = true);
/// A push button of `size` centred on `pos`: its picture, its dark text ("Label") and a touch
/// area above it; a tap runs `action` when one is given.
ek::GameObject& button(ek::GameObject& parent, std::string name, ek::Vec2 pos, ek::Vec2 size,
                       std::string text, int depth, std::function<void()> action = {},
                       int fontSize = 18);
/// An empty child at `pos` (an anchor or a group).
ek::GameObject& node(ek::GameObject& parent, std::string name, ek::Vec2 pos, bool active = true);

}  // namespace emberkin::sceneparts
