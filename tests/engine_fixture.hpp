#pragma once
// A bare client for engine tests: memory prefs, fake web, offline room, a seeded random source
// and an empty scene that each test fills.
#include <functional>
#include <memory>

#include "engine/client.hpp"

namespace enginetest {

inline std::unique_ptr<ek::Client> bareClient(std::function<void(ek::Scene&)> build = {},
                                              uint64_t seed = 1) {
  auto ctx = std::make_unique<ek::ClientContext>();
  ctx->random.reseed(seed);
  auto c = std::make_unique<ek::Client>(std::move(ctx), [build](ek::Scene& s) {
    if (build) build(s);
  });
  c->load();
  return c;
}

/// Counts live instances so a test can prove nothing outlives its owner.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  Counted(const Counted&) { ++alive; }
  ~Counted() { --alive; }
};

}  // namespace enginetest
