/*
 * Joins the client's configured host with the fixed endpoint path and hands a one-field form to
 * the web service.
 */
#include "match/profilePost.hpp"

#include <string>

#include "engine/behaviour.hpp"
#include "engine/context.hpp"
#include "match/matchNames.hpp"
#include "profile/profileHeaders.hpp"

namespace emberkin {

namespace {
// The profile server's one endpoint, after its host.
constexpr std::string_view kEndpointPath = "/dovra/emberkin/tovald_Server.php";
}  // namespace

void postProfileCommand(ek::Behaviour& from, std::string_view command) {
  ek::ClientContext& ctx = from.ctx();
  std::string host = ctx.settings.profileHost;
  // kEndpointPath begins with a slash, so one trailing slash of the host is dropped to avoid a
  // double one.
  if (!host.empty() && host.back() == '/') host.pop_back();
  ctx.web().postForm(host + std::string(kEndpointPath), emberkin::kProfileHeaders,
                     {{std::string(names::formCommand), std::string(command)}});
}

}  // namespace emberkin
