#include "match/matchCatalogue.hpp"

#include "engine/context.hpp"
#include "match/matchObserver.hpp"

namespace emberkin {

CardResult<std::shared_ptr<const Catalogue>> matchCatalogue(ek::ClientContext& ctx) {
  if (auto& pinned = ctx.statics<MatchTooling>().catalogue) return pinned;
  std::optional<std::filesystem::path> dir;
  if (!ctx.settings.assetsDir.empty()) dir = ctx.settings.assetsDir;
  return sharedCatalogue(dir);
}

}  // namespace emberkin
