#pragma once
// When a human match's board is at rest: every consequence of the moves so far has been
// written. A move starts timed sequences that change the board after their waits (a death
// removes its card 1 s later, a deploy card leaves after 2 s, a god's death is asked 2 s after
// its hit, a new round deals its cards one by one) and a hand closes its gaps one slot a frame.
// A move made on a board at rest and replayed on a board at rest meets the same board on both
// clients, however long the network took to carry it.
namespace ek {
class Scene;
}

namespace emberkin {

/// True when no card, god or spawner of this client waits in a timed sequence (the purely
/// visual effect and badge sequences aside), no hand has a gap to close and no card of a holder
/// is on its way out. Missing holders count as at rest.
bool boardAtRest(ek::Scene& scene);

}  // namespace emberkin
