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

TEST(EngineBlockPool, AnObjectsListKeepsItsOrderAndItemsAsItGrowsAcrossBlockSizesAndShrinks) {
  // A list passes through every pooled size (1, 2, 4, 8, 16) and on to the general allocator;
  // each move to a bigger block must carry every item over, and a freed block of one size must
  // never come back as a list of another.
  PooledList<std::shared_ptr<int>> list;
  std::vector<int*> seen;
  for (int k = 0; k < 40; ++k) {
    list.push_back(std::make_shared<int>(k));
    seen.push_back(list.back().get());
    for (int i = 0; i <= k; ++i) ASSERT_EQ(*list[static_cast<size_t>(i)], i) << "after " << k;
  }
  // Lists of every size made and freed in turn do not overlap while they live.
  std::vector<PooledList<int>> many;
  for (size_t n : {1u, 2u, 3u, 4u, 5u, 8u, 9u, 16u, 17u, 3u, 1u}) {
    many.emplace_back();
    many.back().reserve(n);
    for (size_t i = 0; i < n; ++i) many.back().push_back(static_cast<int>(n * 100 + i));
  }
  for (auto& l : many)
    for (size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l[i], static_cast<int>(l.size() * 100 + i));
  // Removing from the front keeps the rest in order.
  list.erase(list.begin(), list.begin() + 30);
  ASSERT_EQ(list.size(), 10u);
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].get(), seen[30 + i]);
  list.shrink_to_fit();
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(*list[i], static_cast<int>(30 + i));
}
