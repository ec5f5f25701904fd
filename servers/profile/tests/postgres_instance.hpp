#pragma once
// A private PostgreSQL server for tests: initdb in a temporary folder, started with pg_ctl on a
// free loopback port, stopped and removed afterwards. PostgreSQL refuses to run as root, so as
// root the folder is given to "nobody" and the programs run as that user.
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "servers/profile/tests/server_process.hpp"

namespace servertest {

class PostgresInstance {
 public:
  // The instance of this test process, started at the first call; nothing when this machine
  // cannot run one (the reason is in `why`).
  static PostgresInstance* shared(std::string& why) {
    static std::string reason;
    static std::unique_ptr<PostgresInstance> instance = [] {
      auto p = std::make_unique<PostgresInstance>();
      if (!p->startFirst(reason)) p.reset();
      return p;
    }();
    why = reason;
    return instance.get();
  }

  ~PostgresInstance() {
    if (started_) run({bin("pg_ctl"), "-D", data(), "-m", "immediate", "-s", "stop"});
  }

  // A libpq connection string for `database` on this instance.
  std::string conninfo(const std::string& database = "postgres") const {
    return "host=127.0.0.1 port=" + std::to_string(port_) + " user=emberkin dbname=" + database +
           " connect_timeout=5";
  }

  // Makes a new empty database and returns its connection string; throws when it cannot.
  std::string freshDatabase() {
    static std::atomic<int> counter{0};
    const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    PGconn* c = PQconnectdb(conninfo().c_str());
    PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string err = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error("CREATE DATABASE failed: " + err);
    return conninfo(name);
  }

  int port() const { return port_; }

  // Starts this instance (a test's own, rather than the shared one); false with `why` when it
  // cannot.
  bool start(std::string& why) { return startFirst(why); }

  // Stops the server at once, as a crash or an operator's restart would; the data stays.
  bool stop() {
    if (!started_) return true;
    started_ = !run({bin("pg_ctl"), "-D", data(), "-m", "immediate", "-s", "-w", "stop"});
    return !started_;
  }
  // Starts it again on the same port after stop().
  bool startAgain() {
    if (!started_) started_ = runServer();
    return started_;
  }

 private:
  bool runServer() const {
    return run({bin("pg_ctl"), "-D", data(), "-w", "-s", "-l",
                (dir_.path() / "postgres.log").string(), "-o",
                "-p " + std::to_string(port_) + " -k " + dir_.path().string() +
                    " -c listen_addresses=127.0.0.1 -c max_connections=200",
                "start"});
  }

  static std::string binDir() {
    for (const char* v : {"17", "16", "15", "14", "13"}) {
      const std::string dir = std::string("/usr/lib/postgresql/") + v + "/bin";
      if (std::filesystem::exists(dir + "/initdb")) return dir;
    }
    return "";
  }
  std::string bin(const char* name) const { return binDir_ + "/" + name; }
  std::string data() const { return (dir_.path() / "data").string(); }

  // Runs argv (as "nobody" when we are root); true when it exits with 0.
  bool run(std::vector<std::string> argv) const {
    if (::geteuid() == 0) argv.insert(argv.begin(), {"/usr/sbin/runuser", "-u", "nobody", "--"});
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
      const std::string log = (dir_.path() / "tools.log").string();
      if (std::FILE* f = std::fopen(log.c_str(), "a")) {
        ::dup2(::fileno(f), 1);
        ::dup2(::fileno(f), 2);
      }
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  static int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
  }

  bool startFirst(std::string& why) {
    binDir_ = binDir();
    if (binDir_.empty()) {
      why = "no PostgreSQL server programs in /usr/lib/postgresql";
      return false;
    }
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (!nobody || ::chown(dir_.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        why = "running as root and cannot hand the data folder to \"nobody\"";
        return false;
      }
    }
    if (!run({bin("initdb"), "-D", data(), "-A", "trust", "-U", "emberkin", "-E", "UTF8",
              "--no-sync", "--no-instructions"})) {
      why = "initdb failed";
      return false;
    }
    // A port taken between the probe and the start makes pg_ctl fail; try a few.
    for (int attempt = 0; attempt < 5 && !started_; ++attempt) {
      port_ = freePort();
      started_ = runServer();
    }
    if (!started_) why = "pg_ctl could not start the server";
    return started_;
  }

  TempDir dir_;
  std::string binDir_;
  int port_ = 0;
  bool started_ = false;
};

}  // namespace servertest
