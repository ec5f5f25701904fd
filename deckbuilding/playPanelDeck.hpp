#pragma once
// The play panel's deck preview: the twelve cards of a deck string, untouchable, fading in; a
// notice instead when there is no deck.
#include <string>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "match/matchSeams.hpp"

namespace emberkin {

class playPanelDeck : public ek::BehaviourT<playPanelDeck>, public PlayPanelDeckSeam {
 public:
  static constexpr const char* kTypeName = "playPanelDeck";
  std::vector<ek::Ref<ek::GameObject>> cards;
  ek::Ref<ek::GameObject> cardDialog;  // the twelve preview slots
  ek::Ref<ek::GameObject> cardPrefab;
  ek::Ref<ek::GameObject> label;  // the no-deck notice

  void remap(const ek::CloneMap& m) override;
  /// Shows the stored deck.
  void awake() override;
  /// Shows `deck`; an empty or unreadable deck string shows the notice (the second is logged).
  void GenerateMyDeck(const std::string& deck) override;
};

/// The god choice of the play panel; match setup reads the chosen god.
class GodSelectManager : public ek::BehaviourT<GodSelectManager> {
 public:
  static constexpr const char* kTypeName = "GodSelectManager";
  ek::Ref<ek::GameObject> god1Obj, refSelectedgod1, god2Obj, refSelectedgod2;

  void remap(const ek::CloneMap& m) override;
  /// God 1 is chosen whenever the panel is made.
  void awake() override;
  void god1Selected() { choose("god1", false); }
  void god2Selected() { choose("god2", false); }

 private:
  void choose(const std::string& god, bool quiet);
};

}  // namespace emberkin
