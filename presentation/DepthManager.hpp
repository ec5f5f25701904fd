#pragma once
// The depth handler on every card: sets the drawing order of the card's parts for each
// situation — resting in a hand or on the battlefield, lifted while carried or attacking,
// zoomed, and the deck builder's pick-up, before-drop and after-drop looks. Higher is drawn on top.
#include <array>
#include <string_view>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "match/matchSeams.hpp"
#include "presentation/presentationSeams.hpp"

namespace emberkin {

class DepthManager : public ek::BehaviourT<DepthManager>,
                     public CardHandlerSeam,
                     public DepthProfileSeam {
 public:
  static constexpr const char* kTypeName = "DepthManager";
  CardHandlerRole cardHandlerRole() const override { return CardHandlerRole::Depth; }

  /// The parts whose depths the profiles set, in the order of the profile table.
  enum Part {
    CardBase,
    State,
    ManaSprite,
    ManaLabel,
    HealthSprite,
    HealthLabel,
    DamageSprite,
    DamageLabel,
    ShieldSprite,
    ShieldLabel,
    SpellSprite,
    SpellLabel,
    Name,
    Avatar,
    Scroll,
    HealthInside,
    DamageInside,
    HealthGrow,
    HealthReduce,
    DamageGrow,
    DamageReduce,
    CardTypeIcon,
    Icon,
    // Parts of our card template the table does not name; each is drawn with the part it sits
    // beside, so a lifted card keeps its type line, one-word text, spell portrait and marks
    // (its own and the highlighter's) above the cards it passes over.
    TypeLabel,
    OneWord,
    SpellAvatar,
    DeathIcon,
    TauntIcon,
    SleepMark,
    GreenArrow1,
    GreenArrow2,
    RedArrow1,
    RedArrow2,
    kPartCount
  };
  static constexpr int kTableParts = Icon + 1;
  static constexpr int kKeep = -1;  // the profile leaves this part's depth as it is

  /// The six profiles, by their operation names.
  enum Profile { OnBB, Lift, Zoom, PickUpFromGrid, BeforeDrop, AfterDrop, kProfileCount };

  ek::Ref<ek::GameObject> refToCardBase, refToState, refToManaSprite, refToManaLabel,
      refToHealthSprite, refToHealthLabel, refToDamageSprite, refToDamageLabel, refToShieldSprite,
      refToShieldLabel, refToSpellSprite, refToSpellLabel, refToName, refAvatar, refToScroll,
      healthInsideSprite, damageInsideSprite, healthGrowSprite, healthReduceSprite,
      damageGrowSprite, damageReduceSprite, refToCardTypeIcon, icon;
  ek::Ref<ek::GameObject> refToTypeLabel, refToOneWord, refSpellAvatar, refToDeathIcon,
      refToTauntIcon;
  ek::Ref<ek::GameObject> refToSleep, refGreen1Arrow, refGreen2Arrow, refRed1Arrow, refRed2Arrow;

  /// Fills the part references that are still empty from the card's record.
  void awake() override { fillFromRecord(); }
  /// Fills every part reference that is not set from the card's record (cardStats) and its
  /// highlighter's marks; a card without them keeps what the scene gave it.
  void fillFromRecord();
  void remap(const ek::CloneMap& m) override;

  void depthOnBB() { apply(OnBB); }
  void liftCard() { apply(Lift); }
  void zoomCardDepth() { apply(Zoom); }
  void pickUpCardFromGrid() { apply(PickUpFromGrid); }
  void beforeDropDepth() { apply(BeforeDrop); }
  void afterDropDepth() { apply(AfterDrop); }

  /// Applies the profile named like its operation ("depthOnBB", "liftCard", ...); an unknown
  /// name changes nothing and is logged.
  void applyDepthProfile(std::string_view profile) override;
  /// Gives every part its depth in `profile`: the sprite, label and texture of the part's
  /// object. Parts that are gone or not set are skipped.
  void apply(Profile profile);

  /// A part's depth in a profile, kKeep for an empty cell.
  static int depthOf(Part part, Profile profile);
  /// The operation name of a profile.
  static std::string_view profileName(Profile profile);
  /// The reference of a part.
  ek::Ref<ek::GameObject>& ref(Part part);

  /// Gives the card template (its record already on it) its depth handler with every part
  /// set, switched off until a deal switches it on for a card of the local player; copies
  /// then reach their own parts even before their creation steps run.
  static DepthManager& attachTo(ek::GameObject& cardTemplate);

  /// Sets every visual of `obj` (sprite, label, texture) to `depth`.
  static void setDepth(ek::GameObject& obj, int depth);
};

}  // namespace emberkin
