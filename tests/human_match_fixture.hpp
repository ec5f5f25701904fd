#pragma once
// Two game clients of one test process that meet through a room service (the in-memory relay,
// or the relay room against a real relay) and play a human match, with what the match tests
// read: each client's board as its "state" shows it, the moves each client sent, the logs.
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/common/Autopilot.hpp"
#include "apps/common/game.hpp"
#include "apps/common/stateCommand.hpp"
#include "engine/client.hpp"
#include "engine/memory_relay.hpp"
#include "engine/random.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/remoteCalls.hpp"
#include "tests/match_fixture.hpp"

namespace humantest {

using nlohmann::json;
using namespace emberkin;

/// A client of the in-memory relay that keeps every move call it sends, in order.
class RecordingRoom : public ek::MemoryRoom {
 public:
  using ek::MemoryRoom::MemoryRoom;
  struct Sent {
    std::string method;
    std::vector<ek::RpcArg> args;
  };
  void rpc(const std::string& method, std::vector<ek::RpcArg> args, bool buffered) override {
    if (isMove(method)) moves.push_back({method, args});
    sentNames.push_back(method);
    ek::MemoryRoom::rpc(method, std::move(args), buffered);
  }
  static bool isMove(std::string_view m) {
    return m.rfind("do", 0) == 0 || m == calls::playCardPlacementAnimation;
  }
  std::vector<Sent> moves;
  std::vector<std::string> sentNames;  // every call sent, moves or not

  /// A slow network: every call that arrives is held for a random time drawn from `delays`
  /// (in seconds of the pair's clock) before the game gets it, the order kept. Room events go
  /// through at once, so the room's state and its notices stay together.
  void delayArrivals(uint64_t seed, double least, double most) {
    delayRandom_.reseed(seed);
    leastDelay_ = least;
    mostDelay_ = most;
    delaying_ = true;
  }
  /// The pair's clock, which the held calls are due by.
  double now = 0;

  void poll() override {
    if (!delaying_) return ek::MemoryRoom::poll();
    struct Catch : ek::RoomReceiver {
      RecordingRoom* room;
      ek::RoomReceiver* real;
      void onRemoteCall(const ek::RemoteCall& c) override {
        if (c.fromSelf) {
          if (real) real->onRemoteCall(c);
          return;
        }
        const double span = room->mostDelay_ - room->leastDelay_;
        const double delay = room->leastDelay_ + span * room->delayRandom_.range(0, 1001) / 1000.0;
        // Order kept: a call is never due before the one ahead of it.
        room->lastDue_ = std::max(room->lastDue_, room->now + delay);
        room->held_.push_back({room->lastDue_, c});
      }
      void onRoomEvent(const ek::RoomEvent& e) override {
        if (real) real->onRoomEvent(e);
      }
    } catcher;
    catcher.room = this;
    catcher.real = receiver();
    setReceiver(&catcher);
    ek::MemoryRoom::poll();
    setReceiver(catcher.real);
    while (!held_.empty() && held_.front().first <= now) {
      const ek::RemoteCall c = held_.front().second;
      held_.pop_front();
      if (receiver()) receiver()->onRemoteCall(c);
    }
  }

 private:
  bool delaying_ = false;
  ek::Random delayRandom_;
  double leastDelay_ = 0, mostDelay_ = 0, lastDue_ = 0;
  std::deque<std::pair<double, ek::RemoteCall>> held_;
};

/// Twelve catalogue lines drawn by `seed` (any level, any type), so that seeded matches meet
/// every kind of card.
inline std::string seededDeck(uint64_t seed) {
  const auto cat = loadCatalogue();
  std::vector<std::string> lines = cat.value().lines;
  ek::Random r;
  r.reseed(seed);
  for (size_t i = lines.size(); i > 1; --i)
    std::swap(lines[i - 1], lines[static_cast<size_t>(r.range(0, static_cast<int>(i)))]);
  lines.resize(12);
  return joinLines(lines);
}

/// The catalogue line of the card called `name` (with underscores for spaces).
inline std::string catalogueLine(const std::string& name) {
  const auto catalogue = loadCatalogue();
  for (const std::string& l : catalogue.value().lines)
    if (l.rfind(name + " ", 0) == 0) return l;
  throw std::runtime_error("no card " + name);
}

/// One side's part of a board that both clients must agree on: the god's health, the mana, the
/// number of hand cards, and every battlefield card with its numbers. (The opponent's hand is
/// face down, so only its size can be compared.)
inline json sideSignature(const json& side) {
  json field = json::array();
  for (const json& c : side["battlefield"]) {
    if (c.is_null() || c.value("faceDown", false)) {
      field.push_back(c.is_null() ? json(nullptr) : json("face down"));
      continue;
    }
    field.push_back(json{{"name", c["name"]}, {"health", c["health"]}, {"damage", c["damage"]},
                         {"shield", c["shield"]}});
  }
  return json{{"god", side["god"]}, {"mana", side["mana"]}, {"handCount", side["handCount"]},
              {"battlefield", field}};
}

/// The whole board as both clients must see it (and the round), from a "state" reply's state.
inline json boardSignature(const json& state) {
  if (!state.value("inMatch", false)) return json{{"inMatch", false}};
  return json{{"round", state["round"]},
              {"A", sideSignature(state["sides"]["A"])},
              {"B", sideSignature(state["sides"]["B"])}};
}

/// The first occupied slot of a "state" hand or battlefield list, or -1.
inline int firstCard(const json& slots) {
  for (size_t i = 0; i < slots.size(); ++i)
    if (!slots[i].is_null()) return static_cast<int>(i);
  return -1;
}

/// What a board holds even while it is hidden (a broken-off match hides it): each holder's
/// occupied slots and both gods' health labels.
inline json heldCards(ek::Scene& scene) {
  json out;
  for (auto n : {names::battlefieldA, names::battlefieldRemoteA, names::handA, names::handRemoteA,
                 names::battlefieldB, names::battlefieldRemoteB, names::handB, names::handRemoteB}) {
    const ek::GameObject* h = scene.findIncludingInactive(std::string(n));
    int cards = 0;
    if (h)
      for (auto& slot : h->children()) cards += slot->childCount() == 1 ? 1 : 0;
    out[std::string(n)] = cards;
  }
  for (auto g : {"godA", "god_RemoteA", "godB", "god_RemoteB"}) {
    const ek::GameObject* o = scene.findIncludingInactive(g);
    const ek::GameObject* l = o ? o->childOrNull(0) : nullptr;
    out[g] = l && l->label ? l->label->text : "";
  }
  return out;
}

inline bool logHas(ek::ClientContext& ctx, const std::string& part) {
  for (auto& l : ctx.log.all())
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

inline int logCount(ek::ClientContext& ctx, const std::string& part) {
  int n = 0;
  for (auto& l : ctx.log.all()) n += l.text.find(part) != std::string::npos ? 1 : 0;
  return n;
}

inline std::string describe(const RecordingRoom::Sent& m) {
  std::string s = m.method + "(";
  for (size_t i = 0; i < m.args.size(); ++i) {
    if (i) s += ", ";
    std::visit([&s](auto& v) {
      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
        s += "\"" + v + "\"";
      else
        s += std::to_string(v);
    }, m.args[i]);
  }
  return s + ")";
}

/// Two clients of one in-memory relay, "A" searching first (so it becomes the master, side A).
struct Pair {
  ek::MemoryRelay relay;
  RecordingRoom* roomA = nullptr;
  RecordingRoom* roomB = nullptr;
  std::unique_ptr<ek::Client> a, b;
  static constexpr double kStep = 1.0 / 60.0;

  explicit Pair(uint64_t seed, std::string deckA = matchtest::twelveCardDeck(),
                std::string deckB = matchtest::twelveCardDeck()) {
    auto ra = std::make_unique<RecordingRoom>(relay, "A");
    auto rb = std::make_unique<RecordingRoom>(relay, "B");
    roomA = ra.get();
    roomB = rb.get();
    a = makeTestClient(seed, std::move(ra));
    b = makeTestClient(seed * 7919 + 1, std::move(rb));
    for (auto* c : {a.get(), b.get()}) {
      c->load();
      c->frame(0);
    }
    a->ctx().prefs().setString("MyDeck", deckA);
    b->ctx().prefs().setString("MyDeck", deckB);
    a->ctx().prefs().setString("playername", "Ann");
    a->ctx().prefs().setString("fbid", "0");
    b->ctx().prefs().setString("playername", "Bob");
    b->ctx().prefs().setString("fbid", "0");
  }
  /// One frame of both clients.
  void frame() {
    now += kStep;
    roomA->now = roomB->now = now;
    a->frame(kStep);
    b->frame(kStep);
  }
  double now = 0;
  void run(double seconds) {
    for (double t = 0; t < seconds; t += kStep) frame();
  }
  /// Both search, A first; then both get the autopilot when `autopilots`.
  void meet(bool autopilots = true) {
    startHumanSearch(*a);
    run(0.2);
    startHumanSearch(*b);
    if (autopilots) {
      a->scene().create("Autopilot").add<Autopilot>();
      b->scene().create("Autopilot").add<Autopilot>();
    }
  }
  json stateA() { return matchState(a->scene()); }
  json stateB() { return matchState(b->scene()); }
  countDown* clock(ek::Client& c) {
    auto* o = c.scene().findIncludingInactive(std::string(names::clock));
    return o ? o->get<countDown>() : nullptr;
  }
  bool ended() {
    auto* ca = clock(*a);
    auto* cb = clock(*b);
    return ca && cb && ca->gameEnded && cb->gameEnded;
  }
  size_t movesSent() const { return roomA->moves.size() + roomB->moves.size(); }
};

/// Plays the pair until both clocks have ended (or `limit` seconds), checking after every frame
/// that the two boards come to agree again within `settle` seconds of differing. Returns the
/// empty text, or a description naming the first move after which they stayed apart.
inline std::string playComparing(Pair& p, double limit, double settle = 2.5) {
  double apartSince = -1;
  size_t movesWhenApart = 0;
  std::string firstA, firstB, lastMove;
  for (double t = 0; t < limit && !p.ended(); t += Pair::kStep) {
    p.frame();
    const json sa = boardSignature(p.stateA()), sb = boardSignature(p.stateB());
    if (!sa.value("inMatch", true) || !sb.value("inMatch", true)) continue;
    if (sa == sb) {
      apartSince = -1;
      continue;
    }
    if (apartSince < 0) {
      apartSince = t;
      movesWhenApart = p.movesSent();
      firstA = sa.dump();
      firstB = sb.dump();
      // The last move of each client so far: the one that parted the boards is among them.
      lastMove = "last moves: A's " +
                 (p.roomA->moves.empty() ? std::string("none") : describe(p.roomA->moves.back())) +
                 ", B's " +
                 (p.roomB->moves.empty() ? std::string("none") : describe(p.roomB->moves.back()));
    } else if (t - apartSince > settle) {
      return "the boards differ from move " + std::to_string(movesWhenApart) + " on (" + lastMove +
             ") at " + std::to_string(apartSince) + " s:\nA sees " + firstA + "\nB sees " + firstB;
    }
  }
  return {};
}

}  // namespace humantest
