#pragma once
// The store's wipe control: a developer's button that forgets the whole local profile.

#include "engine/behaviour.hpp"

namespace emberkin {

class TempScr : public ek::BehaviourT<TempScr> {
 public:
  static constexpr const char* kTypeName = "TempScr";

  // Deletes every stored preference. Throws ek::PrefsError (logged by the engine, nothing
  // deleted) when the store cannot be written.
  void resetItAll();
};

}  // namespace emberkin
