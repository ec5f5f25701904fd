#include "shell/TextField.hpp"

#include "engine/scene.hpp"

namespace emberkin {

void TextField::focus() {
  if (ek::GameObject* dialog = gameObject().parent())
    for (auto& sibling : dialog->children())
      if (auto* other = sibling->get<TextField>(); other && other != this) other->blur();
  focused = true;
  scene().input().secretTyping = secret;
  redraw();
}

void TextField::blur() {
  if (focused) scene().input().secretTyping = false;
  focused = false;
  redraw();
}

void TextField::clear() {
  // Overwritten before it is let go, so a password leaves no copy in the freed memory.
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
  redraw();
}

void TextField::update() {
  if (!focused) return;
  auto& in = scene().input();
  bool changed = false;
  for (unsigned char c : in.typedText()) {
    // Line breaks and other control characters have no place in a name or a password.
    if (c < 0x20 || c == 0x7f || text.size() >= maxLength) continue;
    text.push_back(static_cast<char>(c));
    changed = true;
  }
  if (in.keyPressed("backspace") && !text.empty()) {
    // One whole UTF-8 character: continuation bytes first, then its lead byte.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
      text.pop_back();
    if (!text.empty()) text.pop_back();
    changed = true;
  }
  if (changed) redraw();
}

void TextField::redraw() {
  ek::GameObject& target = shown ? *shown : gameObject();
  if (caret) caret->setActive(focused);
  if (!target.label) return;
  if (text.empty()) {
    target.label->text = placeholder;
    target.label->color = ek::Color::rgb(0x8a7a6a);
    return;
  }
  size_t chars = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++chars;
  target.label->text = secret ? std::string(chars, '*') : text;
  target.label->color = ek::Color::rgb(0x2a1d12);
}

}  // namespace emberkin
