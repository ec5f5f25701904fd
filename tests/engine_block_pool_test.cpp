// Freed scene objects' blocks are kept per thread and handed out again.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/blockPool.hpp"
#include "engine/scene.hpp"
#include "tests/engine_fixture.hpp"

using namespace ek;

namespace {
struct Sample {
  char bytes[136];
};
}  // namespace

TEST(EngineBlockPool, AFreedBlockIsTheNextOneHandedOutOnItsThread) {
  PooledAllocator<Sample> alloc;
  Sample* a = alloc.allocate(1);
  Sample* b = alloc.allocate(1);
  EXPECT_NE(a, b);
  alloc.deallocate(a, 1);
  Sample* again = alloc.allocate(1);
  if (EK_BLOCK_POOL_KEEPS) {
    EXPECT_EQ(again, a);
  }
  a = again;
  // Runs of several go to the general allocator and back.
  Sample* run = alloc.allocate(3);
  EXPECT_NE(run, b);
  alloc.deallocate(run, 3);
  alloc.deallocate(a, 1);
  alloc.deallocate(b, 1);
}

TEST(EngineBlockPool, ACardMadeOnOneThreadCanBeFreedOnAnotherAndAfterItsThreadEnded) {
  std::shared_ptr<GameObject> card;
  Ref<GameObject> face;
  std::thread maker([&] {
    card = std::make_shared<GameObject>("Card");
    face = card->addChild("Face").ref();
    card->addChild("Back").addChild("Label").label.emplace().text = "a text too long to sit inline";
  });
  maker.join();
  ASSERT_TRUE(face);
  std::thread freer([&] { card.reset(); });
  freer.join();
  EXPECT_FALSE(face);
  // The block of the face stays with the reference until the reference goes.
  face.reset();
}

TEST(EngineBlockPool, ScenesBuiltAndTornDownOnWorkerThreadsKeepTheirObjectsApart) {
  auto play = [] {
    for (int round = 0; round < 20; ++round) {
      auto client = enginetest::bareClient();
      Scene& s = client->scene();
      GameObject& tmpl = s.create("Card", &s.prefabs());
      for (int k = 0; k < 40; ++k) tmpl.addChild("Part" + std::to_string(k));
      GameObject& slot = s.create("Slot");
      for (int k = 0; k < 5; ++k) {
        GameObject& c = s.instantiate(tmpl, slot);
        c.child(39).name = "Mine";
        EXPECT_EQ(c.childCount(), 40u);
        if (k % 2 == 0) c.destroy();
      }
      s.flush();
      EXPECT_EQ(slot.childCount(), 2u);
      for (auto& c : slot.children()) EXPECT_EQ(c->child(39).name, "Mine");
      EXPECT_EQ(tmpl.child(39).name, "Part39");
    }
  };
  std::thread a(play), b(play);
  a.join();
  b.join();
}
