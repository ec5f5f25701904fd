/*
 * Stretches one sprite between a fixed point and a moving one. The fixed end and the gap are read
 * once in awake, so a later move of the god is not followed; update refreshes the second point and
 * setPoints then works out place, rotation and length anew.
 */
#include "presentation/LineDrawManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/ruleTerms.hpp"

namespace emberkin {

namespace {
constexpr float kRadToDeg = 180.f / 3.14159265358979f;

// Half the shown size of the god picture standing on the god position, or 0.
float godRadius(const ek::GameObject& godPosition) {
  for (auto& c : godPosition.children())
    if (c->sprite && c->tag.rfind("God_", 0) == 0) {
      const ek::Vec2 ws = c->worldScale();
      // The shorter side decides, and abs allows for mirrored scales: 120 by 100 at scale -1 gives
      // 50.
      return std::min(std::abs(c->sprite->size.x * ws.x), std::abs(c->sprite->size.y * ws.y)) / 2;
    }
  return 0;
}

// Adds the rotations up to the root; setPoints subtracts the parent's sum to turn a board angle
// into a local one.
float worldRotation(const ek::GameObject& o) {
  float r = 0;
  for (const ek::GameObject* p = &o; p; p = p->parent()) r += p->rotation;
  return r;
}
}  // namespace

void LineDrawManager::remap(const ek::CloneMap& m) {
  m(startPoint);
  m(drawLine);
  m(line);
}

void LineDrawManager::awake() {
  const NetworkManager1* nm = terms::matchManager(scene());
  const ek::GameObject* god = nm ? nm->ownGodPosition.get() : nullptr;
  if (god) {
    endPoint = god->worldPosition();
    startGap = godRadius(*god);
  } else {
    endPoint = gameObject().worldPosition();
    log().warning("LineDrawManager on '" + gameObject().name +
                  "': no god position on the match manager; the line starts here");
  }
  pointHolders[0] = endPoint;
  pointHolders[1] = startPoint ? startPoint->worldPosition() : endPoint;
  if (ek::GameObject* tmpl = drawLine.get()) {
    line = scene().instantiate(*tmpl, gameObject()).ref();
    setPoints(pointHolders[0], pointHolders[1]);
  } else {
    log().warning("LineDrawManager on '" + gameObject().name +
                  "': no line template; no line is drawn");
  }
}

void LineDrawManager::update() {
  if (ek::GameObject* moving = startPoint.get()) pointHolders[1] = moving->worldPosition();
  setPoints(pointHolders[0], pointHolders[1]);
}

void LineDrawManager::setPoints(ek::Vec2 first, ek::Vec2 second) {
  ek::GameObject* l = line.get();
  if (!l) return;
  const ek::Vec2 d = second - first;
  const float full = std::hypot(d.x, d.y);
  const float length = std::max(0.f, full - startGap);
  // With points 100 apart and a gap of 30, length is 70, the start moves to 30 and the middle lies
  // at 65. Equal points skip this, as the division would be by zero.
  if (full > 0) first = second - d * (length / full);
  l->setWorldPosition((first + second) * 0.5f);
  const ek::GameObject* parent = l->parent();
  l->rotation =
      (full > 0 ? std::atan2(d.y, d.x) * kRadToDeg : 0.f) - (parent ? worldRotation(*parent) : 0.f);
  if (l->sprite) {
    // The sprite's size is in the line's own units; undo the scale it inherits.
    const ek::Vec2 ws = parent ? parent->worldScale() : ek::Vec2{1, 1};
    // A length of 70 under a parent scale of 0.5 needs a size of 140; a scale near zero is not
    // divided by.
    l->sprite->size.x = std::abs(ws.x) > 1e-4f ? length / std::abs(ws.x) : length;
  }
}

}  // namespace emberkin
