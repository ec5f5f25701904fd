/*
 * Composes the detail view's text from fixed caption tables. Each caption function looks up its
 * key through the shared lookup and carries its own trailing line feeds, so cardDetailText can
 * join the parts directly and an empty caption leaves no gap.
 */
#include "deckbuilding/cardDetailText.hpp"

#include <map>

namespace emberkin {

namespace {
// Keys match exactly, including case; a key that is not in the table gives the fallback text.
std::string lookup(const std::map<std::string_view, std::string_view>& table,
                   std::string_view key, std::string_view otherwise) {
  auto it = table.find(key);
  return std::string(it == table.end() ? otherwise : it->second);
}
}  // namespace

std::string typeCaption(std::string_view cardType) {
  static const std::map<std::string_view, std::string_view> table{
      {"Unit", "Type : Unit \n \n"},
      {"Spell", "Type : Spell \n \n"},
      {"SpellDeploy", "Type : Deploy \n \n"}};
  return lookup(table, cardType, "");
}

// Several classes may share a caption, as BasicDmg and HeroDmg do. Unlike the type and birth
// captions, an unknown class, even an empty one, shows a visible text.
std::string classCaption(std::string_view cardClass) {
  static const std::map<std::string_view, std::string_view> table{
      {"Taunt", "Class : Taunt \n \n"},         {"SpellDmg", "Class : Spell Damage \n \n"},
      {"BasicDmg", "Class : Damage Dealer \n \n"}, {"HeroDmg", "Class : Damage Dealer \n \n"},
      {"AddShield", "Class : Shield \n \n"},    {"Joker", "Class : Cloner \n \n"},
      {"BlockDraw", "Class : Hand Block \n \n"}, {"Sheep", "Class : Transform \n \n"}};
  return lookup(table, cardClass, "Class : not defined(pls report). \n \n");
}

std::string birthCaption(std::string_view birth) {
  static const std::map<std::string_view, std::string_view> table{
      {"Awake", "Card Birth : \n Can be used when deployed. \n \n"},
      {"Sleep", "Card Birth : \n Cannot be used when deployed. \n \n"},
      {"InspireAtt",
       "Card Birth : \n Inspires a neighbour card (+Attack). Cannot be used when deployed \n \n"},
      {"InspireHp",
       "Card Birth : \n Inspires a neighbour card (+Health). Cannot be used when deployed \n \n"}};
  return lookup(table, birth, "");
}

std::string cardDetailText(std::string_view cardType, std::string_view cardClass,
                           std::string_view birth, std::string_view fullDesc) {
  // A "Unit" of class "Taunt" with an unlisted birth reads as type, class, then description.
  return typeCaption(cardType) + classCaption(cardClass) + birthCaption(birth) +
         "Description : \n" + std::string(fullDesc);
}

}  // namespace emberkin
