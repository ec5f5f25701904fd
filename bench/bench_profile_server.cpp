// Throughput and latency of the profile server as the game uses it: requests per second and
// p50/p99 of getPlayer, getLeaderboard, getRandomPlayers and setPlayerProfile with 10,000 stored
// profiles, over kept-alive connections, with the server on one core and on all cores; new
// accounts signed in a second; all of it optionally while an attacker holds idle kept-alive and
// slow-header connections open.
//
//   build/bench_profile_server [--postgres] [--seconds 3] [--clients 16] [--profiles 10000]
//       [--idle 10000] [--slow 1000] [--server PATH] [--one-core] [--signins 2]
//       [--server-threads N]
//
// Run under taskset, the first CPU it allows is the one-core server's and the others the
// clients'. --server measures another build of emberkin-server (an older one, side by side).
//
// The server is the real emberkin-server process (beside this program). Profiles and their
// sessions are written straight into the database before it starts, since signing ten thousand
// players in would time Argon2id instead of the server.
#include <arpa/inet.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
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

struct Options {
  bool postgres = false;
  double seconds = 3;
  int clients = 16;
  int profiles = 10000;
  std::string sqliteSync = "full";
  int idle = 0;          // kept-alive connections that asked once and then wait
  int slow = 0;          // connections sending one header line every two seconds
  std::string server = EMBERKIN_SERVER_BINARY;
  bool oneCore = false;  // skip the all-cores run
  double signinSeconds = 2;  // new accounts; 0 skips it
  int serverThreads = 0;     // the server's --threads; 0: as many as clients, at least 8
};

// The CPUs this process may use (as taskset gave them), in order.
std::vector<int> allowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  std::vector<int> out;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) out.push_back(c);
  return out;
}

void pinTo(const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int c : cpus) CPU_SET(c, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// A TCP connection from loopback address `from` to 127.0.0.1:port; -1 when refused.
int connectFrom(uint32_t from, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(from);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The attacker: `idle` connections that each asked for /health once and then keep quiet, and
// `slow` ones that trickle a header line every 2 s, reconnecting when the server drops them.
// Spread over loopback addresses 127.0.1.x, 200 to an address, as many players would be.
class HeldConnections {
 public:
  HeldConnections(int port, int idle, int slow) : port_(port) {
    uint32_t address = (127u << 24) | (1u << 8) | 1u;
    int onAddress = 0;
    auto nextAddress = [&] {
      if (++onAddress == 200) {
        onAddress = 0;
        ++address;
      }
      return address;
    };
    const std::string ask = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
    for (int i = 0; i < idle; ++i) {
      const int fd = connectFrom(nextAddress(), port);
      if (fd < 0) continue;
      char buf[1024];
      if (::send(fd, ask.data(), ask.size(), MSG_NOSIGNAL) > 0 && ::recv(fd, buf, sizeof buf, 0) > 0)
        idle_.push_back(fd);
      else
        ::close(fd);
    }
    for (int i = 0; i < slow; ++i) slow_.push_back({nextAddress(), -1, Clock::now()});
    trickler_ = std::thread([this] { trickle(); });
  }
  ~HeldConnections() {
    stop_ = true;
    trickler_.join();
    for (int fd : idle_) ::close(fd);
    for (auto& s : slow_)
      if (s.fd >= 0) ::close(s.fd);
  }

  // Idle connections the server still keeps open.
  int idleOpen() const {
    int n = 0;
    for (int fd : idle_) {
      pollfd p{fd, POLLIN, 0};
      char b;
      if (::poll(&p, 1, 0) == 0 || ::recv(fd, &b, 1, MSG_DONTWAIT | MSG_PEEK) > 0) ++n;
    }
    return n;
  }
  int idleOpened() const { return static_cast<int>(idle_.size()); }
  int slowOpen() const { return slowOpen_; }
  long reconnects() const { return reconnects_; }

 private:
  struct Slow {
    uint32_t from;
    int fd;
    Clock::time_point next;
  };

  void trickle() {
    long line = 0;
    while (!stop_) {
      int open = 0;
      const auto now = Clock::now();
      for (auto& s : slow_) {
        if (s.fd >= 0) {
          pollfd p{s.fd, POLLIN, 0};
          char b[256];
          if (::poll(&p, 1, 0) > 0 && ::recv(s.fd, b, sizeof b, MSG_DONTWAIT) <= 0) {
            ::close(s.fd);  // dropped by the server's header deadline
            s.fd = -1;
          }
        }
        if (s.fd < 0) {
          s.fd = connectFrom(s.from, port_);
          if (s.fd < 0) continue;
          ++reconnects_;
          const std::string start = "GET /health HTTP/1.1\r\nHost: x\r\n";
          ::send(s.fd, start.data(), start.size(), MSG_NOSIGNAL);
          s.next = now + std::chrono::seconds(2);
        } else if (now >= s.next) {
          const std::string h = "X-Slow-" + std::to_string(++line % 1000) + ": 1\r\n";
          ::send(s.fd, h.data(), h.size(), MSG_NOSIGNAL);
          s.next = now + std::chrono::seconds(2);
        }
        ++open;
      }
      slowOpen_ = open;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  int port_;
  std::vector<int> idle_;
  std::vector<Slow> slow_;
  std::atomic<bool> stop_{false};
  std::atomic<int> slowOpen_{0};
  std::atomic<long> reconnects_{0};
  std::thread trickler_;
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
  sqlite3_stmt* a = nullptr;  // a session counts only while its account exists
  sqlite3_prepare_v2(db,
                     "INSERT INTO accounts(name_key, id, name, password_hash) "
                     "VALUES(lower(?1), ?2, ?1, 'seeded')",
                     -1, &a, nullptr);
  for (int i = 0; i < profiles; ++i) {
    const std::string name = "Player" + std::to_string(i), id = idOf(i);
    const std::string hash = emberkin::server::Accounts::tokenHash(tokenOf(i));
    sqlite3_bind_text(p, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(p, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(p, 3, i * 37 % 5000);
    sqlite3_bind_int64(p, 4, i * 7919 % 1000);
    sqlite3_step(p);
    sqlite3_reset(p);
    sqlite3_bind_text(s, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 3, 4102444800LL);
    sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_bind_text(a, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(a, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(a);
    sqlite3_reset(a);
  }
  sqlite3_finalize(p);
  sqlite3_finalize(s);
  sqlite3_finalize(a);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("seeding failed: ") + sqlite3_errmsg(db));
  sqlite3_close(db);
}

void seedPostgres(const std::string& conninfo, int profiles) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  PQclear(PQexec(c, "BEGIN"));
  for (int i = 0; i < profiles; ++i) {
    const std::string name = "Player" + std::to_string(i), id = idOf(i);
    const std::string level = std::to_string(i * 37 % 5000), wins = std::to_string(i * 7919 % 1000);
    const std::string hash = emberkin::server::Accounts::tokenHash(tokenOf(i));
    const char* pv[] = {name.c_str(), id.c_str(), level.c_str(), wins.c_str()};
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
    const char* av[] = {name.c_str(), id.c_str()};
    PQclear(PQexecParams(c,
                         "INSERT INTO accounts(name_key, id, name, password_hash) "
                         "VALUES(lower($1), $2, $1, 'seeded')",
                         2, nullptr, av, nullptr, nullptr, 0));
  }
  PGresult* r = PQexec(c, "COMMIT");
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  const std::string err = PQerrorMessage(c);
  PQfinish(c);
  if (!ok) throw std::runtime_error("seeding failed: " + err);
}

// The server process, optionally bound to `cpus`.
class Server {
 public:
  Server(const std::string& binary, const std::vector<std::string>& args,
         const std::vector<int>& cpus, const fs::path& dir) {
    const std::string portFile = (dir / "port").string();
    fs::remove(portFile);
    std::vector<std::string> all{binary, "--port", "0",
                                 "--port-file", portFile, "--rate", "0", "--log-level", "warn"};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      if (!cpus.empty()) pinTo(cpus);
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    for (int i = 0; i < 2000 && port_ == 0; ++i) {
      std::ifstream in(portFile);
      if (!(in >> port_)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (port_ == 0) throw std::runtime_error("the server did not start");
  }
  ~Server() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  int port() const { return port_; }
  // The server's resident memory in bytes (VmRSS).
  long residentBytes() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string key; in >> key;) {
      if (key == "VmRSS:") {
        long kb = 0;
        in >> kb;
        return kb * 1024;
      }
      in.ignore(1 << 16, '\n');
    }
    return 0;
  }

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
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string("0"); };
    if (a == "--postgres") o.postgres = true;
    else if (a == "--seconds") o.seconds = std::stod(next());
    else if (a == "--clients") o.clients = std::stoi(next());
    else if (a == "--profiles") o.profiles = std::stoi(next());
    else if (a == "--sqlite-sync") o.sqliteSync = next();
    else if (a == "--idle") o.idle = std::stoi(next());
    else if (a == "--slow") o.slow = std::stoi(next());
    else if (a == "--server") o.server = next();
    else if (a == "--one-core") o.oneCore = true;
    else if (a == "--signins") o.signinSeconds = std::stod(next());
    else if (a == "--server-threads") o.serverThreads = std::stoi(next());
    else {
      std::fprintf(stderr, "usage: %s [--postgres] [--seconds S] [--clients N] [--profiles N] "
                   "[--sqlite-sync full|normal] [--idle N] [--slow N] [--server PATH] "
                   "[--one-core] [--signins S] [--server-threads N]\n",
                   argv[0]);
      return 2;
    }
  }
  if (sodium_init() < 0) return 1;
  // Room for the held connections on both sides.
  rlimit lim{};
  ::getrlimit(RLIMIT_NOFILE, &lim);
  lim.rlim_cur = lim.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &lim);
  const std::vector<int> cpus = allowedCpus();
  const int cores = static_cast<int>(cpus.size());
  // The clients stay off the first CPU, which the one-core server has to itself.
  const std::vector<int> serverOne{cpus.front()};
  if (cores > 1) pinTo(std::vector<int>(cpus.begin() + 1, cpus.end()));
  servertest::TempDir dir;
  std::unique_ptr<servertest::PostgresInstance> pgHolder;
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
  { Server migrateOnly(o.server, dbArgs, {}, dir.path()); }  // creates the schema
  if (o.postgres) seedPostgres(dbArgs[1], o.profiles);
  else seedSqlite(dbArgs[1], o.profiles);

  const std::string endpoint(proto::endpointPath);
  const auto headers = httplib::Headers{{"Access-Control-Allow-Origin", "*"}};
  std::printf("%s, %d profiles, %d clients, %.1f s each, %d CPUs allowed, server %s\n",
              o.postgres ? "PostgreSQL" : ("SQLite, sync " + o.sqliteSync).c_str(), o.profiles,
              o.clients, o.seconds, cores, o.server.c_str());
  if (o.idle + o.slow > 0)
    std::printf("held open by an attacker meanwhile: %d idle kept-alive, %d slow-header\n", o.idle,
                o.slow);
  std::printf("%-8s %-18s %10s %9s %9s %7s\n", "cores", "command", "req/s", "p50 ms", "p99 ms",
              "errors");
  std::vector<std::vector<int>> runs{serverOne};
  if (!o.oneCore && cores > 1) runs.push_back(cpus);
  for (const auto& serverCpus : runs) {
    const int serverCores = static_cast<int>(serverCpus.size());
    std::vector<std::string> args = dbArgs;
    const int threads = o.serverThreads > 0 ? o.serverThreads : std::max(o.clients, 8);
    args.insert(args.end(), {"--threads", std::to_string(threads)});
    Server server(o.server, args, serverCpus, dir.path());
    std::unique_ptr<HeldConnections> held;
    if (o.idle + o.slow > 0) {
      const long before = server.residentBytes();
      held = std::make_unique<HeldConnections>(server.port(), o.idle, o.slow);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const long after = server.residentBytes();
      std::printf("server memory: %.1f MB, %.1f MB with the held connections (%.0f bytes each)\n",
                  before / 1e6, after / 1e6,
                  static_cast<double>(after - before) / std::max(1, o.idle + o.slow));
    }
    const int n = o.profiles;
    struct Case {
      const char* name;
      std::function<bool(httplib::Client&, std::mt19937&)> run;
    };
    const std::vector<Case> cases = {
        {"getPlayer",
         [&](httplib::Client& c, std::mt19937& r) {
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
           const int i = static_cast<int>(r() % n);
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
      std::fflush(stdout);
    }
    if (o.signinSeconds > 0) {
      // New accounts: every sign-in a name not seen before, so each hashes a password once.
      std::atomic<long> fresh{0};
      const Figures f = measure(server.port(), o.clients, o.signinSeconds,
                                [&](httplib::Client& c, std::mt19937&) {
                                  const std::string name = "Newcomer" + std::to_string(fresh++);
                                  auto res = c.Post(std::string(proto::signInPath).c_str(),
                                                    "name=" + name + "&password=long+enough+pw",
                                                    "application/x-www-form-urlencoded");
                                  return res && res->status == 200;
                                });
      std::printf("%-8d %-18s %10.1f %9.3f %9.3f %7ld   (%.1f a second per core)\n", serverCores,
                  "signin (new)", f.perSecond, f.p50, f.p99, f.errors, f.perSecond / serverCores);
    }
    if (held)
      std::printf("held at the end: %d of %d idle still open, %d slow open (%ld slow connects "
                  "in all)\n",
                  held->idleOpen(), held->idleOpened(), held->slowOpen(), held->reconnects());
    std::fflush(stdout);
  }
  return 0;
}
