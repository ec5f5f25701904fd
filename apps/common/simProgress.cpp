/*
 * Turns match counts and elapsed seconds into one line of text, leaving out the rate and the time
 * left when no match is done, no time has passed or nothing remains.
 */
#include "apps/common/simProgress.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace emberkin {

std::string progressBar(int done, int total, double seconds, int width) {
  const double part = total > 0 ? std::clamp(static_cast<double>(done) / total, 0.0, 1.0) : 1.0;
  // At 812 of 2000 and width 30, 0.406 * 30 = 12.18 gives 12 filled and 18 empty cells.
  const int filled = static_cast<int>(std::lround(part * width));
  std::string line = "[" + std::string(static_cast<size_t>(filled), '#') +
                     std::string(static_cast<size_t>(width - filled), '-') + "]";
  const double rate = seconds > 0 ? done / seconds : 0;
  char tail[128];
  if (rate > 0 && done < total)
    std::snprintf(tail, sizeof tail, " %d/%d %3.0f%%  %.0f matches/s  %.0f s left", done, total,
                  part * 100, rate, std::ceil((total - done) / rate));
  else
    std::snprintf(tail, sizeof tail, " %d/%d %3.0f%%", done, total, part * 100);
  return line + tail;
}

}  // namespace emberkin
