#pragma once
// The scene parts of the board's presentation and the sound: the zoom panel, the attack line
// the attack indicator drags out, the decorations behind the hands, the watchdog on hit
// badges, the sound manager with the two music sources, and the settings panel's two toggles.
namespace ek {
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

struct BoardParts;

/// Builds the zoom panel on the board (hidden until a hand card is pressed); returns it.
ek::GameObject& buildZoomPanel(ek::GameObject& board);

/// Gives the attack indicator template its line drawer, with the line template it draws.
void attachAttackLine(ek::Scene& scene);

/// Hides the board decorations that lie behind the hands while the hands are shown.
void hideDecorationBehindHands(ek::Scene& scene, const BoardParts& board);

/// Puts the hit-badge watchdog on the gods' hit badges and the card template's event badges.
void watchHitBadges(ek::Scene& scene, const BoardParts& board, ek::GameObject& cardTemplate);

/// Builds the menu and board music holders, the "SoundManager" object and the settings panel
/// (under `menu`, off-screen) with its music and effects toggles. The toggles are shown at
/// once, so their creation steps set the effects switch and the music at every scene load.
void buildSoundAndSettings(ek::Scene& scene, ek::GameObject& root, ek::GameObject& menu);

}  // namespace emberkin
