#pragma once
// The client of the windowed game: the same services as the headless client, with real sound.
#include <memory>

#include "apps/common/options.hpp"
#include "engine/client.hpp"

namespace emberkin {

/// Like makeClient, plus SdlAudio (silent where no audio device opens, which it logs once to
/// stderr). Throws ek::PrefsError when the preferences file cannot be used.
std::unique_ptr<ek::Client> makeWindowClient(const Options& o);

}  // namespace emberkin
