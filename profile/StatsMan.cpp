/*
 * Copies three stored values into labels on each update, in order, so a missing label leaves the
 * ones after it unchanged.
 */
#include "profile/StatsMan.hpp"

#include "engine/context.hpp"
#include "profile/prefsKeys.hpp"
#include "profile/viewParts.hpp"

namespace emberkin {

void StatsMan::update() {
  ek::Prefs& prefs = ctx().prefs();
  labelOf(lname, "lname").text = prefkeys::get(prefs, prefkeys::playername);
  labelOf(lfbid, "lfbid").text = prefkeys::get(prefs, prefkeys::fbid);
  labelOf(llvl, "llvl").text = std::to_string(prefkeys::get(prefs, prefkeys::level));
}

}  // namespace emberkin
