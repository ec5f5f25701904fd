/*
 * Maps random tokens to sessions under one mutex, holding them weakly so that an entry never keeps
 * a session alive; enrol() adds, forget() removes, and find() clears out an entry whose session
 * has died.
 */
#include "servers/relay/resume_book.hpp"

#include <cstdio>
#include <random>

namespace relay {

ResumeBook& ResumeBook::instance() {
  static ResumeBook book;
  return book;
}

std::string ResumeBook::enrol(const std::shared_ptr<Session>& s) {
  static thread_local std::random_device device;
  std::string token;
  std::lock_guard lock(mutex_);
  do {
    token.clear();
    for (int i = 0; i < 4; ++i) {
      char part[9];
      // Zero-padding keeps each draw at eight digits: 0x2a becomes 0000002a, so a token has 32
      // characters.
      std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
      token += part;
    }
  } while (sessions_.contains(token));
  sessions_.emplace(token, s);
  return token;
}

std::shared_ptr<Session> ResumeBook::find(const std::string& token) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(token);
  if (it == sessions_.end()) return nullptr;
  auto s = it->second.lock();
  if (!s) sessions_.erase(it);
  return s;
}

void ResumeBook::forget(const std::string& token) {
  if (token.empty()) return;
  std::lock_guard lock(mutex_);
  sessions_.erase(token);
}

}  // namespace relay
