#include "match/boardHelpers.hpp"

#include <climits>
#include <stdexcept>

namespace emberkin {

ek::GameObject* cardInSlot(const ek::GameObject* slot) {
  if (!slot || slot->childCount() != 1) return nullptr;
  return slot->childOrNull(0);
}

ek::GameObject& labelObjectBelow(ek::GameObject& obj) {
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

namespace {
[[noreturn, gnu::noinline, gnu::cold]] void notANumber(const ek::GameObject& l) {
  throw std::runtime_error("the label of '" + l.name + "' does not hold a number: '" +
                           l.label->text + "'");
}
}  // namespace

int32_t labelNumber(ek::GameObject& obj) {
  // Read many times a frame (stats, mana, health), mostly one or two digits: the digits are
  // summed here, with the limits of an int32_t, rather than by a general parser.
  const ek::GameObject& l = labelObjectOf(obj);
  // A label written as a number reads back as that number, as its text would.
  if (l.label->text.holdsNumber()) return l.label->text.number();
  const std::string& t = l.label->text;
  const char* p = t.data();
  const char* const end = p + t.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  if (p == end) notANumber(l);
  int64_t v = 0;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
    if (digit > 9) notANumber(l);
    v = v * 10 + digit;
    if (v > int64_t{1} << 31) notANumber(l);  // past the reach of an int32_t either way
  }
  if (negative) return static_cast<int32_t>(-v);
  if (v > INT32_MAX) notANumber(l);
  return static_cast<int32_t>(v);
}

void setLabelNumber(ek::GameObject& obj, int32_t value) {
  labelObjectOf(obj).label->text.setNumber(value);
}

void reparentKeepWorld(ek::GameObject& obj, ek::GameObject& parent, int index) {
  const ek::Vec2 world = obj.worldPosition();
  obj.setParent(parent, index);
  obj.setWorldPosition(world);
}

}  // namespace emberkin
