// The headers that every request to the profile server carries, GET or POST.
#pragma once

#include "engine/web.hpp"

namespace emberkin {

// Sent verbatim, in this order, with every profile-server request (not with picture downloads).
inline const ek::Headers kProfileHeaders = {
    {"Access-Control-Allow-Credentials", "true"},
    {"Access-Control-Allow-Headers",
     "Accept, X-Access-Token,X-Application-Name, X-Request-Sent-Time"},
    {"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
    {"Access-Control-Allow-Origin", "*"},
};

}  // namespace emberkin
