#pragma once
// The random deck: twelve catalogue cards unlocked at the player's level, chosen in a
// shuffled order under the class quotas, stored as "MyDeck" with the rest as "AvailableCard".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class GenerateRandomDeck : public ek::BehaviourT<GenerateRandomDeck> {
 public:
  static constexpr const char* kTypeName = "GenerateRandomDeck";

  std::vector<std::string> nameList;     // the catalogue lines
  std::vector<std::string> myDeckDraft;  // the candidates
  std::vector<std::string> myDeck;       // the chosen cards
  std::vector<std::string> unUsedCards;  // the rest
  int32_t maxTaunts = 3, maxSpells = 3, maxHeroes = 3, maxSpecial = 3;
  std::string cardSyntaxForGame;        // the deck string built
  ek::Ref<ek::GameObject> playerLevel;  // the level label
  ek::Ref<ek::Behaviour>
      myPanelDeck;  // the play panel's deck preview (a PlayPanelDeckSeam), if any

  /// Builds and stores a random deck: sends "updateRandomDeck", splits the catalogue by the
  /// level label's level, shuffles and chooses. Returns whether a deck was stored; when the
  /// level or the catalogue cannot be read, or fewer than twelve candidates fit the quotas,
  /// the reason is logged and "MyDeck" and "AvailableCard" are left as they were.
  bool genRandomDeck();
  /// Shuffles the candidates with the game's partial shuffle.
  void shuffleDeck();
  /// Walks the candidates under the quotas and, with twelve chosen, stores the deck and the
  /// available list and shows the deck on the play panel. Returns whether it stored them.
  bool finalizeDeck();

  void remap(const ek::CloneMap& m) override {
    m(playerLevel);
    m(myPanelDeck);
  }
};

}  // namespace emberkin
