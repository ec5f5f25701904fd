#include "match/godActionManager.hpp"

#include <charconv>

#include "engine/object.hpp"

namespace emberkin {

void godActionManager::update() {
  ek::GameObject* health = gameObject().childOrNull(0);
  if (!health || !health->label) return;
  ek::LabelText& label = health->label->text;
  if (label.holdsNumber()) {
    if (label.number() < 0) label.setNumber(0);
    return;
  }
  const std::string& t = label.str();
  // Only a text that starts with a minus sign can read as a number below 0; the others are
  // passed over without being parsed (the label is looked at every frame).
  if (t.empty() || t.front() != '-') return;
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc() && p == t.data() + t.size() && v < 0) label = "0";
}

}  // namespace emberkin
