// The attack line of the game scene: the attack indicator carries a line drawer whose line runs
// from the rim of the local god's picture to wherever the indicator is, turned toward it and as
// long as the gap between them, under any scale of the card it hangs from.
#include <gtest/gtest.h>

#include <cmath>

#include "presentation/LineDrawManager.hpp"
#include "presentation/attackIndicator.hpp"
#include "tests/match_fixture.hpp"

namespace {

using namespace emberkin;

struct Line {
  matchtest::Match m;
  ek::GameObject* holder = nullptr;
  ek::GameObject* indicator = nullptr;
  LineDrawManager* drawer = nullptr;
  ek::Vec2 god;

  explicit Line(ek::Vec2 scale = {1, 1}) {
    m.start();
    m.advance(8);  // the gods stand on their places
    god = m.obj("OwnGodPosition").worldPosition();
    holder = &m.scene().create("Unit");
    holder->position = {640, 480};
    holder->scale = scale;
    indicator = &m.scene().instantiate(attackIndicatorTemplate(m.scene()), *holder);
    drawer = indicator->get<LineDrawManager>();
  }
  void moveIndicatorTo(ek::Vec2 world) {
    indicator->setWorldPosition(world);
    m.advance(1.0 / 60);
  }
};

void expectLineBetween(Line& l, ek::Vec2 to) {
  const ek::Vec2 d = to - l.god;
  const float full = std::hypot(d.x, d.y);
  const ek::Vec2 from = l.god + d * (l.drawer->startGap / full);
  ek::GameObject& line = *l.drawer->line;
  const ek::Vec2 mid = line.worldPosition();
  EXPECT_NEAR(mid.x, (from.x + to.x) / 2, 0.5f);
  EXPECT_NEAR(mid.y, (from.y + to.y) / 2, 0.5f);
  const float shownLength = line.sprite->size.x * std::abs(line.worldScale().x);
  EXPECT_NEAR(shownLength, full - l.drawer->startGap, 0.5f);
  const float angle = std::atan2(d.y, d.x) * 180.f / 3.14159265f;
  float worldRot = 0;
  for (const ek::GameObject* p = &line; p; p = p->parent()) worldRot += p->rotation;
  EXPECT_NEAR(worldRot, angle, 0.1f);
}

TEST(AttackLine, RunsFromTheOwnGodsRimToTheIndicatorAndFollowsIt) {
  Line l;
  ASSERT_NE(l.drawer, nullptr) << "the attack indicator carries no line drawer";
  ASSERT_TRUE(l.drawer->line) << "no line was made";
  EXPECT_EQ(l.drawer->endPoint, l.god);
  EXPECT_GT(l.drawer->startGap, 30.f) << "the line leaves the god at its picture's rim";
  for (ek::Vec2 to : {ek::Vec2{840, 232}, ek::Vec2{1180, 250}, ek::Vec2{300, 600}}) {
    l.moveIndicatorTo(to);
    expectLineBetween(l, to);
  }
}

TEST(AttackLine, KeepsItsLengthUnderTheScaleOfTheCardItHangsFrom) {
  Line l({1.5f, 1.5f});
  l.moveIndicatorTo({900, 200});
  expectLineBetween(l, {900, 200});
}

TEST(AttackLine, AnIndicatorOverTheGodItselfDrawsNoLine) {
  Line l;
  l.moveIndicatorTo(l.god + ek::Vec2{5, 5});
  EXPECT_FLOAT_EQ(l.drawer->line->sprite->size.x, 0.f);
}

}  // namespace
