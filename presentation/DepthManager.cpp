/*
 * Turns a named or numbered depth profile into draw depths on a card's parts. A table of depths
 * and a list of followers are merged at compile time into kDepths, and apply walks one profile's
 * row of it, reaching each part through ref. The references come from the scene, or from the
 * card's record and marks through fillFromRecord. The order of the Part enum ties this together:
 * it indexes the table's rows and the member list in ref, so all of these must change together.
 */
#include "presentation/DepthManager.hpp"

#include "cards/cardStats.hpp"
#include "engine/log.hpp"
#include "presentation/presentationNames.hpp"

namespace emberkin {

namespace {

// A cell with this value keeps whatever depth an earlier profile left: the type icon, set to 51 by
// beforeDropDepth, stays at 51 through a following liftCard.
constexpr int K = DepthManager::kKeep;
using P = DepthManager;

// One row per part of the table, one column per profile: depthOnBB, liftCard, zoomCardDepth,
// pickUpCardFromGrid, beforeDropDepth, afterDropDepth.
constexpr std::array<std::array<int, P::kProfileCount>, P::kTableParts> kTable{{
    {60, 68, 200, 200, 50, 27},  // refToCardBase
    {58, 66, K, K, K, K},        // refToState
    {61, 71, 201, 201, 51, 28},  // refToManaSprite
    {62, 72, 202, 202, 52, 29},  // refToManaLabel
    {61, 69, 201, 201, 51, 28},  // refToHealthSprite
    {64, 72, 202, 204, 54, 32},  // refToHealthLabel
    {61, 69, 201, 201, 51, 28},  // refToDamageSprite
    {64, 72, 202, 204, 54, 32},  // refToDamageLabel
    {61, 71, 201, 201, 51, 28},  // refToShieldSprite
    {62, 72, 202, 202, 52, 29},  // refToShieldLabel
    {61, 71, 201, 201, 51, 28},  // refToSpellSprite
    {62, 72, 202, 202, 52, 29},  // refToSpellLabel
    {65, 74, 203, 203, 54, 30},  // refToName
    {59, 67, 199, 199, 49, 26},  // refAvatar
    {64, 70, 202, 202, 52, 29},  // refToScroll
    {63, 71, K, 203, 53, 31},    // healthInsideSprite
    {63, 71, K, 203, 53, 31},    // damageInsideSprite
    {62, 70, K, 202, 52, 30},    // healthGrowSprite
    {62, 70, K, 202, 52, 30},    // healthReduceSprite
    {62, 70, K, 202, 52, 30},    // damageGrowSprite
    {62, 70, K, 202, 52, 30},    // damageReduceSprite
    {K, K, K, K, 51, 31},        // refToCardTypeIcon
    {K, K, K, 203, 53, 31},      // icon
}};

// The template's parts outside the table: each takes the depth of the part it sits beside,
// plus an offset. The marks share the name's depth and come after it in the card, so they are
// drawn over it and a lifted card's state mark still lies over every resting card's marks.
struct Follow {
  // The leader must be one of the table's parts, since followedDepth reads its depth straight from
  // kTable; a follower cannot lead another follower.
  P::Part part, leader;
  int offset;
};
// The size comes from the part counts, but a forgotten row still compiles: the entry left at the
// end is zero-filled, and followedDepth gives the forgotten part kKeep in every profile.
constexpr std::array<Follow, P::kPartCount - P::kTableParts> kFollows{{
    {P::TypeLabel, P::Name, 0},
    {P::OneWord, P::Scroll, 0},
    {P::SpellAvatar, P::Avatar, 0},
    {P::DeathIcon, P::Name, 0},
    {P::TauntIcon, P::Name, 0},
    {P::SleepMark, P::Name, 0},
    {P::GreenArrow1, P::Name, 0},
    {P::GreenArrow2, P::Name, 0},
    {P::RedArrow1, P::Name, 0},
    {P::RedArrow2, P::Name, 0},
}};

// Indexed by Profile, so the order here must be the enum's.
constexpr std::array<std::string_view, P::kProfileCount> kProfileNames{
    "depthOnBB",          "liftCard",        "zoomCardDepth",
    "pickUpCardFromGrid", "beforeDropDepth", "afterDropDepth"};
// Stops the build if these two names drift from the shared constants or from their places in the
// enum.
static_assert(kProfileNames[P::OnBB] == presnames::depthOnBB &&
              kProfileNames[P::Lift] == presnames::liftCard);

}  // namespace

ek::Ref<ek::GameObject>& DepthManager::ref(Part part) {
  // A table of members, made once: every depth change walks all the parts.
  using Member = ek::Ref<ek::GameObject> DepthManager::*;
  // Indexed by Part, so the order must match the enum. The explicit size rejects surplus entries,
  // but a forgotten one would leave a null member pointer at the end.
  static constexpr Member kParts[kPartCount] = {
      &DepthManager::refToCardBase,
      &DepthManager::refToState,
      &DepthManager::refToManaSprite,
      &DepthManager::refToManaLabel,
      &DepthManager::refToHealthSprite,
      &DepthManager::refToHealthLabel,
      &DepthManager::refToDamageSprite,
      &DepthManager::refToDamageLabel,
      &DepthManager::refToShieldSprite,
      &DepthManager::refToShieldLabel,
      &DepthManager::refToSpellSprite,
      &DepthManager::refToSpellLabel,
      &DepthManager::refToName,
      &DepthManager::refAvatar,
      &DepthManager::refToScroll,
      &DepthManager::healthInsideSprite,
      &DepthManager::damageInsideSprite,
      &DepthManager::healthGrowSprite,
      &DepthManager::healthReduceSprite,
      &DepthManager::damageGrowSprite,
      &DepthManager::damageReduceSprite,
      &DepthManager::refToCardTypeIcon,
      &DepthManager::icon,
      &DepthManager::refToTypeLabel,
      &DepthManager::refToOneWord,
      &DepthManager::refSpellAvatar,
      &DepthManager::refToDeathIcon,
      &DepthManager::refToTauntIcon,
      &DepthManager::refToSleep,
      &DepthManager::refGreen1Arrow,
      &DepthManager::refGreen2Arrow,
      &DepthManager::refRed1Arrow,
      &DepthManager::refRed2Arrow};
  return this->*kParts[part];
}

void DepthManager::remap(const ek::CloneMap& m) {
  // Going by index through ref covers a newly added part as soon as the enum and the member list
  // hold it.
  for (int p = 0; p < kPartCount; ++p) m(ref(static_cast<Part>(p)));
}

void DepthManager::fillFromRecord() {
  const auto* cs = gameObject().get<cardStats>();
  // Without a record the marks are not looked up either, because this return comes before them.
  if (!cs) return;
  const std::pair<Part, const ek::Ref<ek::GameObject>*> fromRecord[] = {
      {CardBase, &cs->cardBase},
      {State, &cs->stateSprite},
      {ManaSprite, &cs->manaSprite},
      {ManaLabel, &cs->manaLabel},
      {HealthSprite, &cs->healthSprite},
      {HealthLabel, &cs->healthLabel},
      {DamageSprite, &cs->damageSprite},
      {DamageLabel, &cs->damageLabel},
      {ShieldSprite, &cs->shieldSprite},
      {ShieldLabel, &cs->shieldLabel},
      {SpellSprite, &cs->spellSprite},
      {SpellLabel, &cs->spellLabel},
      {Name, &cs->name},
      {Avatar, &cs->cardAvatar},
      {Scroll, &cs->desc},
      {HealthInside, &cs->refHealthArt},
      {DamageInside, &cs->refSwordArt},
      {HealthGrow, &cs->refGrowHealthIcon},
      {HealthReduce, &cs->refReduceHealthIcon},
      {DamageGrow, &cs->refGrowDamageIcon},
      {DamageReduce, &cs->refReduceDamageIcon},
      {CardTypeIcon, &cs->refToCardTypeIcon},
      {Icon, &cs->refSpellIcon},
      {TypeLabel, &cs->cardTypeLabel},
      {OneWord, &cs->oneWordDescription},
      {SpellAvatar, &cs->cardSpellAvatar},
      {DeathIcon, &cs->deathIcon},
      {TauntIcon, &cs->tauntIcon}};
  // Only empty references are filled, so a part given by the scene wins over the record, and the
  // call from awake does not overwrite what attachTo has set.
  for (auto [part, r] : fromRecord)
    if (!ref(part)) ref(part) = *r;
  if (const auto* marks = gameObject().get<MoveMarksSeam>()) {
    // Kept in a named local because fromMarks holds pointers into it until the loop below is done.
    const MoveMarksSeam::MarkParts m = marks->markParts();
    const std::pair<Part, const ek::Ref<ek::GameObject>*> fromMarks[] = {{SleepMark, &m.sleep},
                                                                         {GreenArrow1, &m.green1},
                                                                         {GreenArrow2, &m.green2},
                                                                         {RedArrow1, &m.red1},
                                                                         {RedArrow2, &m.red2}};
    for (auto [part, r] : fromMarks)
      if (!ref(part)) ref(part) = *r;
  }
}

DepthManager& DepthManager::attachTo(ek::GameObject& cardTemplate) {
  DepthManager& d = cardTemplate.add<DepthManager>();
  d.enabled = false;
  // The references are set on the template itself, so that remap can redirect them to a copy's own
  // parts when it is cloned.
  d.fillFromRecord();
  return d;
}

namespace {
// Every part's depth in every profile, the followers worked out from their leaders once:
// each depth change of a card reads all the parts.
constexpr int followedDepth(int part, int profile) {
  if (part < P::kTableParts) return kTable[part][profile];
  for (const Follow& f : kFollows)
    if (f.part == part) {
      const int d = kTable[f.leader][profile];
      // The kKeep test comes first because an offset added to -1 would turn an empty cell into a
      // real depth. For example, TypeLabel under Lift follows Name: 74 plus 0 gives 74.
      return d == K ? K : d + f.offset;
    }
  return K;
}
// Profile first and part second, the other way round from kTable, so that apply reads a single row
// from start to end.
constexpr std::array<std::array<int, P::kPartCount>, P::kProfileCount> kDepths = [] {
  std::array<std::array<int, P::kPartCount>, P::kProfileCount> t{};
  for (int profile = 0; profile < P::kProfileCount; ++profile)
    for (int part = 0; part < P::kPartCount; ++part) t[profile][part] = followedDepth(part, profile);
  return t;
}();
}  // namespace

int DepthManager::depthOf(Part part, Profile profile) {
  // kPartCount and kProfileCount are enumerators too and can be passed by mistake; this check
  // keeps them, and any cast value out of range, from indexing past the table.
  if (part < 0 || part >= kPartCount || profile < 0 || profile >= kProfileCount) return kKeep;
  return kDepths[profile][part];
}

std::string_view DepthManager::profileName(Profile profile) {
  // A value outside the profiles gives an empty view.
  return profile >= 0 && profile < kProfileCount ? kProfileNames[profile] : std::string_view();
}

// Changes the object's own visuals and not those of its children; a child that must change depth
// with it needs a Part of its own.
void DepthManager::setDepth(ek::GameObject& obj, int depth) {
  if (obj.sprite) obj.sprite->depth = depth;
  if (obj.label) obj.label->depth = depth;
  if (obj.texture) obj.texture->depth = depth;
}

void DepthManager::apply(Profile profile) {
  if (profile < 0 || profile >= kProfileCount) return;
  const auto& depths = kDepths[profile];
  for (int p = 0; p < kPartCount; ++p) {
    const int d = depths[p];
    if (d == kKeep) continue;
    if (ek::GameObject* o = ref(static_cast<Part>(p)).get()) setDepth(*o, d);
  }
}

void DepthManager::applyDepthProfile(std::string_view profile) {
  for (int p = 0; p < kProfileCount; ++p)
    if (kProfileNames[p] == profile) {
      // The position of a name is its Profile value: "liftCard" stands at index 1, which is Lift.
      // The match is exact, including case.
      apply(static_cast<Profile>(p));
      return;
    }
  log().warning("DepthManager on '" + gameObject().name + "': no depth profile '" +
                std::string(profile) + "'");
}

}  // namespace emberkin
