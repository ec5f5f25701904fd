#pragma once
// The simulator's progress line: a bar, the matches done, the rate and the time left.
#include <string>

namespace emberkin {

/// One line such as "[########------------]  812/2000  41%  253 matches/s  5 s left",
/// without a line end; `total` 0 reads as done.
std::string progressBar(int done, int total, double seconds, int width = 30);

}  // namespace emberkin
