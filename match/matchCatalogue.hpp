#pragma once
// The catalogue a client's matches deal from.
#include <memory>

#include "cards/cardResult.hpp"
#include "cards/catalogue.hpp"

namespace ek {
class ClientContext;
}

namespace emberkin {

/// The catalogue pinned on the client by a tool (MatchTooling::catalogue: a simulation run
/// deals all its matches from the cards as they stood when it began), else the shared
/// catalogue of the client's assets directory, read as in play.
CardResult<std::shared_ptr<const Catalogue>> matchCatalogue(ek::ClientContext& ctx);

}  // namespace emberkin
