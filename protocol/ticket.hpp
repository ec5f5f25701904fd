#pragma once
// A player's ticket: who the player is (id and name) until when, signed by the profile server
// with Ed25519 (libsodium), presented to the relay in Hello. The relay, holding only the public
// key, checks it and names the player by what the ticket says, not by what the client claims.
// Text form: "v1." + base64url(payload) + "." + base64url(signature), the payload being
// player id, name and expiry (unix seconds) joined by '\n'.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ek::proto {

struct Ticket {
  std::string playerId;
  std::string name;
  int64_t expiresAt = 0;  // unix seconds
};

/// A key pair for signing tickets, base64url without padding.
struct TicketKeys {
  std::string publicKey, secretKey;
};
/// A fresh key pair.
TicketKeys makeTicketKeys();

/// The signed text of `t`; throws std::invalid_argument for a bad secret key or a field that
/// holds '\n'.
std::string signTicket(const Ticket& t, std::string_view secretKey);

struct TicketCheck {
  std::optional<Ticket> ticket;
  std::string error;  // why it was refused
};
/// Checks `text` against `publicKey` at time `now` (unix seconds).
TicketCheck verifyTicket(std::string_view text, std::string_view publicKey, int64_t now);

/// True when `key` is a usable public key (base64url of 32 bytes).
bool isTicketPublicKey(std::string_view key);

}  // namespace ek::proto
