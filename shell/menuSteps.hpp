#pragma once
// The small steps every menu operation is made of: showing and hiding a panel, moving it to one
// of its "In"/"Out" anchors over 1 s, fading it, and playing a menu sound. A reference that is
// empty or gone is passed over (the menu keeps working with what the scene has), and the sound
// steps are silent in a scene without a sound manager.
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin::menusteps {

inline constexpr float kMoveSeconds = 1.f;

void show(const ek::Ref<ek::GameObject>& o);
void hide(const ek::Ref<ek::GameObject>& o);
bool shown(const ek::Ref<ek::GameObject>& o);
/// Moves `panel` to the anchor's place in 1 s.
void moveTo(ek::Behaviour& by, const ek::Ref<ek::GameObject>& panel,
            const ek::Ref<ek::GameObject>& anchor);
/// Fades the panel (and its subtree) to `alpha` in 1 s.
void fadeTo(ek::Behaviour& by, const ek::Ref<ek::GameObject>& panel, float alpha);
/// Enables or disables the touch area of `o`.
void touchable(const ek::Ref<ek::GameObject>& o, bool on);
/// "play_ButtonTapSound", "play_DialogAnimSound", "play_MatchFound", ... by operation name.
void sound(ek::Behaviour& by, const char* op);

}  // namespace emberkin::menusteps
