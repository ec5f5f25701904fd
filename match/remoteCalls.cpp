/*
 * Holds the table of the game's remote calls and tests received calls against it. A call is looked
 * up by name, then its argument count and argument types are compared with the row; the first
 * mismatch becomes the text of the refusal. guard() hangs this test on a scene as its gate, plus a
 * second callback that logs unheard calls. Handlers then read the arguments through CallArgs,
 * which tests index and type again on each read.
 */
#include "match/remoteCalls.hpp"

#include <set>
#include <stdexcept>
#include <variant>

#include "engine/context.hpp"
#include "engine/scene.hpp"

namespace emberkin::calls {

namespace {

constexpr Arg I = Arg::Integer, F = Arg::Flag, T = Arg::Text;
constexpr View M = View::NetworkManager, C = View::Clock;
constexpr Mode toAll = Mode::All, buffered = Mode::Buffered;

// Rows are built at compile time, so a row with more than kMaxArgs types does not compile. Entries
// of argTypes past argCount stay at the default Arg::Integer and mean nothing; read a row through
// args() or stop at argCount.
constexpr std::array kCalls{
    Call{startGame, {}, M, toAll},
    Call{writeInfo, {T, T, F}, M, buffered},            // pName, fid, master
    Call{writeDeckA, {T, T, I, T, T, F}, M, buffered},  // deck, god, level, name, fid
    Call{writeDeckB, {T, T, I, T, T, F}, M, buffered},  // the same six
    Call{spawnTheGod, {F}, M, buffered},                // the sender's master flag
    Call{playGodPlacementAnim, {F}, M, buffered},
    Call{godStats, {F}, M, buffered},
    Call{spawnTheCard, {F}, M, buffered},
    Call{changeTurn, {}, C, toAll},
    Call{wakeupAllCards, {}, C, toAll},
    Call{checkSync, {}, C, toAll},
    Call{syncCheckA, {I, I, I, T}, C, buffered},  // the two counts, the round, the digest
    Call{syncCheckB, {I, I, I, T}, C, buffered},
    Call{playCardPlacementAnimation, {I, I, F}, M, buffered},  // deckIndex, battlefieldIndex
    Call{doBasicDmgMove, {I, I, F}, M, buffered},              // myIndex, enemyIndex
    Call{doBasicGodAttack, {I, F}, M, buffered},               // myIndex
    Call{doJokerMove, {I, I, F}, M, buffered},                 // myIndex, enemyIndex
    Call{doKillOneCard, {I, F}, M, buffered},                  // enemyIndex
    Call{doRemoveOneHandCard, {I, F}, M, buffered},            // enemyIndex
    Call{doSpellDmgMove, {I, I, F}, M, buffered},              // myIndex, enemyIndex
    Call{doSpellGodAttack, {I, F}, M, buffered},               // myIndex
    Call{doSheepMove, {I, I, F}, M, buffered},                 // myIndex, enemyIndex
    Call{doBasicHealMove, {I, I, F}, M, buffered},             // myIndex, allyIndex
    Call{doAddHpMove, {I, I, F}, M, buffered},                 // myIndex, allyIndex
    Call{doAddDmgMove, {I, I, F}, M, buffered},                // myIndex, allyIndex
    Call{doAddShieldMove, {I, I, F}, M, buffered},             // myIndex, allyIndex
};

// Whatever is neither int32_t nor bool counts as text, so a further alternative in ek::RpcArg
// needs its own line here.
Arg typeOf(const ek::RpcArg& a) {
  if (std::holds_alternative<int32_t>(a)) return Arg::Integer;
  if (std::holds_alternative<bool>(a)) return Arg::Flag;
  return Arg::Text;
}

std::string shape(const Call& c) {
  std::string s;
  for (Arg a : c.args()) s += (s.empty() ? "" : ", ") + std::string(argName(a));
  return s.empty() ? "no arguments" : s;
}

std::string withArticle(Arg a) {
  return (a == Arg::Integer ? "an " : "a ") + std::string(argName(a));
}

// The calls of the game that reached no handler on this client, each logged once.
struct UnheardCalls {
  std::set<std::string, std::less<>> logged;
};

}  // namespace

std::span<const Call> all() { return kCalls; }

// Exact, case-sensitive search from the top; the pointer leads into the constant table and stays
// valid for the whole run.
const Call* find(std::string_view name) {
  for (const Call& c : kCalls)
    if (c.name == name) return &c;
  return nullptr;
}

std::string_view argName(Arg a) {
  switch (a) {
    case Arg::Integer: return "integer";
    case Arg::Flag: return "flag";
    case Arg::Text: return "text";
  }
  return "?";
}

// The count is compared before the loop, which keeps call.args[i] in range. Positions in the
// message start at 0: doKillOneCard with (3, "x") has the right count and a good argument 0, then
// yields "argument 1 must be a flag, got a text".
std::optional<std::string> problem(const ek::RemoteCall& call) {
  const Call* c = find(call.method);
  if (!c) return "'" + call.method + "' is not a remote call of the game";
  if (call.args.size() != c->argCount)
    return "'" + call.method + "' takes " + std::to_string(c->argCount) + " arguments (" +
           shape(*c) + "), got " + std::to_string(call.args.size());
  for (size_t i = 0; i < c->argCount; ++i)
    if (typeOf(call.args[i]) != c->argTypes[i])
      return "'" + call.method + "' argument " + std::to_string(i) + " must be " +
             withArticle(c->argTypes[i]) + ", got " + withArticle(typeOf(call.args[i]));
  return std::nullopt;
}

void guard(ek::Scene& scene) {
  ek::ClientContext& ctx = scene.ctx();
  // Both callbacks hold the client context by reference, so it must outlive the gate; the scene
  // itself is not captured.
  scene.setRemoteCallGate({
      [&ctx](const ek::RemoteCall& call) {
        if (auto why = problem(call)) {
          ctx.log.repeated(ek::LogLevel::Warning, "remote call refused", "remote call refused: " + *why);
          return false;
        }
        return true;
      },
      [&ctx](const ek::RemoteCall& call) {
        // insert() reports true only when the name was not in the set yet, which is what limits
        // the log to one line per name.
        if (ctx.statics<UnheardCalls>().logged.insert(call.method).second)
          ctx.log.info("remote call '" + call.method +
                       "' has no receiver on this client; its later calls are not logged");
      },
  });
}

// V selects the value and `expected` only words the error, so each reader must pass a matching
// pair. An index past the end and a wrong type both end as a null pointer, hence the same
// exception.
template <class V>
const V& CallArgs::at(size_t i, Arg expected) const {
  const V* v = i < call_.args.size() ? std::get_if<V>(&call_.args[i]) : nullptr;
  if (!v)
    throw std::runtime_error("'" + call_.method + "' argument " + std::to_string(i) + " is not " +
                             withArticle(expected));
  return *v;
}

int32_t CallArgs::integer(size_t i) const { return at<int32_t>(i, Arg::Integer); }
bool CallArgs::flag(size_t i) const { return at<bool>(i, Arg::Flag); }
// The reference points into the received call; copy the string if it has to outlive that call.
const std::string& CallArgs::text(size_t i) const { return at<std::string>(i, Arg::Text); }

}  // namespace emberkin::calls
