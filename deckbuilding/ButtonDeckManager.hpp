#pragma once
// The collection's next and previous arrows: the pages form a ring, and the second page of 3 or
// 4 mana takes part only while its first slot holds a card.
#include <array>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class GenerateCard;

class ButtonDeckManager : public ek::BehaviourT<ButtonDeckManager> {
 public:
  static constexpr const char* kTypeName = "ButtonDeckManager";
  ek::Ref<GenerateCard> gc;

  void remap(const ek::CloneMap& m) override { m(gc); }
  void nextPanel();
  void previousPanel();

 private:
  bool secondPageUsed(int secondPage) const;
  void showSecondPage(int secondPage, int hideA, int hideB);
  void setPageLabel(int firstPage, int secondPage);
};

}  // namespace emberkin
