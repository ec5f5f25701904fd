/*
 * Redirects the references held by a copied card through the clone map.
 */
#include "cards/cardStats.hpp"

namespace emberkin {

void cardStats::remap(const ek::CloneMap& m) {
  // A reference field added to the class must be listed here too, or the copy is left referring to
  // whatever the original card referred to.
  m({&desc, &manaSprite, &manaLabel, &healthSprite, &healthLabel, &damageSprite, &damageLabel,
       &shieldSprite, &shieldLabel, &spellSprite, &spellLabel, &oneWordDescription, &cardBase,
       &cardAvatar, &cardSpellAvatar, &state, &stateSprite, &deathIcon, &tauntIcon, &name,
       &cardTypeLabel, &playerSide, &eventSprite, &eventLabel, &hpeventSprite, &hpeventLabel,
       &dmgeventSprite, &dmgeventLabel, &shieldeventSprite, &shieldeventLabel, &addStatLabel,
       &refToCardTypeIcon, &refGrowDamageIcon, &refSwordArt, &refReduceDamageIcon,
       &refGrowHealthIcon, &refHealthArt, &refReduceHealthIcon, &refMyStats, &refSpellIcon,
       &cardFront, &lockScreen, &lockLevel});
  // These have another reference type than the objects above, so they cannot share that list.
  for (ek::Ref<ek::Behaviour>* r : {&dcmd, &uib, &dm, &cs, &scd}) m(*r);
}

}  // namespace emberkin
