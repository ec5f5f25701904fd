// Profiles in PostgreSQL through libpq, for several servers behind one load balancer: a pool
// of connections, each with the statements prepared once. A connection that breaks is reset
// before its next use.
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <utility>

#include "servers/profile/schema.hpp"
#include "servers/profile/store.hpp"

namespace emberkin::server {

namespace {

// One query's result, cleared when it goes out of scope.
class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  // The moved-from object is left with null, which PQclear ignores, so the result is freed once.
  Result(Result&& other) noexcept : r_(std::exchange(other.r_, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int rows() const { return PQntuples(r_); }
  // An SQL NULL reads as an empty text, on which integer() would throw; ask isNull() first where a
  // column can be null.
  std::string text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), PQgetlength(r_, row, col));
  }
  int64_t integer(int row, int col) const { return std::stoll(text(row, col)); }
  bool isNull(int row, int col) const { return PQgetisnull(r_, row, col); }
  // The count is a text owned by the result, so it must be used while this object lives.
  const char* affected() const { return PQcmdTuples(r_); }
  PGresult* raw() const { return r_; }

 private:
  PGresult* r_;
};

// A statement and the name it is prepared under; run() finds it by that name.
struct Query {
  const char* name;
  std::string sql;
};

// The placeholders follow profileFields ("$1, $2, ..."), and putPlayer() must send its values in
// that order.
std::vector<Query> queries() {
  const std::string cols = schema::profileColumns();
  std::string placeholders;
  for (size_t i = 1; i <= profileproto::profileFields.size(); ++i)
    placeholders += (i > 1 ? ", $" : "$") + std::to_string(i);
  // "leaders" and "rank" must order alike: more wins first, ties by id in byte order, whatever the
  // locale of the database. With wins 9, 7, 7 for ids a, b, c, player c has one row ahead on wins
  // and one on the tie, so the rank is 1 + 2 = 3.
  return {
      {"player", "SELECT " + cols + " FROM profiles WHERE \"id\" = $1"},
      {"bounds", "SELECT (SELECT min(seq) FROM profiles), (SELECT max(seq) FROM profiles)"},
      {"random_from", "SELECT " + cols +
                          " FROM profiles WHERE seq >= $1 AND \"id\" <> $2 ORDER BY seq LIMIT 1"},
      {"random_before", "SELECT " + cols +
                            " FROM profiles WHERE seq < $1 AND \"id\" <> $2 ORDER BY seq LIMIT 1"},
      {"leaders",
       "SELECT \"name\", \"id\", \"Wins\" FROM profiles ORDER BY \"Wins\" DESC, \"id\" COLLATE "
       "\"C\" LIMIT $1"},
      {"rank",
       "SELECT 1 + (SELECT count(*) FROM profiles o WHERE o.\"Wins\" > p.\"Wins\" OR "
       "(o.\"Wins\" = p.\"Wins\" AND o.\"id\" COLLATE \"C\" < p.\"id\" COLLATE \"C\")) "
       "FROM profiles p WHERE p.\"id\" = $1"},
      {"put", "INSERT INTO profiles(" + cols + ") VALUES(" + placeholders +
                  ") ON CONFLICT(\"id\") DO UPDATE SET " + schema::upsertAssignments()},
      {"account", "SELECT id, name, password_hash FROM accounts WHERE name_key = $1"},
      {"add_account",
       "INSERT INTO accounts(name_key, id, name, password_hash) VALUES($1, $2, $3, $4) "
       "ON CONFLICT DO NOTHING"},
      {"add_session", "INSERT INTO sessions(token_hash, id, expires_at) VALUES($1, $2, $3)"},
      {"drop_expired", "DELETE FROM sessions WHERE expires_at < $1"},
      {"session",
       "SELECT s.id FROM sessions s JOIN accounts a ON a.id = s.id "
       "WHERE s.token_hash = $1 AND s.expires_at >= $2"},
      {"count",
       "INSERT INTO counted(command, n) VALUES($1, 1) "
       "ON CONFLICT(command) DO UPDATE SET n = counted.n + 1"},
      {"counts", "SELECT command, n FROM counted ORDER BY command"},
      {"version", "SELECT value FROM meta WHERE key = 'schema_version'"},
  };
}

// Step i brings the schema from version i to i + 1, as in the SQLite store.
const std::vector<std::string>& migrations() {
  // migrate() indexes this list by version, so it needs at least ProfileStore::schemaVersion
  // steps. A database that is past a step never runs it again, so a schema change belongs in a new
  // step at the end.
  static const std::vector<std::string> steps = {
      "CREATE TABLE profiles (seq BIGSERIAL PRIMARY KEY, \"name\" TEXT NOT NULL, "
      "\"id\" TEXT NOT NULL UNIQUE" +
          schema::integerColumnDefinitions() +
          ");"
          "CREATE INDEX profiles_by_wins ON profiles(\"Wins\" DESC, \"id\" COLLATE \"C\");",
      "CREATE TABLE accounts (name_key TEXT PRIMARY KEY, id TEXT NOT NULL UNIQUE, "
      "name TEXT NOT NULL, password_hash TEXT NOT NULL);"
      "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, id TEXT NOT NULL, "
      "expires_at BIGINT NOT NULL);"
      "CREATE INDEX sessions_by_expiry ON sessions(expires_at);",
      "CREATE TABLE counted (command TEXT PRIMARY KEY, n BIGINT NOT NULL);",
  };
  return steps;
}

// One libpq connection with its prepared statements. It has no lock of its own: the pool lends it
// to one caller at a time.
class Connection {
 public:
  explicit Connection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) fail("cannot connect to PostgreSQL");
  }
  ~Connection() { PQfinish(conn_); }

  [[noreturn]] void fail(const std::string& what) {
    throw StoreError(what + ": " + PQerrorMessage(conn_));
  }

  // Prepared statements belong to the database session, so this is needed after every connect or
  // reset. The tables must exist by then, as PostgreSQL resolves them while preparing.
  void prepareAll() {
    for (const auto& q : queries()) {
      Result r(PQprepare(conn_, q.name, q.sql.c_str(), 0, nullptr));
      if (PQresultStatus(r.raw()) != PGRES_COMMAND_OK) fail(std::string("prepare ") + q.name);
    }
  }

  // Runs a script of statements (no parameters).
  void exec(const std::string& sql) { query(sql); }

  // Runs one fixed statement (no parameters) and returns its rows.
  Result query(const std::string& sql) {
    // PQexec accepts several statements in one text, which the migration steps rely on, and
    // returns the result of the last one.
    Result r(PQexec(conn_, sql.c_str()));
    const auto st = PQresultStatus(r.raw());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) fail("query");
    return r;
  }

  // Runs a prepared statement with text parameters.
  // A connection found broken (the database restarted since its last use) is reconnected and
  // the statement sent once more; a second failure is the caller's.
  std::unique_ptr<Result> run(const char* name, const std::vector<std::string>& params) {
    // At most two rounds. An error on a working connection, such as a broken constraint, is thrown
    // at once; only a lost connection leads to the second round, where heal() reconnects first.
    for (int attempt = 0;; ++attempt) {
      heal();
      std::vector<const char*> values;
      for (const auto& p : params) values.push_back(p.c_str());
      PGresult* raw = PQexecPrepared(conn_, name, static_cast<int>(values.size()), values.data(),
                                     nullptr, nullptr, 0);
      // Wrapped before the status is looked at, so the result is freed on the throwing path too.
      auto r = std::make_unique<Result>(raw);
      const auto st = PQresultStatus(raw);
      if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return r;
      const bool broken = PQstatus(conn_) != CONNECTION_OK;
      const std::string msg = std::string(name) + ": " + PQerrorMessage(conn_);
      // Stays set if the second round fails as well, so the next borrower of this connection
      // starts by repairing it.
      if (broken) broken_ = true;
      if (!broken || attempt > 0) throw StoreError(msg);
    }
  }

  // After a lost connection: reconnect and prepare again; throws StoreError when it cannot.
  void heal() {
    if (!broken_) return;
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) fail("cannot reconnect to PostgreSQL");
    prepareAll();
    // Cleared only once the statements are prepared. If that fails, the next use resets again and
    // gets a fresh session, where none of the names are taken yet.
    broken_ = false;
  }

 private:
  PGconn* conn_;
  bool broken_ = false;
};

// Needs at least one row, which callers check, and the columns in the order name, id, integers.
PlayerProfile readProfile(const Result& r) {
  PlayerProfile p;
  p.name = r.text(0, 0);
  p.id = r.text(0, 1);
  for (size_t i = 0; i < p.numbers.size(); ++i) p.numbers[i] = r.integer(0, static_cast<int>(i + 2));
  return p;
}

// Brings the database to schemaVersion in one transaction. PostgreSQL rolls back table definitions
// too, so a failed step leaves the schema as it was.
void migrate(Connection& c) {
  // Silences the notice that CREATE TABLE IF NOT EXISTS gives when the table is already there.
  c.exec("SET client_min_messages = warning");
  c.exec("BEGIN");
  try {
    // One server migrates at a time, the creation of the version table included; the others
    // wait here and then find the work done.
    c.exec("SELECT pg_advisory_xact_lock(4711001)");
    c.exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    // Stays 0 for a new database, which then runs the steps from the first on.
    int version = 0;
    {
      Result r = c.query("SELECT value FROM meta WHERE key = 'schema_version'");
      if (r.rows() > 0) version = static_cast<int>(r.integer(0, 0));
    }
    if (version > ProfileStore::schemaVersion)
      throw StoreError("the database has schema version " + std::to_string(version) +
                       ", newer than this server's " +
                       std::to_string(ProfileStore::schemaVersion));
    // With a schemaVersion of 3, a database at version 1 runs steps 1 and 2, and one already at 3
    // runs none.
    for (int v = version; v < ProfileStore::schemaVersion; ++v) c.exec(migrations()[v]);
    c.exec("INSERT INTO meta(key, value) VALUES('schema_version', " +
           std::to_string(ProfileStore::schemaVersion) +
           ") ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    c.exec("COMMIT");
  } catch (...) {
    // A failing ROLLBACK, likely when the connection is gone, is swallowed so that the caller gets
    // the error that caused it.
    try {
      c.exec("ROLLBACK");
    } catch (...) {
    }
    throw;
  }
}

// A fixed pool of connections. Each operation borrows one through take() and returns it when its
// lease goes out of scope, by return or by exception.
class PostgresStore final : public ProfileStore {
 public:
  PostgresStore(const std::string& conninfo, size_t connections) {
    // With an empty pool take() would wait forever.
    if (connections == 0) connections = 1;
    {
      // Migrates on a connection of its own, closed before the pool is filled, because
      // prepareAll() needs the finished tables.
      Connection first(conninfo);
      migrate(first);
    }
    for (size_t i = 0; i < connections; ++i) {
      auto c = std::make_unique<Connection>(conninfo);
      c->prepareAll();
      idle_.push_back(std::move(c));
    }
  }

  std::optional<PlayerProfile> player(const std::string& id) override {
    auto c = take();
    auto r = c->run("player", {id});
    if (r->rows() == 0) return std::nullopt;
    return readProfile(*r);
  }

  std::optional<PlayerProfile> randomOther(const std::string& exceptId, uint64_t random) override {
    auto c = take();
    auto b = c->run("bounds", {});
    // min() over an empty table still gives one row, holding NULL, so the row count alone would
    // not reveal it.
    if (b->rows() == 0 || b->isNull(0, 0)) return std::nullopt;
    const int64_t lo = b->integer(0, 0), hi = b->integer(0, 1);
    // Picks a point between the lowest and highest seq, which has gaps because an upsert that only
    // updates also uses up a number. With seqs 1, 2, 5, 9 and random 12, 12 % 9 = 3 gives start 4,
    // and the search finds row 5.
    const int64_t start = lo + static_cast<int64_t>(random % static_cast<uint64_t>(hi - lo + 1));
    // The second query wraps round to the lowest seq when nothing suitable lies at or after the
    // start. Nothing in either means there is no other player.
    for (const char* q : {"random_from", "random_before"}) {
      auto r = c->run(q, {std::to_string(start), exceptId});
      if (r->rows() > 0) return readProfile(*r);
    }
    return std::nullopt;
  }

  std::vector<LeaderRow> leaders(size_t count) override {
    auto c = take();
    auto r = c->run("leaders", {std::to_string(count)});
    std::vector<LeaderRow> rows;
    for (int i = 0; i < r->rows(); ++i) rows.push_back({r->text(i, 0), r->text(i, 1), r->integer(i, 2)});
    return rows;
  }

  std::optional<int64_t> rankOf(const std::string& id) override {
    auto c = take();
    auto r = c->run("rank", {id});
    if (r->rows() == 0) return std::nullopt;
    return r->integer(0, 0);
  }

  void putPlayer(const PlayerProfile& p) override {
    std::vector<std::string> params{p.name, p.id};
    for (auto n : p.numbers) params.push_back(std::to_string(n));
    // Borrowed only after the parameters are built, to hold the connection no longer than needed.
    auto c = take();
    c->run("put", params);
  }

  std::optional<Account> account(const std::string& nameKey) override {
    auto c = take();
    auto r = c->run("account", {nameKey});
    if (r->rows() == 0) return std::nullopt;
    return Account{r->text(0, 0), r->text(0, 1), r->text(0, 2)};
  }

  bool addAccount(const std::string& nameKey, const Account& a) override {
    auto c = take();
    auto r = c->run("add_account", {nameKey, a.id, a.name, a.passwordHash});
    // The insert itself decides: a name key or id already taken leaves 0 rows affected, so of two
    // simultaneous registrations only one gets true.
    return std::string(r->affected()) == "1";
  }

  void addSession(const std::string& tokenHash, const std::string& id,
                  int64_t expiresAt) override {
    auto c = take();
    // There is no current time here, so the cutoff is derived from the new expiry. As long as no
    // session lasts over 366 days it is not later than now, and live sessions stay. Expired rows
    // may linger, but sessionOwner() checks the expiry itself.
    c->run("drop_expired", {std::to_string(expiresAt - kLongestSession)});
    c->run("add_session", {tokenHash, id, std::to_string(expiresAt)});
  }

  std::optional<std::string> sessionOwner(const std::string& tokenHash, int64_t now) override {
    auto c = take();
    auto r = c->run("session", {tokenHash, std::to_string(now)});
    if (r->rows() == 0) return std::nullopt;
    return r->text(0, 0);
  }

  void count(const std::string& command) override {
    auto c = take();
    // A single statement inserts or increments, so servers counting at the same time lose nothing.
    c->run("count", {command});
  }

  std::vector<std::pair<std::string, int64_t>> counts() override {
    auto c = take();
    auto r = c->run("counts", {});
    std::vector<std::pair<std::string, int64_t>> out;
    for (int i = 0; i < r->rows(); ++i) out.emplace_back(r->text(i, 0), r->integer(i, 1));
    return out;
  }

  // Asking for the version makes a round trip to the database; it throws when that fails, and the
  // number is dropped.
  void check() override { version(); }

  int version() override {
    auto c = take();
    auto r = c->run("version", {});
    return r->rows() > 0 ? static_cast<int>(r->integer(0, 0)) : 0;
  }

 private:
  static constexpr int64_t kLongestSession = 366LL * 24 * 3600;

  // Holds a borrowed connection and gives it back on destruction, even a broken one, which run()
  // repairs later. It refers to the store and must not outlive it.
  class Lease {
   public:
    Lease(PostgresStore& s, std::unique_ptr<Connection> c) : s_(s), c_(std::move(c)) {}
    ~Lease() { s_.giveBack(std::move(c_)); }
    Connection* operator->() { return c_.get(); }

   private:
    PostgresStore& s_;
    std::unique_ptr<Connection> c_;
  };

  // Waits without a time limit while all connections are lent out. A method holding a lease must
  // not call another that takes one: with a pool of one it would wait for itself.
  Lease take() {
    std::unique_ptr<Connection> c;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return !idle_.empty(); });
      c = std::move(idle_.back());
      idle_.pop_back();
    }
    // A Lease can be neither copied nor moved, so it must be returned directly like this, not
    // through a named variable.
    return Lease(*this, std::move(c));
  }
  void giveBack(std::unique_ptr<Connection> c) {
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(std::move(c));
    }
    // Notified after the lock is released, so the woken thread need not wait for it.
    ready_.notify_one();
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace

// Connects, migrates and prepares before returning, so an unusable database shows as an exception
// here and not at the first request.
std::unique_ptr<ProfileStore> openPostgresStore(const std::string& conninfo, size_t connections) {
  return std::make_unique<PostgresStore>(conninfo, connections);
}

}  // namespace emberkin::server
