/*
 * Turns a deck string into cards in a hand. On creation it picks the hand by the object's tag,
 * builds a shuffled deck and starts the set-up sequence, which hands that deck to the match
 * manager and then triggers the gods, labels and opening deal on fixed waits. Dealing reads
 * deckListStm instead, a separate string that must be filled before a deal outside the tutorial.
 * Deals share one draw cursor and one store of parsed lines, so a later deal carries on where the
 * last one stopped. A tutorial match skips the shuffle and set-up and deals at once.
 */
#include "match/cardSpawnManager1.hpp"

#include "match/cardRoles.hpp"

#include "cards/cardFill.hpp"
#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"
#include "cards/catalogue.hpp"
#include "cards/deckClass.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/boardHelpers.hpp"
#include "match/deckShuffle.hpp"
#include "match/deckString.hpp"
#include "match/matchCatalogue.hpp"
#include "match/matchNames.hpp"
#include "match/matchObserver.hpp"
#include "match/matchSeams.hpp"
#include "match/matchStatics.hpp"
#include "profile/PlayerExpManager.hpp"

namespace emberkin {

namespace {

// Keeps empty pieces: "a\nb\n" gives "a", "b" and "", and an empty text gives one empty string, so
// the result is never an empty list.
std::vector<std::string> splitAtLineFeeds(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t nl = text.find('\n', start);
    out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

}  // namespace

void cardSpawnManager1::remap(const ek::CloneMap& m) {
  m(cardReference);
  m(ref_cardHand);
  m(ref_DeckA);
}

NetworkManager1* cardSpawnManager1::manager() const { return nm_.get(); }

bool cardSpawnManager1::isOwnSpawner() const {
  const std::string& t = gameObject().tag;
  return t == names::deckA || t == names::deckB;
}

std::string cardSpawnManager1::cardTag() const {
  const std::string& t = gameObject().tag;
  return std::string(t == names::deckA || t == names::deckBRemote ? names::tagCardA
                                                                  : names::tagCardB);
}

void cardSpawnManager1::awake() {
  maxCards = 0;
  if (auto* nmObj = scene().find(std::string(names::networkManager)))
    nm_ = nmObj->getRef<NetworkManager1>();
  const std::string& t = gameObject().tag;
  const std::string_view handName = t == names::deckA         ? names::handA
                                    : t == names::deckARemote ? names::handRemoteA
                                    : t == names::deckB       ? names::handB
                                                              : names::handRemoteB;
  ref_DeckA.assign(kHandSlots, nullptr);
  if (auto* hand = scene().find(std::string(handName))) {
    ref_cardHand = hand->ref();
    // Slots are stored backwards: with six children, entry 0 is child 5 and entry 5 is child 0,
    // the slot where dealt cards arrive. A child that is missing leaves its entry null.
    for (int k = 0; k < kHandSlots; ++k)
      if (auto* slot = hand->childOrNull(static_cast<size_t>(kHandSlots - 1 - k)))
        ref_DeckA[static_cast<size_t>(k)] = slot->ref();
  } else {
    log().error("cardSpawnManager1 '" + gameObject().name + "': no active hand '" +
                std::string(handName) + "'");
  }
  // The tutorial's deck is a fixed asset read by dealCards, so neither the shuffle nor the set-up
  // sequence is needed here.
  if (ctx().statics<NetworkManager1Statics>().isTutorialMatch) {
    Card_Spawner(3);
    return;
  }
  // When no deck could be built, setUp_ stays null and settingUp() reports false.
  if (ShuffleDeck()) setUp_ = startSequence(spawnCard(), "spawnCard");
}

bool cardSpawnManager1::ShuffleDeck() {
  // Emptied first, so every early return below leaves no deck from an earlier call behind.
  cardSyntaxForGame.clear();
  std::string deckText;
  if (!isAIBot) {
    deckText = ctx().prefs().getString(std::string(names::prefMyDeck));
    if (auto why = deckStringError(deckText)) {
      log().error("cardSpawnManager1: the stored deck cannot be dealt: " + why->message);
      return false;
    }
  } else if (const std::string& given = ctx().statics<MatchTooling>().botDeck; !given.empty()) {
    // A deck chosen for the bot by a tool is dealt as it is, once it reads as a deck.
    if (auto why = deckStringError(given, "the bot's given deck")) {
      log().error("cardSpawnManager1: " + why->message);
      return false;
    }
    deckText = given;
    myDeck = splitAtLineFeeds(given);
  } else {
    // The four counters start at the class limit and lose one for each chosen card of their class,
    // so two taunts leave maxTaunts at deckClassLimit - 2.
    maxTaunts = maxSpells = maxHeroes = maxSpecial = deckClassLimit;
    auto catalogue = matchCatalogue(ctx());
    if (!catalogue) {
      log().error("cardSpawnManager1: the catalogue cannot be read: " + catalogue.error().message);
      return false;
    }
    totalNumberofCards = static_cast<int32_t>(catalogue.value()->lines.size());
    NetworkManager1* nm = manager();
    if (!nm) {
      log().error("cardSpawnManager1: no match manager to read the player's level from");
      return false;
    }
    auto bot = buildBotDeck(*catalogue.value(), nm->localPlayerLevel(), ctx().random);
    if (!bot) {
      log().error("cardSpawnManager1: " + bot.error().message);
      return false;
    }
    myDeckDraft = bot.value().candidates;
    myDeck = bot.value().chosen;
    for (const auto& line : myDeck) {
      auto parsed = parseCardLine(line, 0);
      // A line that does not parse is left out of the counters only; it stays in myDeck.
      if (!parsed) continue;
      switch (deckClassOf(parsed.value().cardSpellAbility)) {
        case DeckClass::Taunt: --maxTaunts; break;
        case DeckClass::Spell: --maxSpells; break;
        case DeckClass::Hero: --maxHeroes; break;
        case DeckClass::Special: --maxSpecial; break;
        case DeckClass::None: break;
      }
    }
    deckText = bot.value().deck;
  }
  cardSyntaxForGame = shuffleDeckString(deckText, ctx().random);
  return true;
}

ek::Task cardSpawnManager1::spawnCard() {
  // Checked before the first wait, since the steps below use nm_ without testing it again.
  if (!nm_) {
    log().error("cardSpawnManager1 '" + gameObject().name +
                "': no match manager; the set-up does not start");
    co_return;
  }
  const bool single = ctx().statics<NetworkManager1Statics>().isSinglePlayer;
  const bool master = ctx().room().isMasterClient();
  const std::string& t = gameObject().tag;
  const bool own = isOwnSpawner();
  const bool bot = t == names::deckARemote && isAIBot;
  if (!own && !bot) co_return;  // a human match's remote spawner only deals
  auto& room = ctx().room();
  // Runs one set-up step either directly or as a message to the room. The name and the member
  // function must stand for the same step, as single player uses only the second and other matches
  // only the first. The direct call passes true, the message this client's master flag.
  auto callOrSend = [&](std::string_view rpc, void (NetworkManager1::*fn)(bool)) {
    if (single)
      (nm_.deref().*fn)(true);
    else
      room.rpc(std::string(rpc), {master}, true);
  };

  co_await ek::wait(1.0);
  if (t == names::deckA || t == names::deckB) {
    // The level the experience display computed, as the deck message carries it.
    const int32_t level = PlayerExpManager::playerLevel(ctx());
    const std::string godName = ctx().statics<GodSelectManagerStatics>().godID;
    const std::string pname = ctx().prefs().getString(std::string(names::prefPlayerName));
    const std::string fbid = ctx().prefs().getString(std::string(names::prefFbid));
    if (t == names::deckA && single)
      nm_->writeDeckA(cardSyntaxForGame, godName, level, pname, fbid, master);
    else
      room.rpc(std::string(t == names::deckA ? names::rpcWriteDeckA : names::rpcWriteDeckB),
               {cardSyntaxForGame, godName, level, pname, fbid, master}, true);
  } else if (bot) {
    // An odd draw gives god2, an even one god1. The choice is kept in botGod before the deck is
    // written, so both hold the same god.
    botGod = std::string(ctx().random.range(0, 10) % 2 != 0 ? names::god2 : names::god1);
    nm_->writeDeckB(cardSyntaxForGame, botGod, nm_->localPlayerLevel(), std::string(names::botName),
                    std::string(names::botFbid), master);
  }
  // With the first wait this makes three seconds: decks are written at 1 s and the gods follow at
  // 3 s, which leaves a deck message two seconds to arrive.
  co_await ek::wait(1.0);
  co_await ek::wait(1.0);
  if (bot) {
    // In offline mode this runs at once, so the gods are shown twice in a bot match.
    room.rpc(std::string(names::rpcSpawnTheGod), {master}, true);
    // The own spawner runs the remaining steps; going on here would trigger placement, labels and
    // the opening deal a second time.
    co_return;
  }
  callOrSend(names::rpcSpawnTheGod, &NetworkManager1::spawnTheGod);
  co_await ek::wait(2.0);
  callOrSend(names::rpcPlayGodPlacementAnim, &NetworkManager1::playGodPlacementAnim);
  co_await ek::wait(1.0);
  callOrSend(names::rpcGodStats, &NetworkManager1::godStats);
  co_await ek::wait(1.0);
  callOrSend(names::rpcSpawnTheCard, &NetworkManager1::spawnTheCard);
}

// Does not wait for a deal already under way: both then run side by side, each taking the next
// line from the shared cursor.
void cardSpawnManager1::Card_Spawner(int32_t emptySlots) {
  if (emptySlots <= 0) return;
  // Finished deals are dropped here, so the list does not grow with every round.
  std::erase_if(deals_, [](const auto& d) { return !d || !d->alive; });
  deals_.push_back(startSequence(dealCards(emptySlots), "Card_Spawner"));
}

void cardSpawnManager1::continue_Card_Spawner(int32_t emptySlots) { Card_Spawner(emptySlots); }

bool cardSpawnManager1::settingUp() const { return setUp_ && setUp_->alive; }

// The draw cursor is left alone, so the next deal goes on with the line after the last one taken.
void cardSpawnManager1::stopDealing() {
  for (auto& d : deals_)
    if (d && d->alive) stopSequence(d);
  deals_.clear();
}

ek::GameObject& cardSpawnManager1::makeCard(const CardLine& cl) {
  const bool tutorial = ctx().statics<NetworkManager1Statics>().isTutorialMatch;
  const bool own = isOwnSpawner();
  const bool spell = cl.cardType == kw::typeSpell;
  // The card is made and filled off the board; its handlers' creation steps run when it
  // joins the spawner, and so already see the card's own values and tag. The handlers the
  // switch below would take off are not copied at all.
  struct TakenOff final : ek::Scene::LeaveOut {
    bool spell, own;
    TakenOff(bool s, bool o) : spell(s), own(o) {}
    // Uses the same rule as switchCardHandlers, so the copy lacks just those handlers that the
    // switch would remove.
    bool leavesOut(const ek::Behaviour& b) const override { return dealTakesOff(b, spell, own); }
  };
  ek::GameObject& card = scene().instantiate(cardReference.deref(), scene().prefabs(), -1,
                                             TakenOff(spell, own));
  card.position = {0, 0};
  card.scale = {1, 1};
  fillDealtCard(card, cl, tutorial);
  switchCardHandlers(card, spell, own);
  // Set before the side label, which is derived from it, and before the card joins the spawner.
  card.tag = cardTag();
  labelText(statsOf(card).playerSide) =
      std::string(card.tag == names::tagCardA ? names::sideA : names::sideB);
  card.setParent(gameObject());
  // Set again under the new parent, so the card starts from the spawner's own place.
  card.position = {0, 0};
  return card;
}

ek::Task cardSpawnManager1::dealCards(int32_t count) {
  const bool tutorial = ctx().statics<NetworkManager1Statics>().isTutorialMatch;
  if (tutorial) {
    const bool sideA = gameObject().tag == names::deckA;
    auto text = loadTextAsset(sideA ? kw::playerTutorialDeckAsset : kw::aiTutorialDeckAsset,
                              assetsOverride(ctx()));
    if (!text) {
      log().error("Card_Spawner: " + text.error().message);
      co_return;
    }
    nameList = splitAtLineFeeds(text.value());
    // Marks the list as not coming from deckListStm, so a later ordinary deal splits that string
    // again even if it has not changed.
    nameListIsSplit_ = false;
    readLines_.reset();
  } else if (!nameListIsSplit_ || nameListFrom_ != deckListStm) {
    nameList = splitAtLineFeeds(deckListStm);
    nameListFrom_ = deckListStm;
    nameListIsSplit_ = true;
    // The parsed lines are stored by index, so they would belong to the wrong cards once the list
    // is replaced.
    readLines_.reset();
  }
  // An empty deck string splits into one empty line, which is why the first line is tested as well
  // as the list.
  if (nameList.empty() || nameList.front().empty()) {
    log().error("Card_Spawner '" + gameObject().name + "': there is no deck to deal from");
    co_return;
  }
  for (int32_t k = 0; k < count; ++k) {
    // The deck cycles: after its twelfth card it starts again from the first.
    if (maxCards < 0 || static_cast<size_t>(maxCards) >= nameList.size()) maxCards = 0;
    const size_t at = static_cast<size_t>(maxCards);
    const int lineNumber = maxCards + 1;
    // Moved on before the card is made, so a line that fails uses up its turn and the next card
    // comes from the line after it.
    maxCards += 1;
    // After index 11 the cursor goes from 12 straight to 0, so lines past the twelfth are not
    // dealt. A shorter list wraps by the size test above: with five lines, a cursor of 5 becomes
    // 0.
    if (maxCards == 12) maxCards = 0;
    try {
      if (!readLines_ || readLines_->size() != nameList.size())
        readLines_ =
            std::make_shared<std::vector<std::optional<CardResult<CardLine>>>>(nameList.size());
      const auto lines = readLines_;
      auto& read = (*lines)[at];
      // Each line is parsed on its first deal only. A failed parse is stored too, so the same
      // error is logged again whenever the cursor returns to it.
      if (!read) read.emplace(parseCardLine(nameList[at], lineNumber, "the deck"));
      if (!*read) throw std::runtime_error("cannot deal: " + read->error().message);
      ek::GameObject& card = makeCard(read->value());
      ek::GameObject* arrival =
          ref_DeckA.size() == kHandSlots ? ref_DeckA[kHandSlots - 1].get() : nullptr;
      if (!arrival)
        throw ek::MissingObject("the hand slot for new cards of '" + gameObject().name +
                                "' is gone");
      // The card keeps its place on screen while changing parent, and the tween then slides it to
      // the slot's origin. The slide takes 2 s and cards come 1 s apart, so two can be moving
      // together.
      reparentKeepWorld(card, *arrival);
      scene().tweens().moveTo(card, {0, 0}, kDealMoveSeconds);
    } catch (const std::exception& e) {
      // Caught inside the loop, so one bad card costs only itself and the rest of the deal goes
      // on.
      log().error("Card_Spawner '" + gameObject().name + "': " + e.what());
    }
    // Also waits after the last card, so a deal of three counts as under way for about three
    // seconds.
    co_await ek::wait(1.0);
  }
}

}  // namespace emberkin
