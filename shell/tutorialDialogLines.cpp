/*
 * Compares which lines are active with the set last seen and, only when that changed, refits the
 * panel and restacks the shown lines around its centre.
 */
#include "shell/tutorialDialogLines.hpp"

namespace emberkin {

void tutorialDialogLines::update() {
  std::vector<bool> now(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) now[i] = lines[i] && lines[i]->activeSelf();
  if (now == shown_) return;
  shown_ = now;
  float total = 0;
  for (size_t i = 0; i < lines.size() && i < heights.size(); ++i)
    if (now[i]) total += heights[i];
  ek::GameObject& panel = gameObject();
  if (panel.sprite && total > 0) panel.sprite->size.y = total + 2 * margin;
  // Shown heights 20 and 30 start at -25, giving centres -15 and 10.
  float top = -total / 2;
  for (size_t i = 0; i < lines.size() && i < heights.size(); ++i) {
    if (!now[i]) continue;
    lines[i]->position.y = top + heights[i] / 2;
    top += heights[i];
  }
}

}  // namespace emberkin
