#pragma once
// A finger on the board for the players that play by themselves (the autopilot, the random
// player): drags and taps through the input the window's pointer feeds, and the wait for the
// cards to come to rest so that a press lands on the card it means.
#include <string>
#include <string_view>

#include "engine/math.hpp"
#include "engine/sequence.hpp"

namespace ek {
class ClientContext;
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

/// Presses at `from`, moves to `to` in eight frames and releases there (with the client's
/// shortDrags setting: releases there in the frame after the press), then pauses `pause`
/// seconds from the frame after the release, as a player that lets the move's own sequences
/// play out.
ek::Task fingerDragThenPause(ek::Scene& scene, ek::Vec2 from, ek::Vec2 to, double pause);
/// The same for a caller that has just found, by hitTest(from), that the press lands on
/// `pressed`, and has run nothing since that could change the scene (see PointerInput::downOn).
ek::Task fingerDragThenPause(ek::Scene& scene, ek::GameObject& pressed, ek::Vec2 from, ek::Vec2 to,
                             double pause);
/// Presses at `at` and releases there in the next frame; the tap is over with the release (the
/// players end their turn with it and wait for nothing after it, so no frame of their own
/// follows).
ek::Task fingerTap(ek::Scene& scene, ek::Vec2 at);
/// No card in `side`'s hand or on either battlefield is moving, none arrives over another, and
/// no hand is closing a gap.
bool boardAtRest(ek::Scene& scene, ek::ClientContext& ctx, std::string_view side);
/// Waits, a frame at a time, until boardAtRest holds, for three seconds at most (a confused
/// board must not stop a player). Returns at once when the board is at rest already.
ek::Task untilBoardAtRest(ek::Scene& scene, ek::ClientContext& ctx, std::string side);

}  // namespace emberkin
