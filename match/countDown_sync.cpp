// The consistency check of a human match: at each turn change both clients count each side's
// cards (battlefield plus hand) and take a digest of the board's numbers on their own board,
// exchange them with the round they belong to and compare; boards that drifted apart end the
// connection. The turn change is where both boards stand at the same point of the match (each
// client applies it on a board at rest), so the reports are taken there and sent 5 s later.
#include <sstream>
#include <string>
#include <vector>

#include "cards/cardFill.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/sequence.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/remoteCalls.hpp"
#include "match/ruleTerms.hpp"

namespace emberkin {

namespace {
constexpr double kCountAfterSeconds = 5.0, kCompareAfterSeconds = 1.0;
// Rounds kept waiting for their other report; older ones can no longer be completed.
constexpr int32_t kRoundsKept = 6;

// An object's own label wins; otherwise the first direct child that has one is read, and deeper
// descendants are not searched. A null object or one without any label gives "-", so the digest
// always gets a value.
std::string labelText(const ek::GameObject* o) {
  if (!o) return "-";
  if (o->label) return o->label->text;
  for (auto& c : o->children())
    if (c->label) return c->label->text;
  return "-";
}

std::string shownText(const ek::Ref<ek::GameObject>& badge, const ek::Ref<ek::GameObject>& label) {
  return partShown(badge) ? labelText(label.get()) : std::string("-");
}

// "key=value" tokens of a digest, in order.
std::vector<std::pair<std::string, std::string>> tokens(const std::string& digest) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(digest);
  std::string t;
  while (in >> t) {
    // Splits at the first '=' only: "A.field2=12:5/3/0/1" gives the key "A.field2" and the value
    // "12:5/3/0/1". A token without '=' becomes a key with an empty value.
    const size_t eq = t.find('=');
    out.emplace_back(t.substr(0, eq), eq == std::string::npos ? "" : t.substr(eq + 1));
  }
  return out;
}

// What differs between the side-A client's digest and the side-B client's, part by part.
std::string digestDifference(const std::string& a, const std::string& b) {
  const auto ta = tokens(a), tb = tokens(b);
  std::string out;
  // The returned pointer points into the list itself, so it holds only while `ta` and `tb` live,
  // which is until this function returns.
  auto valueIn = [](const auto& list, const std::string& key) -> const std::string* {
    for (auto& [k, v] : list)
      if (k == key) return &v;
    return nullptr;
  };
  auto note = [&out](const std::string& key, const std::string* va, const std::string* vb) {
    out += (out.empty() ? "" : ", ") + key + " " + (va ? *va : "none") + " on A, " +
           (vb ? *vb : "none") + " on B";
  };
  // This pass notes keys whose value differs or that only A has; the next adds those only B has,
  // so a changed key is listed once. With A.mana=3 against A.mana=4 the text is "A.mana 3 on A, 4
  // on B".
  for (auto& [k, v] : ta)
    if (const std::string* other = valueIn(tb, k); !other || *other != v) note(k, &v, other);
  for (auto& [k, v] : tb)
    if (!valueIn(ta, k)) note(k, nullptr, &v);
  return out;
}
}  // namespace

void countDown::registerSyncCalls() {
  auto on = [this](std::string_view name, std::function<void(const calls::CallArgs&)> fn) {
    scene().onRemoteCall(std::string(name), *this,
                         [fn](const ek::RemoteCall& c) { fn(calls::CallArgs(c)); });
  };
  using A = const calls::CallArgs&;
  // The argument positions must match the list sent by compareSyncs: own count, other count,
  // round, digest.
  on(calls::syncCheckA,
     [this](A a) { syncCheckA(a.integer(0), a.integer(1), a.integer(2), a.text(3)); });
  on(calls::syncCheckB,
     [this](A a) { syncCheckB(a.integer(0), a.integer(1), a.integer(2), a.text(3)); });
  on(calls::checkSync, [this](A) { checkSync(); });
}

int countDown::occupiedSlotsOf(std::string_view holder) const {
  // An inactive holder is still counted. A missing one throws, which ends compareSyncs before it
  // has sent a report.
  const ek::GameObject* h = scene().findIncludingInactive(std::string(holder));
  if (!h) throw ek::MissingObject("no holder '" + std::string(holder) + "' to count");
  return getNumberofCards(*h);
}

std::string countDown::boardDigest() const {
  ek::ClientContext& c = ctx();
  std::string out;
  // Side A is written first on both clients, whatever their role, because the two texts are
  // compared character by character.
  for (std::string_view side : {names::sideA, names::sideB}) {
    const std::string s(side);
    out += s + ".god=" + labelText(terms::ownGod(scene(), side));
    std::string mana = "-";
    // Mana that can't be read leaves "-" for this side instead of ending the whole check.
    try {
      mana = std::to_string(terms::readMana(scene(), side));
    } catch (const std::exception&) {
    }
    out += " " + s + ".mana=" + mana + " " + s + ".hand=";
    const terms::SlotList& hand = terms::friendlyHand(c, side);
    for (size_t i = 0; i < hand.size(); ++i) {
      const ek::GameObject* card = terms::cardOfSlot(hand[i].get());
      const cardStats* cs = card ? card->get<cardStats>() : nullptr;
      out += (i ? "," : "") + (cs ? std::to_string(cs->cardID) : std::string("-"));
    }
    const terms::SlotList& field = terms::friendlyBattlefield(c, side);
    for (size_t i = 0; i < field.size(); ++i) {
      const ek::GameObject* card = terms::cardOfSlot(field[i].get());
      const cardStats* cs = card ? card->get<cardStats>() : nullptr;
      // An empty battlefield slot writes nothing, but the index stays in the key: the same unit in
      // slot 1 on one client and slot 2 on the other counts as a difference. An empty hand slot
      // does leave a "-".
      if (!cs) continue;
      out += " " + s + ".field" + std::to_string(i) + "=" + std::to_string(cs->cardID) + ":" +
             shownText(cs->healthSprite, cs->healthLabel) + "/" +
             shownText(cs->damageSprite, cs->damageLabel) + "/" +
             shownText(cs->shieldSprite, cs->shieldLabel) + "/" +
             std::to_string(cs->cardSpellAbilityStat);
    }
    out += " ";
  }
  // Each side ends with a space to part it from the next; the last one is dropped here.
  out.pop_back();
  return out;
}

void countDown::syncCheck() { startSequence(compareSyncs(), "compareSyncs"); }

ek::Task countDown::compareSyncs() {
  // Round, role, counts and digest are all read before the first wait. Read after it, they could
  // describe a board that has already moved on to another turn.
  const int32_t round = st().roundNum;
  int32_t own = 0, other = 0;
  const bool master = isMaster();
  if (master) {
    own = occupiedSlotsOf(names::battlefieldA) + occupiedSlotsOf(names::handA);
    other = occupiedSlotsOf(names::battlefieldRemoteA) + occupiedSlotsOf(names::handRemoteA);
  } else {
    const int field = occupiedSlotsOf(names::battlefieldB), hand = occupiedSlotsOf(names::handB);
    log().info("!!!! sfs " + std::to_string(field) + std::to_string(hand));
    own = field + hand;
    other = occupiedSlotsOf(names::battlefieldRemoteB) + occupiedSlotsOf(names::handRemoteB);
  }
  const std::string digest = boardDigest();
  co_await ek::wait(kCountAfterSeconds);
  ek::RoomService& room = ctx().room();
  room.rpc(std::string(master ? calls::syncCheckA : calls::syncCheckB), {own, other, round, digest},
           true);
  co_await ek::wait(kCompareAfterSeconds);
  room.rpc(std::string(calls::checkSync), {}, false);
}

void countDown::syncCheckA(int32_t A, int32_t B, int32_t round, const std::string& digest) {
  storeSyncReport(true, A, B, round, digest);
}

void countDown::syncCheckB(int32_t A, int32_t B, int32_t round, const std::string& digest) {
  storeSyncReport(false, A, B, round, digest);
}

void countDown::storeSyncReport(bool sideA, int32_t own, int32_t other, int32_t round,
                                const std::string& digest) {
  if (sideA) {
    playerACardCount = own;
    playerARemoteCardCount = other;
  } else {
    playerBCardCount = own;
    playerBRemoteCardCount = other;
  }
  // Creates the round's entry if this is its first report; a repeated report from the same side
  // replaces the earlier one.
  SyncRound& r = syncRounds_[round];
  (sideA ? r.a : r.b) = SyncReport{true, own, other, digest};
  // With round 10 arriving, rounds below 4 are dropped. The entry behind `r` is never among them,
  // and erasing other map entries leaves the reference valid.
  while (!syncRounds_.empty() && syncRounds_.begin()->first < round - kRoundsKept)
    syncRounds_.erase(syncRounds_.begin());
  // Covers the report that arrives after the call to compare: checkSync has already marked the
  // round but could not finish it.
  if (r.due && r.a.known && r.b.known) compareSyncRound(round, r);
}

void countDown::checkSync() {
  // The complete rounds are collected first because compareSyncRound erases from the map, which
  // would break the loop running over it.
  std::vector<int32_t> complete;
  for (auto& [round, r] : syncRounds_) {
    r.due = true;
    if (r.a.known && r.b.known) complete.push_back(round);
  }
  for (int32_t round : complete)
    if (auto it = syncRounds_.find(round); it != syncRounds_.end()) compareSyncRound(round, it->second);
}

void countDown::compareSyncRound(int32_t round, SyncRound& r) {
  // Copied before the erase, since `r` refers to the very entry being removed. Once it is gone, a
  // later checkSync can't compare this round again.
  const SyncReport a = r.a, b = r.b;
  syncRounds_.erase(round);
  // A later round's report may have overwritten these fields, so they are set back to the round
  // being compared.
  playerACardCount = a.own;
  playerARemoteCardCount = a.other;
  playerBCardCount = b.own;
  playerBRemoteCardCount = b.other;
  // The counts are compared crosswise, as each client reports its own side first: 5 and 4 from A
  // agree with 4 and 5 from B. The digests name their sides, so they are compared directly.
  const bool countsAgree = a.own == b.other && b.own == a.other;
  if (countsAgree && a.digest == b.digest) {
    log().info("Synced");
    return;
  }
  std::string line = "Didnt sync : Acard " + std::to_string(a.own) + " = " +
                     std::to_string(b.other) + " Bcard " + std::to_string(a.other) + " = " +
                     std::to_string(b.own);
  if (a.digest != b.digest)
    line += " ; round " + std::to_string(round) + ": " + digestDifference(a.digest, b.digest);
  log().info(line);
  // Not a leaving on purpose: this client loses the room, the other sees its opponent leave.
  ctx().room().disconnect();
}

}  // namespace emberkin
