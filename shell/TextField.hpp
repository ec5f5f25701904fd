#pragma once
// A one-line text field: a tap gives it the keyboard (and takes it from the other fields of its
// dialog); typed text is added, backspace takes the last character back. A secret field shows
// one "*" per character and never writes what it holds anywhere but its own `text`.
#include <string>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class TextField : public ek::BehaviourT<TextField> {
 public:
  static constexpr const char* kTypeName = "TextField";
  std::string text;
  std::string placeholder;  // shown, dimmed, while the field is empty
  bool secret = false;
  bool focused = false;
  size_t maxLength = 64;       // in bytes of UTF-8
  ek::Ref<ek::GameObject> shown;  // the label that shows the text (own object when none)
  ek::Ref<ek::GameObject> caret;  // shown while the field has the keyboard

  void remap(const ek::CloneMap& m) override {
    m(shown);
    m(caret);
  }
  void onClick() override { focus(); }
  /// Takes the keyboard from the other fields under the same parent.
  void focus();
  void blur();
  // A field hidden with the keyboard gives it back (its dialog closed).
  void onDisable() override { blur(); }
  void update() override;
  /// Empties the field (a password after it was sent).
  void clear();
  /// Draws the text, or the placeholder, into the label.
  void redraw();
};

}  // namespace emberkin
