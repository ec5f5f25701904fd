/*
 * Empties the preference store, version marker included, so PlayerExpManager::awake writes it
 * again.
 */
#include "profile/TempScr.hpp"

#include "engine/context.hpp"

namespace emberkin {

void TempScr::resetItAll() { ctx().prefs().deleteAll(); }

}  // namespace emberkin
