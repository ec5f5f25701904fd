#pragma once
// Two game clients of this process, each on its own relay room, that reach the relay through a
// LinkProxy and run against the wall clock: the game's time goes `speed` times as fast as the
// wall's (1: real time). A proxy delay of d seconds at speed k is a delay of k·d seconds of the
// game, so a faster run plays the same network in game terms in less time.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "apps/common/Autopilot.hpp"
#include "apps/common/game.hpp"
#include "apps/common/stateCommand.hpp"
#include "engine/relay_room.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "tests/human_match_fixture.hpp"
#include "tests/net_link_proxy.hpp"

namespace nettest {

using emberkin::countDown;
using emberkin::makeTestClient;

struct TimedPair {
  std::unique_ptr<ek::Client> a, b;
  double speed;
  double gameTime = 0;
  std::chrono::steady_clock::time_point wallStart;
  static constexpr double kStep = 1.0 / 60.0;

  TimedPair(int proxyPort, uint64_t seed, double gameSpeed, std::string deckA = {},
            std::string deckB = {})
      : speed(gameSpeed) {
    a = makeTestClient(seed, std::make_unique<ek::RelayRoom>(
                                 ek::RelayAddress{"127.0.0.1", proxyPort}, "A"));
    b = makeTestClient(seed * 7919 + 1, std::make_unique<ek::RelayRoom>(
                                            ek::RelayAddress{"127.0.0.1", proxyPort}, "B"));
    for (auto* c : {a.get(), b.get()}) {
      c->load();
      c->frame(0);
    }
    if (!deckA.empty()) a->ctx().prefs().setString("MyDeck", deckA);
    if (!deckB.empty()) b->ctx().prefs().setString("MyDeck", deckB);
    a->ctx().prefs().setString("playername", "Ann");
    b->ctx().prefs().setString("playername", "Bob");
    wallStart = std::chrono::steady_clock::now();
  }
  /// One frame of both clients, then a pause until the wall clock has caught up.
  void frame(bool both = true) {
    a->frame(kStep);
    if (both) b->frame(kStep);
    gameTime += kStep;
    const auto due = wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(gameTime / speed));
    std::this_thread::sleep_until(due);
  }
  void run(double seconds) {
    for (double t = 0; t < seconds; t += kStep) frame();
  }
  static countDown* clockOf(ek::Client& c) {
    auto* o = c.scene().findIncludingInactive(std::string(emberkin::names::clock));
    return o ? o->get<countDown>() : nullptr;
  }
  static bool ended(ek::Client& c) {
    auto* cd = clockOf(c);
    return cd && cd->gameEnded;
  }
  bool ended() { return ended(*a) && ended(*b); }
  /// Both search, A first and alone until it sits in its room; then both get the autopilot.
  bool meet() {
    emberkin::startHumanSearch(*a);
    for (int i = 0; i < 3000 && !a->ctx().room().inRoom(); ++i) frame(false);
    if (!a->ctx().room().inRoom()) return false;
    emberkin::startHumanSearch(*b);
    a->scene().create("Autopilot").add<emberkin::Autopilot>();
    b->scene().create("Autopilot").add<emberkin::Autopilot>();
    return true;
  }
  nlohmann::json boardA() { return humantest::boardSignature(emberkin::matchState(a->scene())); }
  nlohmann::json boardB() { return humantest::boardSignature(emberkin::matchState(b->scene())); }
  int round() { return emberkin::matchState(a->scene()).value("round", 0); }
};

}  // namespace nettest
