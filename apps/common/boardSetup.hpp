#pragma once
// Building any board of a running bot match from a JSON description, so that tests, bots and
// researchers reach a situation without playing up to it. The description is read and checked
// whole before the board is touched; the ordinary rules then run on from the board it builds.
//
// The description (every member optional):
//   {"round": 3, "turn": "A", "timer": 30,
//    "sides": {"A": {"god": 30, "mana": 3, "hand": [LINE, ...], "battlefield": [SLOT, ...],
//                    "deck": [LINE x 12]},
//              "B": {...}}}
// LINE is a card line in the catalogue's form; SLOT is null (an empty slot), a LINE, or
// {"card": LINE, "mayAct": true, "asleep": false}. A side's hand fills its slots from the right,
// as dealt cards settle; its battlefield fills slots 0 to 7 in order. Taunt counts follow from the
// taunt units on the battlefields and block-draw counts from the "BlockDraw" deploy cards there
// (which leave the board 2 s later, as a deploy card does). Mana defaults to what the round's
// refills give, god health to 30, the round to the current one and the timer to a full turn.
#include <nlohmann/json_fwd.hpp>

namespace ek {
class Client;
class Scene;
}  // namespace ek

namespace emberkin {

class Automation;

/// Replaces the board of the running bot match by `description`. Throws std::runtime_error with
/// a reason naming the member at fault, and changes nothing, for a description that is not as
/// above, a card line the catalogue's reader refuses, or when no bot match is running.
void setupBoard(ek::Scene& scene, const nlohmann::json& description);

/// Adds {"cmd":"setup", "board": DESCRIPTION}; the reply carries the new "state".
void addSetupCommand(Automation& automation, ek::Client& client);

}  // namespace emberkin
