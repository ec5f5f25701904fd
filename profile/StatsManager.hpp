#pragma once
// The statistics screen: unlocked cards for the level, the damage, spell and taunt records,
// match times, streak and match counts, as they stand when the screen is first opened.

#include <string>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

// "14/35", "18/35", "27/35", "31/35" for levels 1 to 4; "35/35" for level 5 and any other value.
std::string unlockedCardsText(int level);

class StatsManager : public ek::BehaviourT<StatsManager> {
 public:
  static constexpr const char* kTypeName = "StatsManager";

  // Labels filled by the start step.
  ek::Ref<ek::GameObject> stat1;                 // unlocked cards
  ek::Ref<ek::GameObject> stat2;                 // "HighestDamageDone"
  ek::Ref<ek::GameObject> stat3;                 // "HighestDamageRecieved"
  ek::Ref<ek::GameObject> stat4;                 // "SpellCardsUsed"
  ek::Ref<ek::GameObject> stat5;                 // "TauntsDropped"
  ek::Ref<ek::GameObject> stat6;                 // "LongestMatchTime" and "s"
  ek::Ref<ek::GameObject> stat7;                 // "ShortestMatchTime" and "s"
  ek::Ref<ek::GameObject> stat8;                 // "LongestWinStreak"
  ek::Ref<ek::GameObject> stat9;                 // "BotMatches"
  ek::Ref<ek::GameObject> totalNumberOfMatches;  // "PvPMatches"
  ek::Ref<ek::GameObject> totalWins;             // "Wins"
  ek::Ref<ek::GameObject> playerLevel;           // the level label, read for stat1
  // Scene content the screen carries but does not fill.
  ek::Ref<ek::GameObject> stat10;
  ek::Ref<ek::GameObject> mostPlayed1;
  ek::Ref<ek::GameObject> mostPlayed2;
  ek::Ref<ek::GameObject> mostPlayed3;
  ek::Ref<ek::GameObject> cardPrefab;
  std::vector<ek::Ref<ek::GameObject>> cards;  // three empty entries after the start step

  // Fills every label once, when the screen's object is first active. A level label that is
  // not a number is logged and counts as "any other value"; a missing label is logged by
  // the engine and ends the step.
  void start() override;

  void remap(const ek::CloneMap& m) override {
    for (auto* r : {&stat1, &stat2, &stat3, &stat4, &stat5, &stat6, &stat7, &stat8, &stat9,
                    &totalNumberOfMatches, &totalWins, &playerLevel, &stat10, &mostPlayed1,
                    &mostPlayed2, &mostPlayed3, &cardPrefab})
      m(*r);
    m(cards);
  }
};

}  // namespace emberkin
