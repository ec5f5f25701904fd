/*
 * Builds scene objects in layers: node makes the named, placed child, sprite and label each add
 * one component to it, and button combines a sprite, a label child and a touch area. Each returns
 * a reference to the new object, so callers can go on adjusting it.
 */
#include "scene/sceneParts.hpp"

#include "deckbuilding/ClickAction.hpp"

namespace emberkin::sceneparts {

ek::GameObject& node(ek::GameObject& parent, std::string name, ek::Vec2 pos, bool active) {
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

ek::GameObject& button(ek::GameObject& parent, std::string name, ek::Vec2 pos, ek::Vec2 size,
                       std::string text, int depth, std::function<void()> action, int fontSize) {
  ek::GameObject& b = sprite(parent, std::move(name), pos, "button", size, depth);
  b.touch.emplace();
  b.touch->size = size;
  // Touches are taken 40 above the picture: a button at depth 60 listens at 100, while its text
  // draws at 61.
  b.touch->depth = depth + 40;
  label(b, "Label", {0, 0}, std::move(text), fontSize, depth + 1).label->color =
      ek::Color::rgb(0x2a1d12);
  // With an empty action the touch area still exists, but no ClickAction is attached.
  if (action) b.add<ClickAction>(std::move(action));
  return b;
}

}  // namespace emberkin::sceneparts
