/*
 * Looks up the card's depth handler anew on each call and hands it the profile name.
 */
#include "presentation/presentationSeams.hpp"

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin::seams {

void depthProfile(ek::GameObject& card, std::string_view profile) {
  if (auto* d = card.get<DepthProfileSeam>()) d->applyDepthProfile(profile);
}

}  // namespace emberkin::seams
