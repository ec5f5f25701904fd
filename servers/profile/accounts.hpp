#pragma once
// Sign-in: display names with passwords kept only as Argon2id hashes, and session tokens that
// the store knows only by their hash.

#include <cstdint>
#include <semaphore>
#include <string>

#include "servers/profile/player.hpp"
#include "servers/profile/signin_throttle.hpp"
#include "servers/profile/store.hpp"

namespace emberkin::server {

struct SignInRules {
  size_t minPasswordLength = 8;   // bytes
  size_t maxPasswordLength = 128;  // bytes
  int64_t sessionSeconds = 30LL * 24 * 3600;
  ThrottleRules throttle;  // the waits after wrong passwords for one name
};

// What a sign-in gives: status 200 with the account and a fresh token, or a 4xx with `error`.
struct SignInResult {
  int status = 200;
  std::string error;
  std::string id;
  std::string name;
  std::string token;  // shown to this client once; stored only as its hash
  int retryAfter = 0;  // seconds, with status 429: the name's wait after wrong passwords
};

class Accounts {
 public:
  // Throws std::runtime_error when libsodium cannot start. At most `parallelHashes` password
  // hashes run at once, since each takes tens of megabytes.
  Accounts(ProfileStore& store, NameRules names, SignInRules rules, int parallelHashes = 2);

  // Signs `name` in with `password`: a name not seen before becomes a new account with a new
  // identifier; a known one needs its password. Names are told apart without ASCII case.
  // After a few wrong passwords in a row the name must wait, longer after each (status 429).
  // Throws StoreError when the store fails.
  SignInResult signIn(const std::string& name, const std::string& password);

  // The identifier whose session `token` is, or "" when it is unknown or expired.
  std::string ownerOf(const std::string& token);

  // The key an account is found by: the name with ASCII letters in lower case.
  static std::string nameKey(const std::string& name);
  // The store's form of a token: its BLAKE2b hash in hex.
  static std::string tokenHash(const std::string& token);

 private:
  ProfileStore& store_;
  NameRules names_;
  SignInRules rules_;
  std::counting_semaphore<64> hashing_;
  SignInThrottle throttle_;
};

}  // namespace emberkin::server
