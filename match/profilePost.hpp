#pragma once
// The match's fire-and-forget notices to the profile server ("updateOutofTime",
// "updateRandomDeck"): a form POST with the single field "command", with the profile headers,
// to the profile endpoint, through the client's web service.
#include <string_view>

namespace ek {
class Behaviour;
}

namespace emberkin {

/// Sends the form {"command": command} to the profile endpoint; returns at once, the outcome
/// is never reported (a failure is only logged by the web service).
void postProfileCommand(ek::Behaviour& from, std::string_view command);

}  // namespace emberkin
