#pragma once
// Where profiles, accounts and sessions are kept. Every implementation uses prepared statements
// only, is safe to call from many request threads at once, and throws StoreError when the
// database fails (the request then gets 503 and the failure is counted).

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "servers/profile/player.hpp"

namespace emberkin::server {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A signed-in player: the account behind a display name.
struct Account {
  std::string id;
  std::string name;          // as first given
  std::string passwordHash;  // Argon2id, in libsodium's string form
};

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;

  // The schema version this build writes; opening a store migrates older schemas up to it.
  static constexpr int schemaVersion = 3;

  // The profile of `id`, or nothing.
  virtual std::optional<PlayerProfile> player(const std::string& id) = 0;
  // One profile other than `exceptId`, picked with `random` (any 64-bit value), or nothing
  // when the store holds no other profile.
  virtual std::optional<PlayerProfile> randomOther(const std::string& exceptId,
                                                   uint64_t random) = 0;
  // The `count` best by wins; equal wins are ordered by identifier, ascending.
  virtual std::vector<LeaderRow> leaders(size_t count) = 0;
  // The 1-based place of `id` in the same order, or nothing when it has no profile.
  virtual std::optional<int64_t> rankOf(const std::string& id) = 0;
  // Stores `profile` (replacing the one of its identifier); durable when it returns.
  virtual void putPlayer(const PlayerProfile& profile) = 0;

  // The account of the display name whose key is `nameKey`, or nothing.
  virtual std::optional<Account> account(const std::string& nameKey) = 0;
  // Adds an account; false when `nameKey` is taken already.
  virtual bool addAccount(const std::string& nameKey, const Account& account) = 0;
  // Records a session: the hash of its token, its owner and when it expires (Unix seconds).
  virtual void addSession(const std::string& tokenHash, const std::string& id,
                          int64_t expiresAt) = 0;
  // The identifier a session belongs to when it has not expired by `now` and its account still
  // exists, else nothing.
  virtual std::optional<std::string> sessionOwner(const std::string& tokenHash, int64_t now) = 0;

  // Counts one more of the counter command `command`; durable when it returns. Every server
  // on the same database adds to the same count.
  virtual void count(const std::string& command) = 0;
  // Every counted command with its count, by name.
  virtual std::vector<std::pair<std::string, int64_t>> counts() = 0;

  // Throws StoreError when the database cannot answer.
  virtual void check() = 0;
  // The schema version found in the database.
  virtual int version() = 0;
};

// SQLite in WAL mode at `path`, with `connections` connections for concurrent readers.
// `fullSync` makes every commit wait for the disk (else a commit survives a crash of the
// process but not of the machine). Throws StoreError when it cannot be opened or migrated,
// or when it was written by a newer schema.
std::unique_ptr<ProfileStore> openSqliteStore(const std::string& path, size_t connections,
                                              bool fullSync);

// PostgreSQL through libpq at `conninfo`, with a pool of `connections`. Throws StoreError like
// openSqliteStore. Several servers may share one database; migrations take a lock.
std::unique_ptr<ProfileStore> openPostgresStore(const std::string& conninfo, size_t connections);

}  // namespace emberkin::server
