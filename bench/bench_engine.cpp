// Engine costs per frame: a scene of 1,000 objects with a behaviour each and 200 waiting
// sequences, and making, dealing and destroying a card-sized subtree from a template.
#include <benchmark/benchmark.h>

#include "engine/client.hpp"
#include "scene/cardTemplate.hpp"
#include "scene/gameScene.hpp"

namespace {

struct Ticker : ek::BehaviourT<Ticker> {
  static constexpr const char* kTypeName = "Ticker";
  float acc = 0;
  void update() override { acc += deltaTime(); }
  ek::Task sleeper() { co_await ek::wait(1e9); }
};

std::unique_ptr<ek::Client> makeClient(std::function<void(ek::Scene&)> build) {
  auto c = std::make_unique<ek::Client>(std::make_unique<ek::ClientContext>(), std::move(build));
  c->load();
  return c;
}

void BM_FrameThousandBehavioursTwoHundredSequences(benchmark::State& state) {
  auto client = makeClient([](ek::Scene& s) {
    auto& holder = s.create("Holder");
    Ticker* first = nullptr;
    for (int i = 0; i < 1000; ++i) {
      auto& t = holder.addChild("o" + std::to_string(i)).add<Ticker>();
      if (!first) first = &t;
    }
    for (int i = 0; i < 200; ++i) first->startSequence(first->sleeper());
  });
  client->frame(1.0 / 60);  // start steps
  for (auto _ : state) client->frame(1.0 / 60);
}
BENCHMARK(BM_FrameThousandBehavioursTwoHundredSequences)->Unit(benchmark::kMicrosecond);

// A card-shaped template: a face with a frame, portrait, name, type and description labels,
// five badges with labels, the marks and pop-ups, and a back; about 40 objects.
void buildCardTemplate(ek::GameObject& card) {
  card.touch = ek::TouchArea{{100, 140}};
  auto& face = card.addChild("Face");
  face.sprite = ek::Sprite{"card_frame_unit"};
  for (const char* n : {"Portrait", "Name", "Type", "Desc"}) face.addChild(n).label = ek::Label{n};
  auto& stats = face.addChild("Stats");
  for (const char* n : {"Mana", "Health", "Damage", "Shield", "Spell"}) {
    auto& b = stats.addChild(n);
    b.sprite = ek::Sprite{"badge"};
    b.addChild("Label").label = ek::Label{"30"};
  }
  for (const char* n : {"GrowDmg", "SwordArt", "ReduceDmg", "GrowHp", "HpArt", "ReduceHp",
                        "ClassIcon", "State", "Death", "Taunt"})
    face.addChild(n).sprite = ek::Sprite{n};
  for (const char* n : {"Event", "HpEvent", "DmgEvent", "ShieldEvent"}) {
    auto& e = face.addChild(n);
    e.sprite = ek::Sprite{n};
    e.addChild("Label").label = ek::Label{""};
  }
  card.addChild("Back").sprite = ek::Sprite{"card_back"};
  card.add<Ticker>();
}

void BM_InstantiateAndDestroyCard(benchmark::State& state) {
  ek::GameObject* tmpl = nullptr;
  ek::GameObject* slot = nullptr;
  auto client = makeClient([&](ek::Scene& s) {
    tmpl = &s.prefabs().addChild("CardTemplate");
    buildCardTemplate(*tmpl);
    slot = &s.create("Slot");
  });
  ek::Scene& scene = client->scene();
  for (auto _ : state) {
    ek::GameObject& card = scene.instantiate(*tmpl, *slot);
    card.destroy();
    scene.flush();
  }
}
BENCHMARK(BM_InstantiateAndDestroyCard)->Unit(benchmark::kMicrosecond);

// The game's real board with its card template and the first slot of side A's hand, shown
// (the card handlers find the board's objects at their creation step).
struct GameCardBoard {
  std::unique_ptr<ek::Client> client = makeClient(emberkin::buildGameScene);
  ek::Scene& scene = client->scene();
  ek::GameObject* tmpl = scene.prefabs().childNamed(emberkin::kCardTemplateName);
  ek::GameObject* slot = nullptr;

  explicit GameCardBoard(benchmark::State& state) {
    ek::GameObject* hand = scene.findIncludingInactive("PlayerDeckA");
    if (!tmpl || !hand || hand->childCount() == 0) {
      state.SkipWithError("the scene has no card template or hand");
      return;
    }
    hand->setActive(true);
    if (auto* board = hand->parent()) board->setActive(true);
    slot = &hand->child(0);
  }
};

// The game's own card template, with every badge, mark and card handler, made in a hand slot.
void BM_InstantiateAndDestroyGameCard(benchmark::State& state) {
  GameCardBoard b(state);
  if (!b.slot) return;
  for (auto _ : state) {
    ek::GameObject& card = b.scene.instantiate(*b.tmpl, *b.slot);
    card.destroy();
    b.scene.flush();
  }
}
BENCHMARK(BM_InstantiateAndDestroyGameCard)->Unit(benchmark::kMicrosecond);

// A card dealt as the match deals it: copied off the board (under the inactive templates), moved
// under an active holder where its handlers' creation steps run, moved on into a hand slot, and
// at last destroyed with the frame's end.
void BM_DealGameCardThroughAHolderIntoAHandSlot(benchmark::State& state) {
  GameCardBoard b(state);
  if (!b.slot) return;
  ek::GameObject& holder = b.scene.create("Holder");
  for (auto _ : state) {
    ek::GameObject& card = b.scene.instantiate(*b.tmpl, b.scene.prefabs());
    card.setParent(holder);
    card.setParent(*b.slot);
    card.destroy();
    b.scene.flush();
  }
}
BENCHMARK(BM_DealGameCardThroughAHolderIntoAHandSlot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
