#include "match/boardHelpers.hpp"

#include <charconv>
#include <stdexcept>

namespace emberkin {

ek::GameObject* cardInSlot(const ek::GameObject* slot) {
  if (!slot || slot->childCount() != 1) return nullptr;
  return slot->childOrNull(0);
}

ek::GameObject& labelObjectOf(ek::GameObject& obj) {
  if (obj.label) return obj;
  for (auto& c : obj.children())
    if (c->label) return *c;
  for (auto& c : obj.children())
    if (!c->children().empty()) {
      try {
        return labelObjectOf(*c);
      } catch (const ek::MissingObject&) {
      }
    }
  throw ek::MissingObject("'" + obj.name + "' holds no label");
}

int32_t labelNumber(ek::GameObject& obj) {
  ek::GameObject& l = labelObjectOf(obj);
  const std::string& t = l.label->text;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size())
    throw std::runtime_error("the label of '" + l.name + "' does not hold a number: '" + t + "'");
  return v;
}

void setLabelNumber(ek::GameObject& obj, int32_t value) {
  labelObjectOf(obj).label->text = std::to_string(value);
}

void reparentKeepWorld(ek::GameObject& obj, ek::GameObject& parent, int index) {
  const ek::Vec2 world = obj.worldPosition();
  obj.setParent(parent, index);
  obj.setWorldPosition(world);
}

}  // namespace emberkin
