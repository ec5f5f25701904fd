/*
 * Runs the loading screen's endless animations as sequences started when their objects are
 * enabled. The dots and the tips use an outer loop that keeps the rhythm and starts each round as
 * a sequence of its own; the label does both in one loop.
 */
#include "shell/loadingAnimators.hpp"

#include "engine/context.hpp"
#include "engine/random.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "shell/menuSteps.hpp"

namespace emberkin {

namespace ms = menusteps;

namespace {
void fade(ek::Behaviour& by, const ek::Ref<ek::GameObject>& o, float alpha) {
  if (auto* p = o.get()) by.scene().tweens().fadeTo(*p, alpha, 1.f);
}
}  // namespace

ek::Task loadingTextAnim::run() {
  for (;;) {
    // Each round starts 4 s after the one before, whatever it showed.
    const double next = time() + 4.0;
    startSequence(once(), "loading dots");
    co_await ek::wait(next - time());
  }
}

// The fades start at 0, 1 and 2 s and the common fade-out at 3 s, so it ends at 4 s, just as the
// next round begins.
ek::Task loadingTextAnim::once() {
  fade(*this, label1, 1.f);
  co_await ek::wait(1.0);
  fade(*this, label2, 1.f);
  co_await ek::wait(1.0);
  fade(*this, label3, 1.f);
  co_await ek::wait(1.0);
  for (auto* l : {&label1, &label2, &label3}) fade(*this, *l, 0.f);
}

void tipRandomizer::remap(const ek::CloneMap& m) {
  for (auto* r : {&tip1, &tip2, &tip3, &tip4, &tip5, &tip6, &tip7, &tip8}) m(*r);
  m(tips);
}

void tipRandomizer::onEnable() {
  tips = {tip1, tip2, tip3, tip4, tip5, tip6, tip7, tip8};
  startSequence(run(), "tips");
}

ek::Task tipRandomizer::run() {
  for (;;) {
    const double next = time() + 5.0;
    const int i = draws.range(0, 8);
    startSequence(changeTo(i), "change tip");
    co_await ek::wait(next - time());
  }
}

ek::Task tipRandomizer::changeTo(int i) {
  if (i < 0 || i >= static_cast<int>(tips.size()) || ms::shown(tips[static_cast<size_t>(i)]))
    co_return;
  // Nearest lower tips come first, then the higher ones: for i = 3 the order is 2, 1, 0, 4, 5, 6,
  // 7. Each shown tip takes 1 s to fade before it is hidden.
  std::vector<int> order;
  for (int j = i - 1; j >= 0; --j) order.push_back(j);
  for (int j = i + 1; j < static_cast<int>(tips.size()); ++j) order.push_back(j);
  for (int j : order) {
    const auto& tip = tips[static_cast<size_t>(j)];
    if (!ms::shown(tip)) continue;
    fade(*this, tip, 0.f);
    co_await ek::wait(1.0);
    ms::hide(tip);
  }
  const auto& chosen = tips[static_cast<size_t>(i)];
  if (auto* p = chosen.get()) {
    // Made transparent before it is activated, so the tip does not flash up ahead of its fade.
    ek::setAlpha(*p, 0.f, true);
    p->setActive(true);
  }
  co_await ek::wait(1.0);
  fade(*this, chosen, 1.f);
}

ek::Task AnimateLabel::run() {
  for (;;) {
    scene().tweens().fadeTo(gameObject(), 0.f, 1.f);
    co_await ek::wait(1.0);
    scene().tweens().fadeTo(gameObject(), 1.f, 1.f);
    co_await ek::wait(1.0);
  }
}

}  // namespace emberkin
