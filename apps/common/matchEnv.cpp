/*
 * Runs a match headless as a turn-based environment in which a caller picks numbered actions for
 * side A while the bot plays the other side. Resetting builds a seeded test client and runs game
 * time to the first choice. Each step turns the chosen number back into a finger drag or tap, then
 * runs time on to the next choice or the end. The move list and its action numbers are parallel
 * vectors, refilled together at each choice and holding pointers into the current scene, so they
 * are cleared before time moves on. Observations are read from the same scene, as JSON or as a
 * flat vector.
 */
#include "apps/common/matchEnv.hpp"

#include <algorithm>
#include <stdexcept>

#include "apps/common/automation.hpp"
#include "apps/common/finger.hpp"
#include "apps/common/game.hpp"
#include "apps/common/replay.hpp"
#include "apps/common/snapshot.hpp"
#include "apps/common/stateCommand.hpp"
#include "engine/client.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/cardSpawnManager1.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchObserver.hpp"
#include "match/matchStatics.hpp"
#include "match/ruleTerms.hpp"

namespace emberkin {

using Json = nlohmann::json;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// As the random player: the pause after a drag lets the move's own sequences (an attack's run
// and return, a death) play out before the next choice.
constexpr double kPauseAfterDrag = 1.6;
// The side whose resting board runToChoice waits for; choices are offered for this side alone.
constexpr std::string_view kSide = names::sideA;

// The holder and the slot index an automation path names ("BattlefieldA/3/0" -> BattlefieldA, 3).
bool holderAndSlot(const std::string& path, std::string& holder, int& slot) {
  // A path without a slash names a whole object, such as a god, and succeeds with slot -1; callers
  // tell the two cases apart by the sign.
  const size_t slash = path.find('/');
  if (slash == std::string::npos) {
    holder = path;
    slot = -1;
    return true;
  }
  holder = path.substr(0, slash);
  const size_t end = path.find('/', slash + 1);
  // Anything after the second slash is dropped, so an occupied slot ("BattlefieldA/3/0") and an
  // empty one ("BattlefieldA/3") give the same index. The limit of two digits keeps stoi from
  // overflowing.
  const std::string index = path.substr(slash + 1, end == std::string::npos ? end : end - slash - 1);
  if (index.empty() || index.size() > 2 || index.find_first_not_of("0123456789") != std::string::npos)
    return false;
  slot = std::stoi(index);
  return true;
}

// Null, missing and boolean values all become 0, so the vector keeps its length whatever the state
// holds.
float number(const Json& v) { return v.is_number() ? v.get<float>() : 0.f; }

// Appends 6 side values, then 7 per hand slot and 5 per battlefield slot. Absent cards are written
// as zeros rather than skipped, so a given offset means the same thing in every state.
void sideVector(const Json& s, std::vector<float>& out) {
  for (const char* key : {"god", "mana", "taunts", "blockDraw", "handCount", "deckCount"})
    out.push_back(s.is_object() ? number(s.value(key, Json())) : 0.f);
  const Json hand = s.is_object() ? s.value("hand", Json::array()) : Json::array();
  for (int i = 0; i < MatchEnv::kHandSlots; ++i) {
    const Json c = i < static_cast<int>(hand.size()) ? hand[static_cast<size_t>(i)] : Json();
    // A face-down card shows only that it is present; its numbers and its spell flag stay 0.
    const bool present = c.is_object(), up = present && !c.value("faceDown", false);
    out.push_back(present ? 1.f : 0.f);
    out.push_back(up ? 1.f : 0.f);
    for (const char* key : {"mana", "health", "damage", "shield"})
      out.push_back(up ? number(c.value(key, Json())) : 0.f);
    out.push_back(up && c.value("type", "") == "Spell" ? 1.f : 0.f);
  }
  const Json field = s.is_object() ? s.value("battlefield", Json::array()) : Json::array();
  for (int i = 0; i < MatchEnv::kFieldSlots; ++i) {
    const Json c = i < static_cast<int>(field.size()) ? field[static_cast<size_t>(i)] : Json();
    const bool present = c.is_object();
    out.push_back(present ? 1.f : 0.f);
    for (const char* key : {"health", "damage", "shield"})
      out.push_back(present ? number(c.value(key, Json())) : 0.f);
    // Comparing as JSON lets a missing or null "mayAct" count as false.
    out.push_back(present && c.value("mayAct", Json()) == true ? 1.f : 0.f);
  }
}

}  // namespace

// Without a match manager the answer is true, which holds back choices until one exists.
bool matchSettingUp(ek::Scene& scene) {
  NetworkManager1* nm = terms::matchManager(scene);
  if (!nm) return true;
  for (const auto* spawner : {&nm->p1, &nm->p1_Remote, &nm->p2, &nm->p2_Remote})
    if (ek::GameObject* o = spawner->get())
      if (auto* s = o->get<cardSpawnManager1>(); s && s->settingUp()) return true;
  return false;
}

// Codes a drag as source * kTargets + target. Sources are hand slots, then own battlefield slots;
// targets are own battlefield, enemy battlefield, own god, enemy god, own hand, enemy hand. With H
// hand and F battlefield slots, a drag from own battlefield slot 3 to enemy slot 1 is (H + 3) *
// kTargets + F + 1. A move that does not fit this scheme gives -1.
int actionOf(ek::Scene& scene, const LegalMove& m) {
  if (m.kind == LegalMove::Kind::Tap) return m.effect == "endTurn" ? MatchEnv::kEndTurn : -1;
  // The local player's holders: side A's client holds its own side in the "A" holders, side B's
  // client in the "B" ones; the opponent is in the "Remote" holders of the same letter.
  const bool master = terms::isMasterClient(scene.ctx());
  const std::string_view ownHand = master ? names::handA : names::handB;
  const std::string_view ownField = master ? names::battlefieldA : names::battlefieldB;
  const std::string_view enemyField = master ? names::battlefieldRemoteA : names::battlefieldRemoteB;
  const std::string_view enemyHand = master ? names::handRemoteA : names::handRemoteB;
  const std::string_view local = master ? names::sideA : names::sideB;
  std::string holder;
  int slot = -1;
  if (!holderAndSlot(m.from, holder, slot) || slot < 0) return -1;
  int source = -1;
  if (holder == ownHand && slot < MatchEnv::kHandSlots) source = slot;
  if (holder == ownField && slot < MatchEnv::kFieldSlots) source = MatchEnv::kHandSlots + slot;
  // The holder and slot are reused for the target from here on, so the source must already be
  // worked out.
  if (source < 0 || !holderAndSlot(m.to, holder, slot)) return -1;
  int target = -1;
  constexpr int F = MatchEnv::kFieldSlots, H = MatchEnv::kHandSlots;
  if (slot < 0) {
    // A god, named by its object.
    const ek::GameObject* own = terms::ownGod(scene, local);
    const ek::GameObject* enemy = terms::enemyGod(scene, local);
    if (own && holder == own->name) target = 2 * F;
    if (enemy && holder == enemy->name) target = 2 * F + 1;
  } else if (holder == ownField && slot < F) {
    target = slot;
  } else if (holder == enemyField && slot < F) {
    target = F + slot;
  } else if (holder == ownHand && slot < H) {
    target = 2 * F + 2 + slot;
  } else if (holder == enemyHand && slot < H) {
    target = 2 * F + 2 + H + slot;
  }
  return target < 0 ? -1 : source * MatchEnv::kTargets + target;
}

MatchEnv::MatchEnv() = default;
MatchEnv::MatchEnv(MatchEnv&&) noexcept = default;
// Written out because a defaulted assignment would follow the order in which the members are
// declared.
MatchEnv& MatchEnv::operator=(MatchEnv&& o) noexcept {
  // The recorder watches its client: it goes first, and the client it watched after it.
  moves_.clear();
  recorder_ = std::move(o.recorder_);
  client_ = std::move(o.client_);
  moves_ = std::move(o.moves_);
  actions_ = std::move(o.actions_);
  done_ = o.done_;
  winner_ = std::move(o.winner_);
  steps_ = o.steps_;
  return *this;
}
MatchEnv::~MatchEnv() {
  moves_.clear();
  recorder_.reset();  // it watches the client
  client_.reset();
}

// The old recorder goes before the client it watches is replaced. Settings and the bot's deck are
// put in place before the load, while side A's deck is stored after it and reported to the
// recorder. An empty deckA leaves the stored preference as it is.
void MatchEnv::reset(uint64_t seed, const std::string& deckA, const std::string& deckB) {
  moves_.clear();
  actions_.clear();
  recorder_.reset();
  client_ = makeTestClient(seed);
  ek::ClientContext& ctx = client_->ctx();
  ctx.log.capacity = 4000;
  ctx.settings.looks = false;
  ctx.settings.shortDrags = true;
  ctx.settings.matchOnly = true;
  ctx.statics<MatchTooling>().botDeck = deckB;
  Options o;
  o.quickMatch = "bot";
  recorder_ = std::make_unique<ReplayRecorder>(*client_, o, seed);
  client_->load();
  if (!deckA.empty()) {
    ctx.prefs().setString(std::string(names::prefMyDeck), deckA);
    recorder_->afterLoad(std::string(names::prefMyDeck), deckA);
  }
  applyStartOptions(*client_, o);
  recorder_->start();
  done_ = false;
  winner_.clear();
  steps_ = 0;
  runToChoice();
}

// Keeps actions_[i] as the code of moves_[i]; moves without a code stay in as -1 so that the
// indexes match.
void MatchEnv::refreshMoves() {
  moves_ = legalMoves(client_->scene());
  actions_.clear();
  for (const auto& m : moves_) actions_.push_back(actionOf(client_->scene(), m));
}

// Returns with at least one coded action, or with done_ set and both lists empty.
void MatchEnv::runToChoice() {
  moves_.clear();
  actions_.clear();
  ek::Scene& scene = client_->scene();
  ek::ClientContext& ctx = client_->ctx();
  // As the simulator: the clock may stand at the last frame that ran, before the time asked for;
  // nothing was due since.
  double reached = ctx.clock.now();
  while (true) {
    countDown* clock = terms::turnClock(scene);
    if (clock && clock->gameEnded) {
      done_ = true;
      winner_ = clock->winnerSide;
      return;
    }
    if (reached >= kLimitSeconds) {
      // Out of time: winner_ stays empty, so reward gives 0 to both sides.
      done_ = true;
      return;
    }
    const bool running = clock && clock->gameObject().activeInHierarchy();
    const bool mine = running && clock->isMyRound() && !matchSettingUp(scene);
    if (mine && boardAtRest(scene, ctx, kSide)) {
      refreshMoves();
      // A list holding only uncoded moves offers nothing to choose, so time runs on.
      if (std::find_if(actions_.begin(), actions_.end(), [](int a) { return a >= 0; }) !=
          actions_.end())
        return;
    }
    // Short steps while side A waits for its board to rest, longer ones through the bot's turn.
    const double chunk = mine ? 0.1 : 0.5;
    client_->advanceFastTo(reached + chunk, kFrame, chunk);
    // Counted apart from the clock, which may lag behind the time asked for; the loop thus always
    // gets nearer to the limit.
    reached += chunk;
  }
}

// Several moves may share a code, so the result is sorted and made unique.
std::vector<int> MatchEnv::legalActions() const {
  std::vector<int> out;
  for (int a : actions_)
    if (a >= 0) out.push_back(a);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<bool> MatchEnv::actionMask() const {
  std::vector<bool> mask(kActions, false);
  for (int a : actions_)
    if (a >= 0) mask[static_cast<size_t>(a)] = true;
  return mask;
}

std::optional<LegalMove> MatchEnv::move(int action) const {
  // The sign test keeps a request for -1 from matching an uncoded move.
  for (size_t i = 0; i < moves_.size(); ++i)
    if (actions_[i] == action && action >= 0) return moves_[i];
  return std::nullopt;
}

void MatchEnv::step(int action) {
  size_t i = 0;
  while (i < moves_.size() && (actions_[i] != action || action < 0)) ++i;
  // Checked before anything changes, so a refused action leaves the match and the step count as
  // they were.
  if (done_ || i == moves_.size())
    throw std::invalid_argument("action " + std::to_string(action) + " is not legal now");
  // A copy, since runToChoice clears moves_.
  const LegalMove m = moves_[i];
  ek::Scene& scene = client_->scene();
  auto& in = scene.input();
  ++steps_;
  if (m.kind == LegalMove::Kind::Tap) {
    const ek::Vec2 at = m.surface->worldPosition();
    // Press and release fall in separate frames, so the game runs a frame with the finger down.
    in.down(at, 0);
    client_->frame(kFrame);
    in.up(at);
    client_->frame(kFrame);
  } else {
    // Released where the list aimed, as the drag command and the random player do.
    const ek::Vec2 from = m.source->worldPosition();
    // Both ends are worked out before the press, while the board is still as the list saw it.
    const ek::Vec2 to = Automation::resolve(scene, m.to).worldPosition();
    in.down(from, 0);
    client_->frame(kFrame);
    in.up(to);
    client_->frame(kFrame);
    const double until = client_->ctx().clock.now() + kPauseAfterDrag;
    client_->advanceFastTo(until, kFrame, kPauseAfterDrag);
  }
  runToChoice();
}

MatchEnv MatchEnv::clone() const {
  RestoredMatch copy = copyMatch(*recorder_, *client_);
  MatchEnv out;
  out.client_ = std::move(copy.client);
  out.recorder_ = std::move(copy.recorder);
  out.done_ = done_;
  out.winner_ = winner_;
  out.steps_ = steps_;
  // The copied client has its own scene, so the moves are listed anew; copying them would keep
  // pointers into this one's.
  if (!done_) out.refreshMoves();
  return out;
}

double MatchEnv::reward(const std::string& side) const {
  if (winner_.empty()) return 0;
  return winner_ == side ? 1.0 : -1.0;
}

Json MatchEnv::observation(const std::string& side) const {
  if (side != names::sideA && side != names::sideB)
    throw std::invalid_argument("a side is \"A\" or \"B\"");
  return matchState(client_->scene(), side);
}

// The asked side always comes first and the other second, so one layout serves both: 4 match
// values, then the two side blocks.
std::vector<float> MatchEnv::observationVector(const std::string& side) const {
  const Json s = observation(side);
  const std::string other = side == names::sideA ? "B" : "A";
  std::vector<float> out;
  out.reserve(kObservationLength);
  out.push_back(number(s.value("round", Json())));
  out.push_back(number(s.value("timer", Json())));
  out.push_back(s.value("turn", "") == side ? 1.f : 0.f);
  out.push_back(s.value("ended", false) ? 1.f : 0.f);
  const Json sides = s.value("sides", Json::object());
  sideVector(sides.value(side, Json()), out);
  sideVector(sides.value(other, Json()), out);
  return out;
}

Json MatchEnv::snapshot() const { return takeSnapshot(*recorder_, *client_); }

}  // namespace emberkin
