/*
 * Fills the statistics screen once from the stored preferences and turns a player level into its
 * unlocked-cards text. The start step reads the level back from a label on the screen, not from
 * the store, then writes the labels one after another through two small helpers. Labels written
 * before a missing one keep their new text.
 */
#include "profile/StatsManager.hpp"

#include "engine/context.hpp"
#include "profile/decimalText.hpp"
#include "profile/prefsKeys.hpp"
#include "profile/profileTexts.hpp"
#include "profile/viewParts.hpp"

namespace emberkin {

std::string unlockedCardsText(int level) {
  const auto& table = profiletext::unlockedCardsByLevel;
  // Levels count from 1 and the table from 0, so level 2 reads entry 1; zero, negatives and levels
  // past the table take the final text.
  if (level >= 1 && level <= static_cast<int>(table.size()))
    return std::string(table[static_cast<size_t>(level - 1)]);
  return std::string(profiletext::unlockedCardsAll);
}

void StatsManager::start() {
  cards.assign(3, {});
  ek::Prefs& prefs = ctx().prefs();
  auto show = [&](const ek::Ref<ek::GameObject>& label, const char* field,
                  const prefkeys::IntKey& key, std::string_view suffix = {}) {
    labelOf(label, field).text = std::to_string(prefkeys::get(prefs, key)) + std::string(suffix);
  };

  // The level label must already show its number when this runs.
  const std::string levelText = labelOf(playerLevel, "playerLevel").text;
  auto level = parseDecimalInt(levelText);
  if (!level)
    log().warning("StatsManager: the level label reads '" + levelText + "', not a number");
  // An unreadable level becomes 0, which lies outside the table and so selects the full-collection
  // text.
  labelOf(stat1, "stat1").text = unlockedCardsText(level.value_or(0));

  show(stat2, "stat2", prefkeys::HighestDamageDone);
  show(stat3, "stat3", prefkeys::HighestDamageRecieved);
  show(stat4, "stat4", prefkeys::SpellCardsUsed);
  show(stat5, "stat5", prefkeys::TauntsDropped);
  // A length of 0 is no match yet, not a match of no time.
  auto showLength = [&](const ek::Ref<ek::GameObject>& label, const char* field,
                        const prefkeys::IntKey& key) {
    const int32_t seconds = prefkeys::get(prefs, key);
    labelOf(label, field).text = seconds > 0
                                     ? std::to_string(seconds) + std::string(profiletext::secondsSuffix)
                                     : std::string(profiletext::noLengthYet);
  };
  showLength(stat6, "stat6", prefkeys::LongestMatchTime);
  showLength(stat7, "stat7", prefkeys::ShortestMatchTime);
  show(stat8, "stat8", prefkeys::LongestWinStreak);
  show(stat9, "stat9", prefkeys::BotMatches);
  show(totalNumberOfMatches, "totalNumberOfMatches", prefkeys::PvPMatches);
  show(totalWins, "totalWins", prefkeys::Wins);
}

}  // namespace emberkin
