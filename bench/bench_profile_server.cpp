// Throughput and latency of the profile server as the game uses it: requests per second and
// p50/p99 of getPlayer, getLeaderboard, getRandomPlayers and setPlayerProfile with 10,000 stored
// profiles, over kept-alive connections, with the server on one core and on all cores.
//
//   build/bench_profile_server [--postgres] [--seconds 3] [--clients 16] [--profiles 10000]
//
// The server is the real emberkin-server process (beside this program). Profiles and their
// sessions are written straight into the database before it starts, since signing ten thousand
// players in would time Argon2id instead of the server.
#include <httplib.h>
#include <libpq-fe.h>
#include <sched.h>
#include <signal.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "protocol/profile/wire.hpp"
#include "servers/profile/accounts.hpp"
#include "servers/profile/tests/postgres_instance.hpp"

namespace {

namespace proto = emberkin::profileproto;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs the server three times against one database: once to create the schema, then once for each
// core count to be timed. Between the first run and the others, the seeding functions write the
// rows directly, so the order schema, seed, measure has to hold. Seeding and requests agree
// through idOf() and tokenOf(): an index below the profile count names a stored player and its
// session. For each timed server, main() passes four request functions in turn to measure(), which
// calls them from many threads at once and reduces the latencies to one Figures. The data is not
// reseeded between passes, so the second reads what the first one's setPlayerProfile calls wrote.
struct Options {
  bool postgres = false;
  double seconds = 3;
  int clients = 16;
  int profiles = 10000;
  std::string sqliteSync = "full";
};

// The large base keeps the ids at 16 digits whatever the index: 42 gives 1000000000000042.
std::string idOf(int i) { return std::to_string(1000000000000000LL + i); }
// The plain token that a client sends. The sessions table gets only its hash, so both sides must
// build it here.
std::string tokenOf(int i) { return "bench-token-" + std::to_string(i); }

// The seeding statements are the same text on both databases, with $n or ?n placeholders.
void seedSqlite(const std::string& path, int profiles) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // One transaction around all the inserts: 10,000 profiles make 20,000 rows but only one commit
  // to wait for.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt *p = nullptr, *s = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO profiles(name, id, level, pLevel, Wins, MatchesPlayed, "
                     "HighestDamageDone, HighestDamageRecieved, SpellCardsUsed, TauntsDropped, "
                     "LongestMatchTime, ShortestMatchTime, LongestWinStreak, BotMatches) "
                     "VALUES(?1, ?2, ?3, 5, ?4, 30, 12, 9, 4, 2, 300, 60, 3, 7)",
                     -1, &p, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO sessions(token_hash, id, expires_at) VALUES(?1, ?2, ?3)",
                     -1, &s, nullptr);
  for (int i = 0; i < profiles; ++i) {
    const std::string name = "Player" + std::to_string(i), id = idOf(i);
    const std::string hash = emberkin::server::Accounts::tokenHash(tokenOf(i));
    // SQLITE_TRANSIENT has SQLite take its own copy, so the binding does not depend on how long
    // these per-row strings live.
    sqlite3_bind_text(p, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(p, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    // Spreads the levels without a random source, so each run seeds the same data: index 200 gives
    // 7400 % 5000 = 2400. seedPostgres() uses the same formulas.
    sqlite3_bind_int64(p, 3, i * 37 % 5000);
    sqlite3_bind_int64(p, 4, i * 7919 % 1000);
    sqlite3_step(p);
    // A stepped statement must be reset before it can be bound and run again. The old bindings
    // stay, but the next round overwrites each of them.
    sqlite3_reset(p);
    sqlite3_bind_text(s, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 3, 4102444800LL);
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  // Statements go first, since sqlite3_close() refuses to close a connection that still has
  // unfinalized ones.
  sqlite3_finalize(p);
  sqlite3_finalize(s);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("seeding failed: ") + sqlite3_errmsg(db));
  sqlite3_close(db);
}

// The same rows as seedSqlite(), sent through libpq inside one transaction.
void seedPostgres(const std::string& conninfo, int profiles) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  PQclear(PQexec(c, "BEGIN"));
  for (int i = 0; i < profiles; ++i) {
    const std::string name = "Player" + std::to_string(i), id = idOf(i);
    const std::string level = std::to_string(i * 37 % 5000), wins = std::to_string(i * 7919 % 1000);
    const std::string hash = emberkin::server::Accounts::tokenHash(tokenOf(i));
    // Pointers into the strings above, which outlive the call because PQexecParams() returns only
    // once the statement is done.
    const char* pv[] = {name.c_str(), id.c_str(), level.c_str(), wins.c_str()};
    // PostgreSQL folds unquoted names to lower case, so the mixed-case columns need their quotes.
    // No parameter types are given: the values go as text and the server works out the types from
    // the columns.
    PQclear(PQexecParams(c,
                         "INSERT INTO profiles(name, id, level, \"pLevel\", \"Wins\", "
                         "\"MatchesPlayed\", \"HighestDamageDone\", \"HighestDamageRecieved\", "
                         "\"SpellCardsUsed\", \"TauntsDropped\", \"LongestMatchTime\", "
                         "\"ShortestMatchTime\", \"LongestWinStreak\", \"BotMatches\") "
                         "VALUES($1, $2, $3, 5, $4, 30, 12, 9, 4, 2, 300, 60, 3, 7)",
                         4, nullptr, pv, nullptr, nullptr, 0));
    const char* sv[] = {hash.c_str(), id.c_str()};
    PQclear(PQexecParams(c,
                         "INSERT INTO sessions(token_hash, id, expires_at) VALUES($1, $2, "
                         "4102444800)",
                         2, nullptr, sv, nullptr, nullptr, 0));
  }
  PGresult* r = PQexec(c, "COMMIT");
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  // The message belongs to the connection, so it is copied before PQfinish() frees it.
  const std::string err = PQerrorMessage(c);
  PQfinish(c);
  if (!ok) throw std::runtime_error("seeding failed: " + err);
}

// The server process, optionally bound to the first `cores` CPUs.
class Server {
 public:
  // Forks, execs the server and returns only when the child has written its port, so a constructed
  // Server can be connected to. Port 0 lets the system pick a free port, which is why the number
  // has to come back through a file.
  Server(const std::vector<std::string>& args, int cores, const fs::path& dir) {
    const std::string portFile = (dir / "port").string();
    // Successive servers share this folder. A file left by the one before would be read at once
    // and give a dead port.
    fs::remove(portFile);
    std::vector<std::string> all{(fs::path(EMBERKIN_SERVER_BINARY)).string(), "--port", "0",
                                 "--port-file", portFile, "--rate", "0", "--log-level", "warn"};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      // The affinity set here survives execv() and passes to the server's threads. It replaces the
      // mask inherited from main(), while 0 keeps that mask.
      if (cores > 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int c = 0; c < cores; ++c) CPU_SET(c, &set);
        sched_setaffinity(0, sizeof set, &set);
      }
      // execv() wants a null-terminated array of mutable pointers. They point into the child's own
      // copy of the argument strings.
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // Waits up to about 20 seconds, 2000 tries of 10 ms. A file that is missing or still empty
    // leaves port_ at 0, so the loop tries again.
    for (int i = 0; i < 2000 && port_ == 0; ++i) {
      std::ifstream in(portFile);
      if (!(in >> port_)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (port_ == 0) throw std::runtime_error("the server did not start");
  }
  // Waits for the process to end, not just for the signal to be sent, so the database and the port
  // file are free for the next step.
  ~Server() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// Latencies are in milliseconds. Failed requests count in errors and also in the rate and the
// percentiles.
struct Figures {
  double perSecond = 0, p50 = 0, p99 = 0;
  long errors = 0;
};

// `clients` threads, each on its own kept-alive connection, send `request` for `seconds`.
Figures measure(int port, int clients, double seconds,
                const std::function<bool(httplib::Client&, std::mt19937&)>& request) {
  // One list per thread, so recording needs no lock. The lists are merged only after the threads
  // are joined.
  std::vector<std::vector<double>> lat(clients);
  std::atomic<long> errors{0};
  // go holds the threads back until all of them exist, which keeps thread creation out of the
  // timed span.
  std::atomic<bool> go{false}, stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < clients; ++t)
    threads.emplace_back([&, t] {
      httplib::Client c("127.0.0.1", port);
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);
      // A fixed seed per thread (1, 7920, 15839 and so on) gives each measurement the same random
      // sequences, so the two core counts get comparable requests.
      std::mt19937 rng(t * 7919 + 1);
      while (!go) std::this_thread::yield();
      // stop is checked between requests only: one already in flight finishes and is recorded.
      while (!stop) {
        const auto t0 = Clock::now();
        if (!request(c, rng)) ++errors;
        lat[t].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
    });
  const auto start = Clock::now();
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& th : threads) th.join();
  // Taken after the joins, so the span also covers the requests that finished after stop was set.
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  Figures f;
  f.errors = errors;
  f.perSecond = all.size() / elapsed;
  if (!all.empty()) {
    // With 1,000 sorted samples these are indexes 500 and 990.
    f.p50 = all[all.size() / 2];
    f.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  }
  return f;
}

// Builds the form body for player i, with the name and id that seeding gave it. Digits and plain
// letters need no URL escaping.
std::string formOf(int i, int level) {
  std::string b = "command=setPlayerProfile&name=Player" + std::to_string(i) + "&id=" + idOf(i) +
                  "&level=" + std::to_string(level);
  // Starts at 3 because name, id and level are already written above. The values vary with the
  // level: field 3 at level 10 gets 3 + 10 % 7 = 6.
  for (size_t k = 3; k < proto::profileFields.size(); ++k)
    b += "&" + std::string(proto::profileFields[k]) + "=" + std::to_string(k + level % 7);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the following argument and moves i past it, so the loop does not read the value as an
    // option. With nothing left it yields "0".
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string("0"); };
    if (a == "--postgres") o.postgres = true;
    else if (a == "--seconds") o.seconds = std::stod(next());
    else if (a == "--clients") o.clients = std::stoi(next());
    else if (a == "--profiles") o.profiles = std::stoi(next());
    else if (a == "--sqlite-sync") o.sqliteSync = next();
    else {
      std::fprintf(stderr, "usage: %s [--postgres] [--seconds S] [--clients N] [--profiles N] "
                   "[--sqlite-sync full|normal]\n",
                   argv[0]);
      return 2;
    }
  }
  // libsodium returns 1 when it was already initialised, so only a negative result is a failure.
  if (sodium_init() < 0) return 1;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // The clients stay off the first core, which the one-core server has to itself.
  if (cores > 1) {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Set before any client thread exists, because threads and child processes inherit the mask of
    // the thread that creates them.
    for (int c = 1; c < cores; ++c) CPU_SET(c, &set);
    sched_setaffinity(0, sizeof set, &set);
  }
  // Declared outside the loop, so the schema run and both timed runs share one folder and, with
  // SQLite, one database file.
  servertest::TempDir dir;
  std::unique_ptr<servertest::PostgresInstance> pgHolder;
  // The second element must stay the path or connection string: seeding reads it as dbArgs[1].
  std::vector<std::string> dbArgs;
  std::string why;
  if (o.postgres) {
    servertest::PostgresInstance* pg = servertest::PostgresInstance::shared(why);
    if (!pg) {
      std::fprintf(stderr, "no PostgreSQL here: %s\n", why.c_str());
      return 1;
    }
    dbArgs = {"--postgres", pg->freshDatabase()};
  } else {
    dbArgs = {"--sqlite", (dir.path() / "bench.sqlite").string(), "--sqlite-sync", o.sqliteSync};
  }
  { Server migrateOnly(dbArgs, 0, dir.path()); }  // creates the schema
  // The schema-creating server has already exited here, as its destructor waits for it, and the
  // tables the inserts need exist.
  if (o.postgres) seedPostgres(dbArgs[1], o.profiles);
  else seedSqlite(dbArgs[1], o.profiles);

  const std::string endpoint(proto::endpointPath);
  const auto headers = httplib::Headers{{"Access-Control-Allow-Origin", "*"}};
  std::printf("%s, %d profiles, %d clients, %.1f s each, %d cores on this machine\n",
              o.postgres ? "PostgreSQL" : ("SQLite, sync " + o.sqliteSync).c_str(), o.profiles,
              o.clients, o.seconds, cores);
  std::printf("%-8s %-18s %10s %9s %9s %7s\n", "cores", "command", "req/s", "p50 ms", "p99 ms",
              "errors");
  // In the second pass the server may use all cores, so it competes with the clients for every
  // core but the first.
  for (int serverCores : {1, cores}) {
    std::vector<std::string> args = dbArgs;
    // At least one server thread per client, and never under 8: 16 clients give 16 threads, 4
    // clients give 8.
    args.insert(args.end(), {"--threads", std::to_string(std::max(o.clients, 8))});
    Server server(args, serverCores, dir.path());
    // Must be at least 1, since the random player indexes are taken modulo n.
    const int n = o.profiles;
    struct Case {
      const char* name;
      std::function<bool(httplib::Client&, std::mt19937&)> run;
    };
    // The functions capture by reference and run on many threads at once, so they may only read
    // what they share; the random generator and the connection come in per thread.
    const std::vector<Case> cases = {
        {"getPlayer",
         [&](httplib::Client& c, std::mt19937& r) {
           // A request that got no response leaves res empty, which counts as an error just like a
           // status other than 200.
           auto res = c.Get((endpoint + "?command=getPlayer&id=" + idOf(r() % n)).c_str(), headers);
           return res && res->status == 200;
         }},
        {"getLeaderboard",
         [&](httplib::Client& c, std::mt19937&) {
           auto res = c.Get((endpoint + "?command=getLeaderboard").c_str(), headers);
           return res && res->status == 200;
         }},
        {"getRandomPlayers",
         [&](httplib::Client& c, std::mt19937& r) {
           auto res =
               c.Get((endpoint + "?command=getRandomPlayers&id=" + idOf(r() % n)).c_str(), headers);
           return res && res->status == 200;
         }},
        {"setPlayerProfile",
         [&](httplib::Client& c, std::mt19937& r) {
           // One index picks both the token and the form, so the session belongs to the profile
           // being written.
           const int i = static_cast<int>(r() % n);
           // A copy for this request: the shared headers are read by the other client threads at
           // the same time.
           httplib::Headers h = headers;
           h.emplace(std::string(proto::accessTokenHeader), tokenOf(i));
           auto res = c.Post(endpoint.c_str(), h, formOf(i, static_cast<int>(r() % 9000)),
                             "application/x-www-form-urlencoded");
           return res && res->status == 200;
         }},
    };
    for (const auto& k : cases) {
      const Figures f = measure(server.port(), o.clients, o.seconds, k.run);
      std::printf("%-8d %-18s %10.0f %9.3f %9.3f %7ld\n", serverCores, k.name, f.perSecond, f.p50,
                  f.p99, f.errors);
      // Shows each row as soon as its case is done, even when the output goes to a pipe or file.
      std::fflush(stdout);
    }
  }
  return 0;
}
