/*
 * Opens and closes the detail view of a collection card and switches its tabs. A tap on a card
 * hands the card's own object to the GenerateCard found at awake; closing brings the deck and
 * collection back to their points before hiding the view.
 */
#include "deckbuilding/showCardDetail.hpp"

#include "deckbuilding/GenerateCard.hpp"
#include "deckbuilding/deckbuildingNames.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"

namespace emberkin {

void showCardDetail::awake() {
  // The search includes inactive objects, so a card finds its collection even while that is
  // hidden.
  if (auto* c = scene().findIncludingInactive(std::string(deckbuilding::collection)))
    generateCard = c->getRef<GenerateCard>();
}

void showCardDetail::displayCardDetails() {
  if (auto* gc = generateCard.get()) {
    gc->showCardDetails(gameObject());
    return;
  }
  log().warning("showCardDetail: '" + gameObject().name + "' has no collection to show it");
}

void closeCardDetail::remap(const ek::CloneMap& m) {
  for (auto* r : {&MyDeckBg, &AcceptDeck, &AllAvailableCards, &BackButton, &CardDetail, &leftPoint,
                  &rightPoint})
    m(*r);
}

void closeCardDetail::CloseDialog() {
  // Without a target point the object is still shown, just where it stands.
  auto showAndMove = [&](ek::Ref<ek::GameObject>& what, ek::Ref<ek::GameObject>& to) {
    if (!what) return;
    what->setActive(true);
    if (to) scene().tweens().moveTo(*what, to->position, 1.f);
  };
  showAndMove(MyDeckBg, leftPoint);
  if (AcceptDeck) AcceptDeck->setActive(true);
  showAndMove(AllAvailableCards, rightPoint);
  if (BackButton) BackButton->setActive(true);
  if (CardDetail) CardDetail->setActive(false);
}

void cardDetailTabManager::remap(const ek::CloneMap& m) {
  for (auto* r : {&refDetailSprite, &refStorySprite, &refDetailText, &refStoryText}) m(*r);
}

// The two tabs are set as opposites: true shows the detail text and gives its sprite Selected and
// the story's Unselected.
void cardDetailTabManager::choose(bool detail) {
  if (refDetailText) refDetailText->setActive(detail);
  if (refStoryText) refStoryText->setActive(!detail);
  if (refDetailSprite && refDetailSprite->sprite)
    refDetailSprite->sprite->color = detail ? Selected : Unselected;
  if (refStorySprite && refStorySprite->sprite)
    refStorySprite->sprite->color = detail ? Unselected : Selected;
}

}  // namespace emberkin
