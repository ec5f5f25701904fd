#pragma once
// On every collection card: a tap opens the collection's detail view of that card.
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class GenerateCard;

class showCardDetail : public ek::BehaviourT<showCardDetail> {
 public:
  static constexpr const char* kTypeName = "showCardDetail";
  ek::Ref<GenerateCard> generateCard;

  void remap(const ek::CloneMap& m) override { m(generateCard); }
  void awake() override;
  void onClick() override { displayCardDetails(); }
  /// Opens the detail view of this card; nothing, and a log line, without a collection.
  void displayCardDetails();
};

/// Closes the detail view: the deck, the accept button, the collection and the back button
/// come back and the detail view hides.
class closeCardDetail : public ek::BehaviourT<closeCardDetail> {
 public:
  static constexpr const char* kTypeName = "closeCardDetail";
  ek::Ref<ek::GameObject> MyDeckBg, AcceptDeck, AllAvailableCards, BackButton, CardDetail,
      leftPoint, rightPoint;

  void remap(const ek::CloneMap& m) override;
  void onClick() override { CloseDialog(); }
  void CloseDialog();
};

/// The detail view's two tabs: the card's details and its story.
class cardDetailTabManager : public ek::BehaviourT<cardDetailTabManager> {
 public:
  static constexpr const char* kTypeName = "cardDetailTabManager";
  ek::Ref<ek::GameObject> refDetailSprite, refStorySprite, refDetailText, refStoryText;
  ek::Color Selected{1.f, 0.8f, 0.35f, 1.f}, Unselected{0.5f, 0.46f, 0.42f, 1.f};

  void remap(const ek::CloneMap& m) override;
  void awake() override { showDetailCard(); }
  void showDetailCard() { choose(true); }
  void showStoryCard() { choose(false); }

 private:
  void choose(bool detail);
};

}  // namespace emberkin
