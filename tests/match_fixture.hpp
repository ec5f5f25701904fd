#pragma once
// A whole game client in the test process (memory prefs, fake web, offline room, seeded
// random) with helpers to start a bot match and read the board.
#include <memory>
#include <string>
#include <vector>

#include "apps/common/game.hpp"
#include "cards/catalogue.hpp"
#include "engine/client.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/cardSpawnManager1.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchSeams.hpp"
#include "match/matchStatics.hpp"

namespace matchtest {

using namespace emberkin;

/// Twelve distinct catalogue lines: a deck string every test can deal.
inline std::string twelveCardDeck() {
  auto cat = loadCatalogue();
  std::vector<std::string> lines(cat.value().lines.begin(), cat.value().lines.begin() + 12);
  return joinLines(lines);
}

struct Match {
  std::unique_ptr<ek::Client> client;

  /// A loaded client; `deck` goes into "MyDeck" first (the empty text leaves it unset).
  explicit Match(uint64_t seed = 7, const std::string& deck = twelveCardDeck()) {
    client = makeTestClient(seed);
    client->load();
    // One frame of no time: the scene's start steps run (the experience display stores "0"
    // into an empty "PlayerExp"), so a test's "before" sees the store a running game has.
    client->frame(0);
    if (!deck.empty()) client->ctx().prefs().setString("MyDeck", deck);
  }
  /// Starts the bot match as --quick-match bot does.
  void start() {
    Options o;
    o.quickMatch = "bot";
    applyStartOptions(*client, o);
  }
  ek::Scene& scene() { return client->scene(); }
  ek::ClientContext& ctx() { return client->ctx(); }
  void advance(double s) { client->advance(s); }
  ek::GameObject& obj(std::string_view name) {
    auto* o = scene().findIncludingInactive(std::string(name));
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  countDown& clock() { return *obj(names::clock).get<countDown>(); }
  NetworkManager1& nm() { return *obj(names::networkManager).get<NetworkManager1>(); }
  countDownStatics& st() { return ctx().statics<countDownStatics>(); }
  std::string text(std::string_view name) { return obj(name).label->text; }
  /// The text of a god's health label (its child 0).
  std::string godHealth(std::string_view god) { return obj(god).child(0).label->text; }
  int handCount(std::string_view hand) {
    int n = 0;
    for (auto& slot : obj(hand).children()) n += slot->childCount() == 1 ? 1 : 0;
    return n;
  }
  cardSpawnManager1& spawner(const ek::Ref<ek::GameObject>& r) {
    return *r->get<cardSpawnManager1>();
  }
  /// Takes the bot off the board, so the clock alone decides how the bot's turns end.
  void withoutBot() {
    ek::GameObject& god = obj("god_RemoteA");
    for (auto& b : god.behaviours())
      if (dynamic_cast<BotTurnSeam*>(b.get())) god.removeBehaviour(*b);
    scene().flush();
  }
  bool logHas(const std::string& part) {
    for (auto& l : ctx().log.all())
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace matchtest
