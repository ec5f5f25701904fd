#pragma once
// A deck for the simulator from a file: twelve card lines, as a stored deck holds them, read
// by the game's own deck check. The file may end in one line break, as text files do.
#include <string>

#include "cards/cardResult.hpp"

namespace emberkin {

/// The deck string in the file at `path`. Fails with a sentence naming the file (and the line
/// and field where the deck check found the fault) when the file cannot be read, is larger
/// than a deck can be, or is not twelve well-formed card lines.
CardResult<std::string> readDeckFile(const std::string& path);

}  // namespace emberkin
