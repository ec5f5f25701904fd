/*
 * Makes Ed25519 key pairs, signs tickets and checks them with libsodium. Signing joins the fields
 * into one payload and signs those bytes; checking goes the other way, and parses the payload only
 * after its signature holds. Nothing is kept between calls, and each public function calls ready()
 * before it uses the library.
 */
#include "protocol/ticket.hpp"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace ek::proto {

namespace {

// Encoding and decoding must use the same variant. Its alphabet has no '.', which is why a dot can
// separate payload and signature.
constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
constexpr std::string_view kPrefix = "v1.";

void ready() {
  // sodium_init may be called again and again: it returns 1 when the library is already set up,
  // and only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

std::string toBase64(const unsigned char* bytes, size_t n) {
  // The length from libsodium includes a terminating zero: 32 bytes need 44, of which 43 are text.
  std::string out(sodium_base64_encoded_len(n, kVariant), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, n, kVariant);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

// `most` is the size of the buffer and so the longest result: longer input gives nullopt. Shorter
// input succeeds, so callers that need an exact size compare it themselves. With no end pointer
// passed, characters left over after the base64 text are a failure too.
std::optional<std::vector<unsigned char>> fromBase64(std::string_view text, size_t most) {
  std::vector<unsigned char> out(most);
  size_t n = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &n, nullptr,
                        kVariant) != 0)
    return std::nullopt;
  out.resize(n);
  return out;
}

}  // namespace

TicketKeys makeTicketKeys() {
  ready();
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  TicketKeys keys{toBase64(pk, sizeof pk), toBase64(sk, sizeof sk)};
  sodium_memzero(sk, sizeof sk);
  return keys;
}

std::string signTicket(const Ticket& t, std::string_view secretKey) {
  ready();
  // The line break separates the payload's fields, so one inside the id or name would shift where
  // the fields are cut.
  if (t.playerId.find('\n') != std::string::npos || t.name.find('\n') != std::string::npos)
    throw std::invalid_argument("a ticket's id and name hold no line break");
  auto sk = fromBase64(secretKey, crypto_sign_SECRETKEYBYTES);
  if (!sk || sk->size() != crypto_sign_SECRETKEYBYTES)
    throw std::invalid_argument("not a ticket secret key");
  const std::string payload = t.playerId + "\n" + t.name + "\n" + std::to_string(t.expiresAt);
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(payload.data()),
                       payload.size(), sk->data());
  // The decoded key is overwritten before the vector gives its memory back.
  sodium_memzero(sk->data(), sk->size());
  return std::string(kPrefix) +
         toBase64(reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) + "." +
         toBase64(sig, sizeof sig);
}

bool isTicketPublicKey(std::string_view key) {
  ready();
  auto pk = fromBase64(key, crypto_sign_PUBLICKEYBYTES);
  return pk && pk->size() == crypto_sign_PUBLICKEYBYTES;
}

TicketCheck verifyTicket(std::string_view text, std::string_view publicKey, int64_t now) {
  ready();
  if (text.substr(0, kPrefix.size()) != kPrefix) return {std::nullopt, "not a ticket"};
  text.remove_prefix(kPrefix.size());
  const auto dot = text.find('.');
  // With the prefix gone, at most 4096 characters remain, which decode to at most 3072 bytes, so
  // the payload buffer below is large enough for any text that gets past this line.
  if (dot == std::string_view::npos || text.size() > 4096) return {std::nullopt, "not a ticket"};
  auto payload = fromBase64(text.substr(0, dot), 3072);
  auto sig = fromBase64(text.substr(dot + 1), crypto_sign_BYTES);
  auto pk = fromBase64(publicKey, crypto_sign_PUBLICKEYBYTES);
  if (!payload || !sig || sig->size() != crypto_sign_BYTES) return {std::nullopt, "not a ticket"};
  if (!pk || pk->size() != crypto_sign_PUBLICKEYBYTES) return {std::nullopt, "no usable public key"};
  if (crypto_sign_verify_detached(sig->data(), payload->data(), payload->size(), pk->data()) != 0)
    return {std::nullopt, "the ticket's signature does not hold"};
  const std::string body(payload->begin(), payload->end());
  const auto a = body.find('\n'), b = body.rfind('\n');
  // The id ends at the first line break and the expiry starts after the last; if both are the same
  // one, a field is missing.
  if (a == std::string::npos || a == b) return {std::nullopt, "not a ticket"};
  Ticket t;
  t.playerId = body.substr(0, a);
  t.name = body.substr(a + 1, b - a - 1);
  try {
    size_t used = 0;
    t.expiresAt = std::stoll(body.substr(b + 1), &used);
    // stoll stops at the first character that is not a digit, so "1800000060x" uses 10 of 11
    // characters and is refused. Text without a number, or one out of range, throws and is caught
    // below.
    if (used != body.size() - b - 1) return {std::nullopt, "not a ticket"};
  } catch (const std::exception&) {
    return {std::nullopt, "not a ticket"};
  }
  if (t.expiresAt <= now) return {std::nullopt, "the ticket has expired"};
  return {std::move(t), {}};
}

}  // namespace ek::proto
