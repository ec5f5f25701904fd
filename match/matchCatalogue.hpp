#pragma once
// The catalogue a client's matches deal from, and the assets directory it reads them in.
#include <filesystem>
#include <memory>
#include <optional>

#include "cards/cardResult.hpp"
#include "cards/catalogue.hpp"

namespace ek {
class ClientContext;
}

namespace emberkin {

/// The assets directory the client's settings name, or none for the usual one.
std::optional<std::filesystem::path> assetsOverride(const ek::ClientContext& ctx);

/// The catalogue pinned on the client by a tool (MatchTooling::catalogue: a simulation run
/// deals all its matches from the cards as they stood when it began), else the shared
/// catalogue of the client's assets directory, read as in play.
CardResult<std::shared_ptr<const Catalogue>> matchCatalogue(ek::ClientContext& ctx);

}  // namespace emberkin
