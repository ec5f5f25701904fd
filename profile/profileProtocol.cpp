/*
 * Builds the URLs of the profile server and of the picture host from the client settings. Both
 * hosts pass through one helper that strips closing slashes, and the GET builders stack on the
 * endpoint builder, so the query grows from a single base.
 */
#include "profile/profileProtocol.hpp"

#include "engine/urlencode.hpp"

namespace emberkin::profileproto {

namespace {
std::string hostOf(const std::string& host) {
  std::string h = host;
  // A host written with a closing "/" would otherwise give "//" before the path.
  while (!h.empty() && h.back() == '/') h.pop_back();
  return h;
}
}  // namespace

std::string profileEndpoint(const ek::ClientSettings& settings) {
  return hostOf(settings.profileHost) + std::string(endpointPath);
}

std::string profileGetUrl(const ek::ClientSettings& settings, std::string_view command) {
  return profileEndpoint(settings) + "?" + std::string(commandField) + "=" +
         ek::percentEncode(command);
}

std::string profileGetUrl(const ek::ClientSettings& settings, std::string_view command,
                          std::string_view id) {
  // The shorter overload has already opened the query with "?", so this field joins with "&".
  return profileGetUrl(settings, command) + "&" + std::string(idField) + "=" +
         ek::percentEncode(id);
}

std::string pictureUrl(const ek::ClientSettings& settings, std::string_view id) {
  return hostOf(settings.pictureHost) + "/" + ek::percentEncode(id) + std::string(picturePathTail);
}

}  // namespace emberkin::profileproto
