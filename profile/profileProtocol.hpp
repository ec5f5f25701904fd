#pragma once
// The profile server as the game sees it: the URLs of its endpoint and of the pictures. The
// names on the wire (commands, fields, reply members) are shared with the server.

#include <string>
#include <string_view>

#include "engine/context.hpp"
#include "protocol/profile/wire.hpp"

namespace emberkin::profileproto {

// The endpoint's URL: settings.profileHost (a trailing "/" dropped) followed by endpointPath.
// Never fails; an empty host gives a URL the web service refuses, which reads as no reply.
std::string profileEndpoint(const ek::ClientSettings& settings);

// The endpoint with "?command=" and `command`, for a GET.
std::string profileGetUrl(const ek::ClientSettings& settings, std::string_view command);

// The endpoint with "?command=", `command`, "&id=" and `id` percent-encoded as a query value,
// so no identifier can add or change query fields.
std::string profileGetUrl(const ek::ClientSettings& settings, std::string_view command,
                          std::string_view id);

// The social network's picture of `id`: settings.pictureHost (a trailing "/" dropped), "/",
// `id` percent-encoded as one path segment (so it cannot climb or leave the path), then
// picturePathTail.
std::string pictureUrl(const ek::ClientSettings& settings, std::string_view id);

}  // namespace emberkin::profileproto
