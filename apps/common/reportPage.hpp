#pragma once
// The balance report as one self-contained web page: the figures ride inline as JSON and a
// small inline script draws the plots as SVG, so the page opens from a file with no network.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace emberkin {

/// The page for `report` (as reportJson makes it). Card names and every other text are shown
/// as text, never read as markup.
std::string reportPage(const nlohmann::json& report);

}  // namespace emberkin
