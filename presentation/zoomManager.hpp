#pragma once
// The zoom handler on every card of the local player: a press on a hand card shows the zoom
// panel, an enlarged description of the card, until the press ends or the card is carried up
// out of its slot. Battlefield cards do not zoom, and nothing zooms in the opponent's turn.
#include <string_view>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "match/matchSeams.hpp"

namespace emberkin {

inline constexpr std::string_view kZoomPanelName = "ZoomPanel";

/// The zoom panel's parts, on the panel itself.
class zoomReferences : public ek::BehaviourT<zoomReferences> {
 public:
  static constexpr const char* kTypeName = "zoomReferences";
  ek::Ref<ek::GameObject> manaLabel, damageLabel, healthLabel, nameLabel, fullDesc;  // labels
  ek::Ref<ek::GameObject> cardAvatar;                                                // picture
  ek::Ref<ek::GameObject> damageObject, healthObject, spellObject, spellLabel;
  ek::Ref<ek::GameObject> cardNameLabel;  // the card's name as its title (our addition)
  void remap(const ek::CloneMap& m) override;
};

class zoomManager : public ek::BehaviourT<zoomManager>, public CardHandlerSeam {
 public:
  static constexpr const char* kTypeName = "zoomManager";
  static constexpr float kFadeSeconds = 0.5f;
  CardHandlerRole cardHandlerRole() const override { return CardHandlerRole::Zoom; }

  ek::Ref<ek::GameObject> refPos;  // the zoom panel
  bool isPressed = false;

  /// Finds the zoom panel by its name ("ZoomPanel", hidden counts) unless the scene gave one;
  /// without a panel the handler does nothing, and says so once in the log when asked to zoom.
  void awake() override;
  /// Closes the zoom when the card is carried up out of its hand slot.
  void update() override;
  /// The press that shows the zoom and its release that hides it.
  void onPress(bool down) override;
  void remap(const ek::CloneMap& m) override { m(refPos); }

  /// Sets isPressed and shows the card in the zoom panel (zoomer).
  void doZoom();
  /// Clears isPressed and hides the zoom panel, starting its fade to transparent.
  void removeZoom();
  /// Shows this card in the panel: only a card off the battlefield, only in this client's turn
  /// (otherwise the panel is hidden). Missing parts of the panel are skipped.
  void zoomer();
  /// Shows this card in `panel` whatever its place and turn (the hover's large view).
  void showIn(ek::GameObject& panel);
  /// This client's turn: odd rounds on the master client, even ones on the other.
  bool isMyRound() const;

  /// Gives the card template its zoom handler (a deal removes it from the opponent's cards).
  static zoomManager& attachTo(ek::GameObject& cardTemplate);

 private:
  bool warned_ = false;
};

}  // namespace emberkin
