#pragma once
// Whose request it is: the connection's address, or behind a trusted proxy (a load balancer)
// the address that proxy put in X-Forwarded-For. Only listed proxies are believed, so a
// player cannot pick the address their requests are counted under.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace emberkin::server {

class TrustedProxies {
 public:
  // `list`: addresses or networks ("10.0.0.7", "10.0.0.0/8", "::1", "fd00::/8"), separated by
  // commas or spaces. Throws std::invalid_argument naming an entry that is neither.
  explicit TrustedProxies(std::string_view list = "");

  bool trusts(std::string_view address) const;

  // The player's address of a request from `peer` carrying `forwardedFor` (the X-Forwarded-For
  // values joined by ","): walking that list from the right, past trusted proxies, the first
  // address not trusted; the peer itself when it is not a trusted proxy or the header holds
  // nothing usable.
  std::string clientOf(const std::string& peer, std::string_view forwardedFor) const;

  bool empty() const { return networks_.empty(); }

 private:
  struct Network {
    std::array<unsigned char, 16> bytes{};  // IPv4 as IPv4-mapped IPv6
    int bits = 128;
  };
  std::vector<Network> networks_;
};

}  // namespace emberkin::server
