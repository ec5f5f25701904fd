// The result screen's experience display on the turn clock: the level label and the bar that
// fills towards the new progress, running round once when the level rises.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/countDown.hpp"
#include "match/matchEnd.hpp"
#include "match/matchEndNames.hpp"
#include "profile/decimalText.hpp"
#include "profile/levelRule.hpp"
#include "profile/prefsKeys.hpp"

namespace emberkin {

float countDown::showFill(int32_t n) { return levelProgress(n).fill; }
int32_t countDown::showLevel(int32_t n) { return levelProgress(n).level; }

void countDown::setBarFill(float fill) {
  ek::GameObject& bar = refToExpSprite.deref();
  if (!bar.sprite) throw ek::MissingObject("the experience bar '" + bar.name + "' has no picture");
  // The bar can show 0..1 only; a negative target (new progress under the shortfall) is empty.
  bar.sprite->fill = std::clamp(fill, 0.f, 1.f);
}

ek::Task countDown::filler(float initialFill, float finalFill) {
  setBarFill(initialFill);
  // The steps follow the clock, not the frames: a frame of 1/60 s covers more than one step.
  const double t0 = time();
  float fill = initialFill;
  while (fill < finalFill) {
    co_await ek::wait(endnames::fillStepSeconds);
    const double steps = std::floor((time() - t0) / endnames::fillStepSeconds + 1e-6);
    fill = std::min(finalFill, initialFill + endnames::fillStep * static_cast<float>(steps));
    setBarFill(fill);
  }
}

ek::Task countDown::expChange(int32_t n) {
  const std::string stored = prefkeys::get(ctx().prefs(), prefkeys::PlayerExp);
  auto points = stored.empty() ? std::optional<int32_t>(0) : parseDecimalInt(stored);
  if (!points) {
    log().warning("expChange: PlayerExp '" + stored +
                  "' is not a whole number; the bar starts from 0");
    points = 0;
  }
  const matchend::ExpBarPlan plan = matchend::expBarPlan(*points, n);
  ek::GameObject& levelLabel = labelObjectOf(refToPlayerExp.deref());
  levelLabel.label->text = std::to_string(plan.fromLevel);
  setBarFill(plan.fromFill);
  if (!plan.levelUp) {
    co_await filler(plan.fromFill, plan.toFill);
    co_return;
  }
  // The run to the end takes at most the second before the new level shows (all of it from an
  // empty bar); the full bar is always seen for a frame before it starts again.
  const double t0 = time();
  co_await filler(plan.fromFill, 1.f);
  co_await ek::wait(std::max(0.0, 1.0 - (time() - t0)));
  labelObjectOf(refToPlayerExp.deref()).label->text = std::to_string(plan.toLevel);
  if (plan.toFill != 1.f) co_await filler(0.f, plan.toFill);
}

}  // namespace emberkin
