// Profiles in one SQLite file in WAL mode: a small pool of connections, each with its own
// prepared statements, so reads run side by side; writes go to one writer thread that commits
// every write waiting at that moment in one transaction (a group commit), so many uploads share
// one wait for the disk and no request thread ever sleeps in SQLite's busy handler.
#include <sqlite3.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "servers/profile/schema.hpp"
#include "servers/profile/store.hpp"

namespace emberkin::server {

namespace {

// Needs the connection as the failed call left it: sqlite3_errmsg reports the latest error on
// `db`, so no other SQLite call may come in between. `db` is null when opening could not even
// allocate a handle.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw StoreError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// Runs all statements in `sql`, separated by semicolons, which the multi-statement migration steps
// rely on. Rows are discarded. The message is SQLite's allocation, so it is copied and freed
// before the throw.
void exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw StoreError("sqlite: " + msg);
  }
}

// One prepared statement, reset after every use.
class Statement {
 public:
  // When preparing fails, stmt_ stays null and the destructor does not run, so there is nothing to
  // finalize.
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
        SQLITE_OK)
      fail(db, "prepare");
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Starts a use: clears earlier bindings and results.
  Statement& use() {
    // The result of sqlite3_reset is ignored because it repeats the error of the previous run,
    // which step() has already thrown. Cleared parameters are NULL until bound again.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return *this;
  }
  void bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `v` may end before step(). Parameters count
    // from 1, whereas the columns read below count from 0.
    if (sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
      fail(db_, "bind");
  }
  void bind(int i, int64_t v) {
    if (sqlite3_bind_int64(stmt_, i, v) != SQLITE_OK) fail(db_, "bind");
  }
  // True while a row is there.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // An error is thrown and never returned as false, so callers can take false to mean that no
    // row is left.
    fail(db_, "step");
  }
  int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string text(int col) const {
    // The text is fetched before its byte count, because fetching may convert the value and change
    // its length. NULL becomes an empty string; callers that must tell them apart ask isNull().
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, sqlite3_column_bytes(stmt_, col)) : std::string();
  }
  bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  // Rows changed by the connection's last finished INSERT, UPDATE or DELETE, whichever Statement
  // ran it, so read it directly after step().
  int changes() const { return sqlite3_changes(db_); }

 private:
  // Not owned: the connection must outlive the statement.
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Expects the column order of schema::profileColumns(): name, id, then the numbers from column 2
// on. Everything is copied out, so the result stays valid after the statement is reset.
PlayerProfile readProfile(const Statement& s) {
  PlayerProfile p;
  p.name = s.text(0);
  p.id = s.text(1);
  for (size_t i = 0; i < p.numbers.size(); ++i) p.numbers[i] = s.integer(static_cast<int>(i + 2));
  return p;
}

// The migrations, in order: step i brings the schema from version i to i + 1.
const std::vector<std::string>& migrations() {
  // Steps already applied to a database are not run again, so a schema change belongs in a new
  // step at the end, with ProfileStore::schemaVersion raised to match the number of steps.
  static const std::vector<std::string> steps = {
      "CREATE TABLE profiles (seq INTEGER PRIMARY KEY, \"name\" TEXT NOT NULL, "
      "\"id\" TEXT NOT NULL UNIQUE" +
          schema::integerColumnDefinitions() +
          ");"
          "CREATE INDEX profiles_by_wins ON profiles(\"Wins\" DESC, \"id\");",
      "CREATE TABLE accounts (name_key TEXT PRIMARY KEY, id TEXT NOT NULL UNIQUE, "
      "name TEXT NOT NULL, password_hash TEXT NOT NULL);"
      "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, id TEXT NOT NULL, "
      "expires_at INTEGER NOT NULL);"
      "CREATE INDEX sessions_by_expiry ON sessions(expires_at);",
      "CREATE TABLE counted (command TEXT PRIMARY KEY, n INTEGER NOT NULL);",
  };
  return steps;
}

// An open database handle with its prepared statements. It is opened without SQLite's own mutex,
// so only one thread may use it at a time: the holder of a Lease, or the writer thread.
struct Connection {
  sqlite3* db = nullptr;
  std::unique_ptr<Statement> player, bounds, randomFrom, randomBefore, leaders, rank, put,
      account, addAccount, addSession, dropExpired, session, version, count, counts;

  // Ends the statements left on a row: an unfinished statement holds its read transaction open,
  // which would show this connection an old snapshot and make its next write fail as busy.
  void finishStatements() {
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
      if (sqlite3_stmt_busy(s)) sqlite3_reset(s);
  }

  // This body runs before the members are destroyed, so the statements are finalized here first;
  // sqlite3_close_v2 would otherwise put off the real close until the last of them is gone. It
  // also accepts the null handle of a failed open.
  ~Connection() {
    player.reset();
    bounds.reset();
    randomFrom.reset();
    randomBefore.reset();
    leaders.reset();
    rank.reset();
    put.reset();
    account.reset();
    addAccount.reset();
    addSession.reset();
    dropExpired.reset();
    session.reset();
    version.reset();
    count.reset();
    counts.reset();
    sqlite3_close_v2(db);
  }
};

int storedVersion(sqlite3* db) {
  Statement s(db, "SELECT value FROM meta WHERE key = 'schema_version'");
  // No row means a fresh database and counts as version 0. The statement is finalized on return,
  // so it is not left open during the migration steps.
  return s.use().step() ? static_cast<int>(s.integer(0)) : 0;
}

void migrate(sqlite3* db) {
  // Takes the write lock before the version is read, so two processes opening the same file cannot
  // both see the old version and run the same steps.
  exec(db, "BEGIN IMMEDIATE");
  try {
    exec(db, "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    const int found = storedVersion(db);
    // Thrown inside the transaction, so the handler below rolls back and a newer database keeps
    // its tables as they were.
    if (found > ProfileStore::schemaVersion)
      throw StoreError("the database has schema version " + std::to_string(found) +
                       ", newer than this server's " +
                       std::to_string(ProfileStore::schemaVersion));
    // Version 0 runs steps 0, 1 and 2; version 1 runs steps 1 and 2; version 3 runs none. The new
    // version number is committed together with the steps, so a failure leaves the old schema with
    // its old number.
    for (int v = found; v < ProfileStore::schemaVersion; ++v) exec(db, migrations()[v]);
    Statement set(db,
                  "INSERT INTO meta(key, value) VALUES('schema_version', ?1) "
                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    set.use().bind(1, int64_t{ProfileStore::schemaVersion});
    set.step();
    exec(db, "COMMIT");
  } catch (...) {
    // Calls SQLite directly because exec() could throw here and hide the error that is being
    // rethrown.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// `first` must be true for the first connection to a file: the statements prepared below name
// tables that exist only after migrate(), and preparing them fails without those tables.
std::unique_ptr<Connection> connect(const std::string& path, bool fullSync, bool first) {
  auto c = std::make_unique<Connection>();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr) != SQLITE_OK)
    fail(c->db, "cannot open " + path);
  sqlite3_busy_timeout(c->db, 10'000);
  exec(c->db, "PRAGMA journal_mode=WAL");
  exec(c->db, fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  exec(c->db, "PRAGMA foreign_keys=ON");
  if (first) migrate(c->db);

  const std::string cols = schema::profileColumns();
  std::string placeholders;
  // Numbered placeholders, one per profile field: three fields give "?1, ?2, ?3". Their order must
  // match `cols`, since putPlayer() binds by position.
  for (size_t i = 1; i <= profileproto::profileFields.size(); ++i)
    placeholders += (i > 1 ? ", ?" : "?") + std::to_string(i);
  c->player = std::make_unique<Statement>(c->db, "SELECT " + cols + " FROM profiles WHERE id = ?1");
  // Two subqueries: SQLite answers a lone min() or max() from the key, but scans the whole
  // table for both in one select.
  c->bounds = std::make_unique<Statement>(
      c->db, "SELECT (SELECT min(seq) FROM profiles), (SELECT max(seq) FROM profiles)");
  // This and randomBefore form a wrap-around search: first from the drawn seq upwards, then from
  // the lowest seq up to it. Together they cover the whole table.
  c->randomFrom = std::make_unique<Statement>(
      c->db, "SELECT " + cols +
                 " FROM profiles WHERE seq >= ?1 AND id <> ?2 ORDER BY seq LIMIT 1");
  c->randomBefore = std::make_unique<Statement>(
      c->db,
      "SELECT " + cols + " FROM profiles WHERE seq < ?1 AND id <> ?2 ORDER BY seq LIMIT 1");
  c->leaders = std::make_unique<Statement>(
      c->db, "SELECT name, id, \"Wins\" FROM profiles ORDER BY \"Wins\" DESC, id LIMIT ?1");
  // Counts the profiles that come before this one in the order of `leaders`, so both must sort
  // alike. With wins a=9, b=7, c=7, two come before c and its rank is 3. An unknown id yields no
  // row rather than rank 1.
  c->rank = std::make_unique<Statement>(
      c->db,
      "SELECT 1 + (SELECT count(*) FROM profiles o WHERE o.\"Wins\" > p.\"Wins\" OR "
      "(o.\"Wins\" = p.\"Wins\" AND o.id < p.id)) FROM profiles p WHERE p.id = ?1");
  // A known id is updated in place and keeps its seq, so repeated uploads do not widen the range
  // that randomOther() draws from.
  c->put = std::make_unique<Statement>(
      c->db, "INSERT INTO profiles(" + cols + ") VALUES(" + placeholders +
                 ") ON CONFLICT(id) DO UPDATE SET " + schema::upsertAssignments());
  c->account = std::make_unique<Statement>(
      c->db, "SELECT id, name, password_hash FROM accounts WHERE name_key = ?1");
  // The conflict clause names no column, so a taken name_key and a taken id are both skipped
  // without an error.
  c->addAccount = std::make_unique<Statement>(
      c->db,
      "INSERT INTO accounts(name_key, id, name, password_hash) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT DO NOTHING");
  c->addSession = std::make_unique<Statement>(
      c->db, "INSERT INTO sessions(token_hash, id, expires_at) VALUES(?1, ?2, ?3)");
  c->dropExpired =
      std::make_unique<Statement>(c->db, "DELETE FROM sessions WHERE expires_at < ?1");
  // The join ends a session as soon as its account is deleted, even though the session row
  // remains. A session is still valid in the very second it expires.
  c->session = std::make_unique<Statement>(
      c->db,
      "SELECT s.id FROM sessions s JOIN accounts a ON a.id = s.id "
      "WHERE s.token_hash = ?1 AND s.expires_at >= ?2");
  c->count = std::make_unique<Statement>(
      c->db,
      "INSERT INTO counted(command, n) VALUES(?1, 1) "
      "ON CONFLICT(command) DO UPDATE SET n = n + 1");
  c->counts = std::make_unique<Statement>(c->db, "SELECT command, n FROM counted ORDER BY command");
  c->version = std::make_unique<Statement>(
      c->db, "SELECT value FROM meta WHERE key = 'schema_version'");
  return c;
}

class SqliteStore final : public ProfileStore {
 public:
  SqliteStore(const std::string& path, size_t connections, bool fullSync) {
    if (connections == 0) connections = 1;
    // Only connection 0 migrates, and it is finished before the others and the writer connect.
    for (size_t i = 0; i < connections; ++i) idle_.push_back(connect(path, fullSync, i == 0));
    writer_ = connect(path, fullSync, false);
    // Started last, when everything writeLoop() uses is ready. If a connect above throws, no
    // thread is running yet.
    writerThread_ = std::thread([this] { writeLoop(); });
  }

  // Writes already queued are still carried out, because writeLoop() returns only once its queue
  // is empty. No call may still be using the store, since a Lease refers back to it.
  ~SqliteStore() override {
    {
      std::lock_guard lock(writeMutex_);
      stopping_ = true;
    }
    writeReady_.notify_one();
    writerThread_.join();
  }

  std::optional<PlayerProfile> player(const std::string& id) override {
    auto c = take();
    auto& s = c->player->use();
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    // The result is built before `c` goes out of scope, so the row is still there while it is
    // copied.
    return readProfile(s);
  }

  std::optional<PlayerProfile> randomOther(const std::string& exceptId, uint64_t random) override {
    auto c = take();
    auto& b = c->bounds->use();
    // On an empty table the subqueries still give one row, holding NULLs. While `b` stays on that
    // row its read transaction remains open, so the searches below see the same snapshot as the
    // bounds.
    if (!b.step() || b.isNull(0)) return std::nullopt;
    const int64_t lo = b.integer(0), hi = b.integer(1);
    // With lo 3, hi 7 and random 12, the range holds 5 values, 12 % 5 is 2 and the start is 5. If
    // the rows are 3, 4 and 7, the first search finds 7; if 7 is `exceptId`, the second one finds
    // 3.
    const int64_t start = lo + static_cast<int64_t>(random % static_cast<uint64_t>(hi - lo + 1));
    for (Statement* s : {c->randomFrom.get(), c->randomBefore.get()}) {
      s->use();
      s->bind(1, start);
      s->bind(2, exceptId);
      if (s->step()) return readProfile(*s);
    }
    return std::nullopt;
  }

  std::vector<LeaderRow> leaders(size_t count) override {
    auto c = take();
    auto& s = c->leaders->use();
    s.bind(1, static_cast<int64_t>(count));
    std::vector<LeaderRow> rows;
    while (s.step()) rows.push_back({s.text(0), s.text(1), s.integer(2)});
    return rows;
  }

  std::optional<int64_t> rankOf(const std::string& id) override {
    auto c = take();
    auto& s = c->rank->use();
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
  }

  void putPlayer(const PlayerProfile& p) override {
    // Capturing by reference works because write() returns only after the job has run, so `p`
    // outlives it.
    write([&](Connection& c) {
      auto& s = c.put->use();
      s.bind(1, p.name);
      s.bind(2, p.id);
      // Parameters 1 and 2 are name and id, so number 0 goes to ?3; readProfile() reads the same
      // number from column 2.
      for (size_t i = 0; i < p.numbers.size(); ++i) s.bind(static_cast<int>(i + 3), p.numbers[i]);
      s.step();
    });
  }

  std::optional<Account> account(const std::string& nameKey) override {
    auto c = take();
    auto& s = c->account->use();
    s.bind(1, nameKey);
    if (!s.step()) return std::nullopt;
    return Account{s.text(0), s.text(1), s.text(2)};
  }

  bool addAccount(const std::string& nameKey, const Account& a) override {
    bool added = false;
    write([&](Connection& c) {
      auto& s = c.addAccount->use();
      s.bind(1, nameKey);
      s.bind(2, a.id);
      s.bind(3, a.name);
      s.bind(4, a.passwordHash);
      s.step();
      // 0 when the conflict clause skipped the row. Jobs of a batch run one after another, so of
      // two adds of the same name in one batch the first gets true and the second false.
      added = s.changes() == 1;
    });
    return added;
  }

  void addSession(const std::string& tokenHash, const std::string& id,
                  int64_t expiresAt) override {
    write([&](Connection& c) {
      auto& d = c.dropExpired->use();
      // The current time is not passed in, so a bound that has surely passed is derived from the
      // new expiry. This holds while no session lives longer than 366 days (31,622,400 s); a
      // longer one would move the bound into the future and sweep live sessions.
      d.bind(1, expiresAt - kLongestSession);
      d.step();
      auto& s = c.addSession->use();
      s.bind(1, tokenHash);
      s.bind(2, id);
      s.bind(3, expiresAt);
      s.step();
    });
  }

  std::optional<std::string> sessionOwner(const std::string& tokenHash, int64_t now) override {
    auto c = take();
    auto& s = c->session->use();
    s.bind(1, tokenHash);
    s.bind(2, now);
    if (!s.step()) return std::nullopt;
    return s.text(0);
  }

  void count(const std::string& command) override {
    write([&](Connection& c) {
      auto& s = c.count->use();
      s.bind(1, command);
      s.step();
    });
  }

  std::vector<std::pair<std::string, int64_t>> counts() override {
    auto c = take();
    auto& s = c->counts->use();
    std::vector<std::pair<std::string, int64_t>> out;
    while (s.step()) out.emplace_back(s.text(0), s.integer(1));
    return out;
  }

  // Reading the version takes a pooled connection and runs a real query, so a failing database
  // throws here.
  void check() override { version(); }

  int version() override {
    auto c = take();
    auto& s = c->version->use();
    return s.step() ? static_cast<int>(s.integer(0)) : 0;
  }

 private:
  // Sessions that expired this long before a new one's expiry are surely gone: swept then.
  static constexpr int64_t kLongestSession = 366LL * 24 * 3600;

  // A connection lent to one call, back in the pool when it goes out of scope.
  class Lease {
   public:
    // Can be neither copied nor moved; take() hands it out through guaranteed elision, so each
    // connection is given back exactly once.
    Lease(SqliteStore& store, std::unique_ptr<Connection> c) : store_(store), c_(std::move(c)) {}
    ~Lease() { store_.giveBack(std::move(c_)); }
    Connection* operator->() { return c_.get(); }

   private:
    SqliteStore& store_;
    std::unique_ptr<Connection> c_;
  };

  // Blocks while every connection is lent. A call must not take a second Lease while holding one:
  // with a pool of one connection it would wait for itself.
  Lease take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !idle_.empty(); });
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(c));
  }
  void giveBack(std::unique_ptr<Connection> c) {
    // Done while the connection still belongs to this thread alone. Reads such as player() stop at
    // their first row and rely on this to end their read transaction.
    c->finishStatements();
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(std::move(c));
    }
    ready_.notify_one();
  }

  // One write waiting for the writer thread; the caller waits on `done` while `run` refers to
  // its stack.
  struct WriteJob {
    std::function<void(Connection&)> run;
    std::promise<void> done;
  };

  // Hands `run` to the writer thread and returns once its transaction is committed; rethrows
  // what `run` or the commit threw.
  void write(std::function<void(Connection&)> run) {
    WriteJob job{std::move(run), {}};
    auto done = job.done.get_future();
    {
      std::lock_guard lock(writeMutex_);
      // Checked under the same lock that sets the flag: the writer thread may already have left
      // its loop, and a job queued then would never be answered.
      if (stopping_) throw StoreError("the store is closing");
      queue_.push_back(&job);
    }
    writeReady_.notify_one();
    // Blocks until writeLoop() has settled the promise. `job` lives on this stack and the queue
    // holds a bare pointer to it, so returning any earlier would leave that pointer dangling.
    done.get();
  }

  void writeLoop() {
    Connection& c = *writer_;
    for (;;) {
      std::vector<WriteJob*> batch;
      {
        std::unique_lock lock(writeMutex_);
        writeReady_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, nothing left
        // Takes the whole queue and releases the lock, so writes arriving during this transaction
        // gather for the next one.
        batch.swap(queue_);
      }
      std::vector<std::exception_ptr> errors(batch.size());
      std::exception_ptr whole;  // fails every write of the batch
      try {
        // Takes the write lock at the start, so waiting for another process happens here and not
        // in the middle of a job.
        exec(c.db, "BEGIN IMMEDIATE");
        // Stops once the transaction is gone: any further job would run in autocommit mode and
        // store its write although its caller is told it failed.
        for (size_t i = 0; i < batch.size() && !whole; ++i) {
          try {
            batch[i]->run(c);
          } catch (...) {
            // A job's own failure, such as a broken constraint, goes to its caller only; the rest
            // of the batch still commits.
            errors[i] = std::current_exception();
          }
          // A disk error rolls the whole transaction back: nothing of the batch is stored.
          if (sqlite3_get_autocommit(c.db))
            whole = std::make_exception_ptr(StoreError("the write transaction was rolled back"));
        }
        if (!whole) exec(c.db, "COMMIT");
      } catch (...) {
        whole = std::current_exception();
      }
      c.finishStatements();
      // Still in a transaction when COMMIT itself failed, for example. The direct call ignores
      // errors, since an exception leaving this thread would end the process.
      if (whole && !sqlite3_get_autocommit(c.db))
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
      for (size_t i = 0; i < batch.size(); ++i) {
        // Callers are answered only after the commit, so success means the write is stored. Once
        // its promise is settled a job may vanish with its caller's stack, so it must not be
        // touched afterwards.
        if (whole || errors[i])
          batch[i]->done.set_exception(whole ? whole : errors[i]);
        else
          batch[i]->done.set_value();
      }
    }
  }

  // Guards idle_, with ready_ signalling a returned connection. The write queue has its own mutex,
  // so readers and writers do not contend for one lock.
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::unique_ptr<Connection>> idle_;

  // Used by the writer thread alone once that has started, so it needs no lock.
  std::unique_ptr<Connection> writer_;
  std::mutex writeMutex_;
  std::condition_variable writeReady_;
  // Guarded by writeMutex_, as is stopping_. The jobs belong to the callers waiting in write().
  std::vector<WriteJob*> queue_;
  bool stopping_ = false;
  std::thread writerThread_;
};

}  // namespace

std::unique_ptr<ProfileStore> openSqliteStore(const std::string& path, size_t connections,
                                              bool fullSync) {
  return std::make_unique<SqliteStore>(path, connections, fullSync);
}

}  // namespace emberkin::server
