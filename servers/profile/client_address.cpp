/*
 * Turns address text into 16-byte values and checks them against a list of networks held in one
 * form, so IPv4 and IPv6 share the same prefix comparison. The constructor parses the list once,
 * and the const lookups only read it afterwards. clientOf leans on trusts twice: first for the
 * connection's own address, then for each forwarded hop until one lies outside the list.
 */
#include "servers/profile/client_address.hpp"

#include <arpa/inet.h>

#include <cstring>
#include <optional>
#include <stdexcept>

namespace emberkin::server {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The 16 bytes of an IPv6 address or of an IPv4 one mapped into IPv6; nothing for other text.
std::optional<std::array<unsigned char, 16>> parseAddress(std::string_view text, bool& v4) {
  std::array<unsigned char, 16> out{};
  // inet_pton needs a terminated string, which a view does not promise, hence the copy.
  const std::string s(text);
  in_addr a4{};
  if (::inet_pton(AF_INET, s.c_str(), &a4) == 1) {
    out[10] = out[11] = 0xff;
    std::memcpy(out.data() + 12, &a4, 4);
    v4 = true;
    return out;
  }
  in6_addr a6{};
  if (::inet_pton(AF_INET6, s.c_str(), &a6) == 1) {
    std::memcpy(out.data(), &a6, 16);
    v4 = false;
    return out;
  }
  return std::nullopt;
}

}  // namespace

TrustedProxies::TrustedProxies(std::string_view list) {
  size_t at = 0;
  while (at < list.size()) {
    size_t end = list.find_first_of(", ", at);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view entry = list.substr(at, end - at);
    at = end + 1;
    if (entry.empty()) continue;
    const size_t slash = entry.find('/');
    bool v4 = false;
    const auto bytes = parseAddress(entry.substr(0, slash), v4);
    if (!bytes) throw std::invalid_argument("not an address: " + std::string(entry));
    Network n{*bytes, 128};
    if (slash != std::string_view::npos) {
      // stoi stops at the first non-digit without complaint, so the consumed length is compared
      // too: "24x" uses 2 of 3 characters and is refused.
      const std::string bits(entry.substr(slash + 1));
      int b = -1;
      try {
        size_t used = 0;
        b = std::stoi(bits, &used);
        if (used != bits.size()) b = -1;
      } catch (const std::exception&) {
        b = -1;
      }
      if (b < 0 || b > (v4 ? 32 : 128))
        throw std::invalid_argument("not a network: " + std::string(entry));
      // An IPv4 prefix sits behind the 96 fixed bits of the mapped form, so /8 is stored as 104.
      n.bits = v4 ? 96 + b : b;
    }
    networks_.push_back(n);
  }
}

bool TrustedProxies::trusts(std::string_view address) const {
  bool v4 = false;
  const auto a = parseAddress(trim(address), v4);
  if (!a) return false;
  for (const auto& n : networks_) {
    int bits = n.bits;
    size_t i = 0;
    for (; bits >= 8; bits -= 8, ++i)
      if ((*a)[i] != n.bytes[i]) break;
    // Eight or more bits left means the loop above stopped at a differing byte.
    if (bits >= 8) continue;
    // Keeps the top `bits` bits of the next byte. An IPv4 /12 is stored as 108: 13 whole bytes
    // match, 4 bits remain, and 0xff00 >> 4 cut to a byte is 0xf0. With no bits left the byte is
    // not read, since after a full /128 match `i` is already 16.
    const unsigned char mask = static_cast<unsigned char>(0xff00 >> bits);
    if (bits == 0 || ((*a)[i] & mask) == (n.bytes[i] & mask)) return true;
  }
  return false;
}

std::string TrustedProxies::clientOf(const std::string& peer, std::string_view forwardedFor) const {
  if (networks_.empty() || forwardedFor.empty() || !trusts(peer)) return peer;
  std::string_view rest = forwardedFor;
  while (!rest.empty()) {
    const size_t comma = rest.rfind(',');
    const std::string_view hop =
        trim(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(0, comma);
    bool v4 = false;
    if (!parseAddress(hop, v4)) return peer;  // a hop the proxy did not write: not believed
    if (!trusts(hop)) return std::string(hop);
  }
  return peer;
}

}  // namespace emberkin::server
