/*
 * Signs players in by name and password, opening an account when the name is new, and maps session
 * tokens back to account identifiers. signIn checks the input and the throttle before it touches
 * the store or hashes a password, and ends by storing a session. The store is handed hashes of the
 * password and token, while the plain token goes back to the caller.
 */
#include "servers/profile/accounts.hpp"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace emberkin::server {

namespace {
int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string hex(const unsigned char* bytes, size_t n) {
  // sodium_bin2hex also writes a terminating NUL, so 32 bytes need 65 characters here; pop_back
  // then leaves 64.
  std::string out(2 * n + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, n);
  out.pop_back();
  return out;
}

// Identifiers look like a social network's: 16 decimal digits, the first not 0.
std::string newIdentifier() {
  std::string id(16, '0');
  // randombytes_uniform(9) yields 0 to 8, which makes the first digit 1 to 9.
  id[0] = static_cast<char>('1' + randombytes_uniform(9));
  for (size_t i = 1; i < id.size(); ++i) id[i] = static_cast<char>('0' + randombytes_uniform(10));
  return id;
}

std::string newToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return hex(bytes, sizeof bytes);
}

// Releases a hashing slot when the hash is done, whatever happens.
struct HashSlot {
  explicit HashSlot(std::counting_semaphore<64>& s) : s_(s) { s_.acquire(); }
  ~HashSlot() { s_.release(); }
  std::counting_semaphore<64>& s_;
};
}  // namespace

// parallelHashes is clamped to what the semaphore can hold: 0 becomes 1, as hashing would
// otherwise wait forever, and 100 becomes 64.
Accounts::Accounts(ProfileStore& store, NameRules names, SignInRules rules, int parallelHashes)
    : store_(store),
      names_(names),
      rules_(rules),
      hashing_(std::clamp(parallelHashes, 1, 64)),
      throttle_(rules.throttle) {
  // A repeated sodium_init returns 1, so only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

// Folds ASCII letters only, whatever the locale: "Ana" and "ANA" share one key, and other bytes
// stay as they are.
std::string Accounts::nameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

std::string Accounts::tokenHash(const std::string& token) {
  unsigned char h[crypto_generichash_BYTES];
  crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  return hex(h, sizeof h);
}

SignInResult Accounts::signIn(const std::string& name, const std::string& password) {
  SignInResult r;
  if (auto p = nameProblem(name, names_); !p.empty()) {
    r.status = 400;
    r.error = p;
    return r;
  }
  if (password.size() < rules_.minPasswordLength || password.size() > rules_.maxPasswordLength) {
    r.status = 400;
    r.error = "password must be " + std::to_string(rules_.minPasswordLength) + " to " +
              std::to_string(rules_.maxPasswordLength) + " bytes";
    return r;
  }
  const std::string key = nameKey(name);
  // Asked before any hashing, so a name that must wait costs no Argon2 run. The folded key makes
  // all case spellings share one count.
  if (const auto wait = throttle_.waitFor(key); wait.count() > 0) {
    r.status = 429;
    r.retryAfter = static_cast<int>(wait.count());
    r.error = "too many wrong passwords for this name; try again in " +
              std::to_string(r.retryAfter) + " s";
    return r;
  }
  auto account = store_.account(key);
  if (!account) {
    char hash[crypto_pwhash_STRBYTES];
    {
      // Argon2 is memory-hungry, so the slot caps how many hashes run at once; the inner block
      // frees it before the store is called.
      HashSlot slot(hashing_);
      if (crypto_pwhash_str_alg(hash, password.data(), password.size(),
                                crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw StoreError("out of memory while hashing a password");
    }
    // A clash of new identifiers is unlikely but would refuse the insert: try another one.
    for (int attempt = 0; attempt < 4 && !account; ++attempt) {
      Account fresh{newIdentifier(), name, hash};
      if (store_.addAccount(key, fresh)) {
        account = fresh;
        break;
      }
      account = store_.account(key);  // someone took the name in the meantime
      if (account) break;
    }
    if (!account) throw StoreError("cannot add an account");
    // Each hash string carries its own random salt, so equality means this call created the
    // account. If another sign-in took the name first, r.id stays empty and the password is
    // verified below.
    if (account->passwordHash == hash) {
      r.id = account->id;
      r.name = account->name;
    }
  }
  if (r.id.empty()) {
    bool ok;
    {
      HashSlot slot(hashing_);
      ok = crypto_pwhash_str_verify(account->passwordHash.c_str(), password.data(),
                                    password.size()) == 0;
    }
    if (!ok) {
      throttle_.failed(key);
      r.status = 403;
      r.error = "wrong name or password";
      return r;
    }
    throttle_.succeeded(key);
    r.id = account->id;
    r.name = account->name;
  }
  r.token = newToken();
  store_.addSession(tokenHash(r.token), r.id, nowSeconds() + rules_.sessionSeconds);
  return r;
}

std::string Accounts::ownerOf(const std::string& token) {
  // Tokens issued here have 64 characters; empty or overlong input is turned away before hashing
  // and lookup.
  if (token.empty() || token.size() > 256) return "";
  return store_.sessionOwner(tokenHash(token), nowSeconds()).value_or("");
}

}  // namespace emberkin::server
