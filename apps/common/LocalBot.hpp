#pragma once
// The bot on side A: the simulator's "bot" policy for the local side. The bot's own plans play
// the turn (bot/AIManager, told to play side A); this only starts each of side A's turns, as the
// turn clock starts side B's.
#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

namespace emberkin {

class AIManager;

class LocalBot : public ek::BehaviourT<LocalBot> {
 public:
  static constexpr const char* kTypeName = "LocalBot";
  /// Puts a bot for side A on side A's god and this starter beside it. False, with the reason
  /// logged, when the match has no manager or no god A.
  static bool attach(ek::Scene& scene);

  void start() override;
  void update() override;

  ek::Ref<ek::GameObject> botGod;  // side A's god, which carries the bot

 private:
  bool turnBegins();
  int turnRound_ = -1;
};

}  // namespace emberkin
