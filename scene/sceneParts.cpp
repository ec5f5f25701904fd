/*
 * Creates child objects for the scene builders: sprite and label both go through node for name,
 * place and active state, then add their own part.
 */
#include "scene/sceneParts.hpp"

namespace emberkin::sceneparts {

ek::GameObject& node(ek::GameObject& parent, std::string name, ek::Vec2 pos, bool active) {
  // The parent holds the new child; callers get a reference to it.
  ek::GameObject& o = parent.addChild(std::move(name));
  o.position = pos;
  o.setActive(active);
  return o;
}

ek::GameObject& sprite(ek::GameObject& parent, std::string name, ek::Vec2 pos, std::string picture,
                       ek::Vec2 size, int depth, bool active) {
  ek::GameObject& o = node(parent, std::move(name), pos, active);
  o.sprite.emplace();
  o.sprite->picture = std::move(picture);
  o.sprite->size = size;
  // Depth is taken as given, not added to the parent's, so callers pass the full value.
  o.sprite->depth = depth;
  return o;
}

ek::GameObject& label(ek::GameObject& parent, std::string name, ek::Vec2 pos, std::string text,
                      int fontSize, int depth, bool active) {
  ek::GameObject& o = node(parent, std::move(name), pos, active);
  o.label.emplace();
  o.label->text = std::move(text);
  o.label->fontSize = fontSize;
  o.label->depth = depth;
  return o;
}

}  // namespace emberkin::sceneparts
