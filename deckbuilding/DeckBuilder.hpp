#pragma once
// The deck builder's rules: the class allowances a deck may still use, the check that all
// twelve deck slots are filled, and the writing of a shown card back as a card line. The
// screen around them (the collection, the drags, the play panel) builds on these.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cards/deckClass.hpp"
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class cardStats;

/// The card line of a shown card, from its record: 19 fields, spaces in texts as "_", a
/// health or damage label reading "30" (the template's placeholder) as "0". Throws
/// ek::MissingObject when the card has no record or a label is gone.
std::string RetrieveSyntaxForCard(ek::GameObject& card);

/// The main menu as the builder sees it (the menu lives above the builder).
class DeckBuilderMenuSeam {
 public:
  virtual ~DeckBuilderMenuSeam() = default;
  /// A deck was accepted and stored: the menu takes the player on to the play menu.
  virtual void deckAccepted() = 0;
};

class DeckBuilder : public ek::BehaviourT<DeckBuilder> {
 public:
  static constexpr const char* kTypeName = "DeckBuilder";
  static constexpr int kDeckSlots = 12;

  /// The deck area; its twelve children are the deck slots (tagged "myDeck").
  ek::Ref<ek::GameObject> myDeck;
  int32_t limitofTaunts = deckClassLimit, limitofSpellDmg = deckClassLimit;
  int32_t limitofSpecialCards = deckClassLimit, limitofHeroCards = deckClassLimit;
  int32_t myDeckNumber = 0;
  /// The four class counter objects and their labels (hero, taunt, special, spell).
  ek::Ref<ek::GameObject> heroCard, tauntCard, specialCard, spellCard;
  ek::Ref<ek::GameObject> heroCardTxt, tauntCardTxt, specialCardTxt, spellCardTxt;
  /// The accept button: enabled exactly when the deck holds twelve cards. Defaults to this object.
  ek::Ref<ek::GameObject> acceptButton;
  std::vector<std::string> cardList;
  /// The deck string and the available list of the deck accepted last.
  std::string myPersonalDeck, myAvailableDeck;
  ek::Ref<ek::GameObject> dh;          // "DeckHolder": its label gets a copy of the accepted deck
  ek::Ref<ek::GameObject> cardPrefab;  // the builder's card template
  std::vector<ek::Ref<ek::GameObject>> cards;  // the stored deck's cards as laid out
  ek::Ref<ek::GameObject> availableCardDialog;  // the collection panel, moved away on accept
  ek::Ref<ek::Behaviour> generateCard;          // the collection (GenerateCard)
  /// The screen parts shown, hidden or moved when the builder hands over to the play panel,
  /// and the anchors they move to.
  ek::Ref<ek::GameObject> refPlayButton, myDeckDialog, cancelButton, godPanel, playPanel;
  ek::Ref<ek::GameObject> outrightPoint, myDeckOut, godPanelIn, playPanelIn, panelDeckIn;
  ek::Ref<ek::Behaviour> refPanelDeck;  // the play panel's deck preview (a PlayPanelDeckSeam)
  ek::Ref<ek::GameObject> leftPoint;    // the builder's place at the left
  ek::Ref<ek::Behaviour> m3;            // the main menu (a DeckBuilderMenuSeam), if any

  void remap(const ek::CloneMap& m) override;

  /// Whether `card` may enter the deck; when it may and its class is limited, takes one
  /// allowance and shows the new count. A card without a record is refused.
  bool ValidateDeckLimitations(ek::GameObject& card);
  /// Gives back the allowance of a card taken out of the deck (unlimited classes: nothing).
  void UpdateDeckLimitationAfterCardDrop(ek::GameObject& card);
  /// True when each of the twelve deck slots holds exactly one card.
  bool CheckBuildValidity() const;
  /// Starts the timed legality check: after 0.25 s count the filled slots from slot 0 up to the
  /// first gap into myDeckNumber and enable the accept button exactly at twelve.
  void isLegalDeck();
  /// Shows the count of deck class `type` ("hero", "taunt", "special", "spell") for the
  /// remaining allowance `numb`, with a short pulse; any other type changes nothing.
  void maxCardAnim(const std::string& type, int32_t numb);
  /// Opens the builder: allowances back to 3, the deck slots emptied, the stored deck laid out
  /// and the legality check started.
  void openBuilder();
  /// Lays out the stored deck ("MyDeck"), when it is a readable deck, and counts its classes.
  void GenerateMyDeck();
  /// Accepts the deck: stores it and the available list together in one write, then hands
  /// over to the play panel. Nothing is stored, and the reason is logged, when a slot is
  /// empty, a card is locked or over its class limit, or the write fails; the deck stored
  /// before stays as it was.
  bool GenerateDeckList();
  /// Shows the play panel with the accepted deck and the god choice.
  void playGame();
  /// Moves the builder's dialog (the accept control's parent) to leftPoint in 1 s.
  void sendDialogLeft();
  /// The accept button's tap.
  void onClick() override { GenerateDeckList(); }
  /// Resets the four allowances to 3 and the counter labels to "0" (the builder opening).
  void resetAllowances();

 private:
  int32_t* allowanceFor(const std::string& cardClass);
  ek::Task checkLegalDeck();
  ek::Task pulse(ek::Ref<ek::GameObject> counter);
};

}  // namespace emberkin
