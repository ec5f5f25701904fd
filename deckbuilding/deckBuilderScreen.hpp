#pragma once
// Opening and closing the deck builder's screen, and the bot match its play panel starts. The
// main menu will call these; until it exists the command line and the automation interface do.
namespace ek {
class Scene;
}

namespace emberkin {

/// Shows the builder with the stored deck and the collection built afresh. Refused (false, with
/// the reason logged) while a match is on the board or when the scene has no builder.
bool openDeckBuilder(ek::Scene& scene);
/// Hides the builder; nothing is stored.
void closeDeckBuilder(ek::Scene& scene);
/// Starts a bot match with the stored deck and hands the screen over to the board; false, with
/// the reason logged, when the match cannot start.
bool playBotMatch(ek::Scene& scene);

}  // namespace emberkin
