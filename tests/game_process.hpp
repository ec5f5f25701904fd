#pragma once
// Runs the real game binary as a child process and talks to its automation interface over
// pipes, one JSON line each way, as a tool or a test bot would.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace gametest {

class GameProcess {
 public:
  /// Starts `binary` with `args`; throws std::runtime_error when it cannot be started.
  explicit GameProcess(const std::vector<std::string>& args,
                       const std::string& binary = EMBERKIN_BINARY) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(binary.c_str()));
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toGame_ = in[1];
    fromGame_ = out[0];
  }
  ~GameProcess() {
    if (toGame_ >= 0) close(toGame_);
    if (fromGame_ >= 0) close(fromGame_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  /// Sends one line and returns the reply line; throws when the game does not answer in time.
  std::string sendLine(const std::string& line, int timeoutMs = 60000) {
    std::string l = line + "\n";
    if (write(toGame_, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
      throw std::runtime_error("write to game failed");
    return readLine(timeoutMs);
  }
  /// Sends a command and parses the reply.
  nlohmann::json send(const nlohmann::json& cmd, int timeoutMs = 60000) {
    return nlohmann::json::parse(sendLine(cmd.dump(), timeoutMs));
  }

  /// Waits for the process to end and returns its exit status (or -1 on a signal).
  int wait() {
    if (toGame_ >= 0) {
      close(toGame_);
      toGame_ = -1;
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void killHard() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    reaped_ = true;
  }

 private:
  std::string readLine(int timeoutMs) {
    for (;;) {
      auto nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      pollfd p{fromGame_, POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0) throw std::runtime_error("the game did not answer in time");
      char chunk[4096];
      ssize_t n = read(fromGame_, chunk, sizeof chunk);
      if (n <= 0) throw std::runtime_error("the game closed its output");
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  pid_t pid_ = -1;
  int toGame_ = -1, fromGame_ = -1;
  bool reaped_ = false;
  std::string buffer_;
};

/// What a command run through the shell printed (standard output, and standard error when the
/// command sends it there with 2>&1) and its exit status (-1 when it did not exit).
struct CommandRun {
  int status = -1;
  std::string output;
};
inline CommandRun runCommand(const std::string& command) {
  CommandRun r;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return r;
}

/// The folders tempPath made, removed with what they hold when the test program ends (each
/// test runs in a program of its own, so a run leaves nothing behind in /tmp).
struct TempFolders {
  std::vector<std::string> made;
  ~TempFolders() {
    std::error_code ignored;
    for (const auto& dir : made) std::filesystem::remove_all(dir, ignored);
  }
};
inline TempFolders& tempFolders() {
  static TempFolders folders;
  return folders;
}

/// A fresh file path in the test's temporary folder (the file itself is not created).
inline std::string tempPath(const std::string& name) {
  char tmpl[] = "/tmp/emberkin-test-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) throw std::runtime_error("mkdtemp failed");
  tempFolders().made.emplace_back(dir);
  return std::string(dir) + "/" + name;
}

}  // namespace gametest
