#pragma once
// The names, tags and texts of the deck builder and the collection, spelled exactly as the
// scene and the stored preferences use them.
#include <string_view>

namespace emberkin::deckbuilding {

// Objects found by name.
inline constexpr std::string_view acceptDeck = "AcceptDeck";  // carries the DeckBuilder
inline constexpr std::string_view deckHolder = "DeckHolder";
inline constexpr std::string_view soundManager = "SoundManager";
inline constexpr std::string_view screen = "DeckBuilderScreen";
inline constexpr std::string_view collection = "AllAvailableCards";  // carries GenerateCard
inline constexpr std::string_view deckSlots = "MyDeckSlots";         // the twelve deck slots
inline constexpr std::string_view playPanel = "PlayPanel";

// Tags.
inline constexpr std::string_view tagDeckSlot = "myDeck";
inline constexpr std::string_view tagBuilderCard = "deckBuild";

// Stored preferences.
inline constexpr std::string_view prefMyDeck = "MyDeck";
inline constexpr std::string_view prefAvailableCard = "AvailableCard";

// The collection: six mana buttons are its children 0 to 5, the eight panels its children 6 to
// 13, in the order of the home-panel rule.
inline constexpr int firstPanelChild = 6;
inline constexpr int panelSlots = 6;
inline constexpr int pageLabelChild = 6;  // the first pages of 3 and 4 mana: their page label

// Texts.
inline constexpr std::string_view pageOneOfTwo = "Page 1/2";
inline constexpr std::string_view pageOneOfOne = "Page 1/1";
inline constexpr std::string_view noDeckNotice = "You have no deck yet: build one, or play with a random deck.";

// The screens the command line and the automation interface can open before the menus exist.
inline constexpr std::string_view screenDeck = "deck";

}  // namespace emberkin::deckbuilding
