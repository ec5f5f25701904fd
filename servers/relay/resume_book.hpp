#pragma once
// The sessions a client can take back after its link broke, by the token the relay gave it at
// the handshake. Shared by every io thread of the node.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace relay {

class Session;

class ResumeBook {
 public:
  /// The node's one book.
  static ResumeBook& instance();
  /// A new unguessable token naming `s` (128 random bits, in hex).
  std::string enrol(const std::shared_ptr<Session>& s);
  /// The live session the token names, or nullptr.
  std::shared_ptr<Session> find(const std::string& token);
  /// Forgets a token (its session ended).
  void forget(const std::string& token);

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::weak_ptr<Session>> sessions_;
};

}  // namespace relay
