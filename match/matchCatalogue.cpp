/*
 * Resolves a client's catalogue, reading the assets setting only when nothing is pinned; an empty
 * setting becomes no override rather than an empty path.
 */
#include "match/matchCatalogue.hpp"

#include "engine/context.hpp"
#include "match/matchObserver.hpp"

namespace emberkin {

std::optional<std::filesystem::path> assetsOverride(const ek::ClientContext& ctx) {
  if (ctx.settings.assetsDir.empty()) return std::nullopt;
  return std::filesystem::path(ctx.settings.assetsDir);
}

CardResult<std::shared_ptr<const Catalogue>> matchCatalogue(ek::ClientContext& ctx) {
  if (auto& pinned = ctx.statics<MatchTooling>().catalogue) return pinned;
  return sharedCatalogue(assetsOverride(ctx));
}

}  // namespace emberkin
