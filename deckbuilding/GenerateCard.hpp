#pragma once
// The card collection: every card outside the player's deck, sorted into eight pages of six by
// mana cost, with the mana buttons, the lock of cards above the player's level and the detail
// view a touched card opens.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "deckbuilding/builderContents.hpp"
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class GenerateCard : public ek::BehaviourT<GenerateCard> {
 public:
  static constexpr const char* kTypeName = "GenerateCard";

  /// The eight pages: 1, 2, 3 (first and second), 4 (first and second), 5 and other mana.
  ek::Ref<ek::GameObject> cardPanel, cardPanel1, cardPanel2, cardPanel22, cardPanel3, cardPanel32,
      cardPanel4, cardPanel5;
  /// The six mana buttons.
  ek::Ref<ek::GameObject> button1, button2, button3, button4, button5, button6;
  int32_t totalNumberofCards = 0;
  std::vector<std::string> nameList;  // the lines shown
  ek::Ref<ek::GameObject> cardPrefab;
  std::vector<ek::Ref<ek::GameObject>> cards;
  bool cardLifted = false;
  /// The detail view and its parts.
  ek::Ref<ek::GameObject> cardDetailScreen, cardAvatar, cardName, cardMana, cardHealth, cardDamage,
      cardSpell, cardInfoText;
  /// The builder's parts hidden while the detail view is open.
  ek::Ref<ek::GameObject> myDeckBg, acceptDeckButton, availableCards, backButton;
  ek::Ref<ek::GameObject> refExpLabel;  // the label with the player's level
  /// The selected and unselected looks of a mana button (sprite colours).
  ek::Color buttonSelect{1.f, 0.78f, 0.3f, 1.f}, buttonUnSelect{0.55f, 0.5f, 0.45f, 1.f};
  ek::Ref<ek::GameObject> refLocked, iconinCardDetail, storyText;
  ek::Ref<ek::GameObject> dragNotice;  // the builder's line saying why a card does not move
  /// The class icon pictures.
  std::string refSpecials = "icon_special", refSpellCards = "icon_spell",
              refTaunts = "icon_taunt", refHeroes = "icon_hero";
  /// Cards a full page could not take; they stay in the available list when a deck is accepted.
  std::vector<std::string> overflowLines;

  void remap(const ek::CloneMap& m) override;

  /// Opens the collection: empties it, builds it again from the stored strings and shows the
  /// 1-mana page.
  void openCollection();
  /// Destroys every card of the eight pages.
  void DeleteContents();
  /// Builds the cards of the collection (see builderContents.hpp for what it shows).
  void Generate();
  /// Hides the lock mark and tells whether the card is above the player's level.
  bool isItLocked(ek::GameObject& card);
  /// Opens the detail view of `card`.
  void showCardDetails(ek::GameObject& card);
  /// The player's level read from the level label; 1 when it cannot be read.
  int32_t playerLevel();

  // Page operations: each shows one page and selects its mana button.
  void show1ManaCards() { showPage(0); }
  void show2ManaCards() { showPage(1); }
  void show3ManaCards() { showPage(2); }
  void show32ManaCards() { showPage(3); }
  void show4ManaCards() { showPage(4); }
  void show42ManaCards() { showPage(5); }
  void show5ManaCards() { showPage(6); }
  void show6ManaCards() { showPage(7); }

  /// The pages in the home-panel order (1, 2, 3, 3 second, 4, 4 second, 5, other).
  std::array<ek::GameObject*, 8> pages() const;
  /// The mana buttons in order.
  std::array<ek::GameObject*, 6> buttons() const;
  /// The page index (as in pages()) of the page that is shown, or -1.
  int shownPage() const;
  /// Gives button `selected` (0 to 5) the selected look and the others the unselected one.
  void selectButton(int selected);
  /// Plays the mana-button sound.
  void playPageSound();
  /// The lines of every card on the pages, in the accept order (1, 2, 3, 4, 5, other, then
  /// the second pages of 3 and 4), followed by the cards no page could take.
  std::vector<std::string> availableLines();

 private:
  void showPage(int page);
  ek::GameObject* pageFor(int32_t mana);
};

/// The page (as in GenerateCard::pages()) a card of `mana` belongs on first.
int firstPageForMana(int32_t mana);

}  // namespace emberkin
