#pragma once
// A card spawner: feeds one hand from one deck string. Its creation step builds and shuffles
// the deck (the player's stored deck, or the bot's from the catalogue) and starts the match
// set-up sequence; Card_Spawner deals cards one a second from a cycling draw cursor.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour.hpp"
#include "cards/cardLine.hpp"
#include "engine/object.hpp"

namespace emberkin {

class NetworkManager1;

class cardSpawnManager1 : public ek::BehaviourT<cardSpawnManager1> {
 public:
  static constexpr const char* kTypeName = "cardSpawnManager1";
  static constexpr int kHandSlots = 6;
  static constexpr float kDealMoveSeconds = 2.f;

  ek::Ref<ek::GameObject> cardReference;           // the card template
  ek::Ref<ek::GameObject> ref_cardHand;            // the hand holder this spawner feeds
  std::vector<ek::Ref<ek::GameObject>> ref_DeckA;  // the hand's slots in reverse child order
  int32_t maxCards = 0;                            // draw cursor into the deck lines, 0 to 11
  // The deck lines of the current deal: deckListStm split at its line feeds (again only when
  // it has changed since), or the tutorial's deck.
  std::vector<std::string> nameList;
  std::string deckListStm;                         // the deck string this spawner deals from
  std::string cardSyntaxForGame;                   // this client's shuffled deck string
  bool isAIBot = false;
  std::vector<std::string> myDeckDraft, myDeck;
  int32_t totalNumberofCards = 0;
  int32_t maxTaunts = 3, maxSpells = 3, maxHeroes = 3, maxSpecial = 3;
  std::string botGod;  // the bot's god, drawn when its deck is written

  /// Picks the hand by the spawner's tag, builds the deck and starts the set-up sequence.
  void awake() override;
  void remap(const ek::CloneMap& m) override;

  /// Builds this spawner's shuffled deck into cardSyntaxForGame. Returns false, logging the
  /// reason and leaving the deck empty, when the stored deck or the catalogue cannot be used.
  bool ShuffleDeck();

  /// Deals `emptySlots` cards into the hand, one a second; 0 or less deals nothing.
  void Card_Spawner(int32_t emptySlots);
  /// The same, for the draw at a new round.
  void continue_Card_Spawner(int32_t emptySlots);

  /// The set-up sequence (deck 1 s, gods 3 s, placement 5 s, labels 6 s, deal 7 s).
  ek::Task spawnCard();
  /// The dealing sequence behind Card_Spawner.
  ek::Task dealCards(int32_t count);

  /// Whether this spawner feeds the local player's own hand ("Deck_A" or "Deck_B").
  bool isOwnSpawner() const;
  /// "Enemy_CardA" for "Deck_A" and "Deck_B_Remote", "Enemy_CardB" for the other two.
  std::string cardTag() const;

  /// Makes one card of this spawner from a card line already read, exactly as a deal makes it
  /// (filled, tagged, its handlers switched for its kind), as a child of the spawner; the caller
  /// moves it on. Throws ek::MissingObject when the template or a part of it is gone.
  ek::GameObject& makeCard(const CardLine& line);
  /// Whether the set-up sequence (deck, gods, opening deal) is still under way.
  bool settingUp() const;
  /// Stops the deals under way; cards already made stay where they are.
  void stopDealing();

 private:
  NetworkManager1* manager() const;
  ek::Ref<NetworkManager1> nm_;
  std::shared_ptr<ek::SequenceState> setUp_;
  std::vector<std::shared_ptr<ek::SequenceState>> deals_;
  // The deck string nameList was last split from (a deal comes every turn, the deck string
  // once a match), and whether nameList holds that split rather than the tutorial's deck.
  std::string nameListFrom_;
  bool nameListIsSplit_ = false;
  // The lines of nameList as read so far, by place (the deck cycles, so each is dealt again
  // and again); dropped whenever nameList is read anew. Shared so that a card being made keeps
  // its line even if a deal started meanwhile reads a new deck.
  std::shared_ptr<std::vector<std::optional<CardResult<CardLine>>>> readLines_;
};

}  // namespace emberkin
