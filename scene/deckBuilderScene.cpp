/*
 * Builds the whole deck-building screen under the menu, hidden at first: the deck on the left, the
 * paged collection on the right, the card detail view and the play panel. Objects are created
 * first and then handed by reference to the behaviours that run the screen, chiefly GenerateCard
 * on the collection and DeckBuilder on the accept button. Those behaviours share the same dialogs,
 * slots and labels, so a part that is replaced here has to be rewired in each of them. The
 * collection, the deck and the play panel's preview are all given one card template.
 */
#include "scene/deckBuilderScene.hpp"

#include "cards/cardStats.hpp"
#include "deckbuilding/ButtonDeckManager.hpp"
#include "deckbuilding/BuildDeckGridManager.hpp"
#include "deckbuilding/ClickAction.hpp"
#include "deckbuilding/DeckBuilder.hpp"
#include "deckbuilding/DropCardOntoMyDeck.hpp"
#include "deckbuilding/FlushDecks.hpp"
#include "deckbuilding/GenerateCard.hpp"
#include "deckbuilding/deckBuilderScreen.hpp"
#include "deckbuilding/deckCount.hpp"
#include "deckbuilding/deckbuildingNames.hpp"
#include "deckbuilding/playPanelDeck.hpp"
#include "deckbuilding/showCardDetail.hpp"
#include "engine/scene.hpp"
#include "presentation/CardFrameLook.hpp"
#include "presentation/DepthManager.hpp"
#include "scene/cardTemplate.hpp"
#include "scene/sceneParts.hpp"

namespace emberkin {

namespace sp = sceneparts;
namespace db = deckbuilding;

namespace {

std::string s(std::string_view v) { return std::string(v); }

// Drawing depths: the screen lies below the cards (whose resting depths in a page and in the
// deck are about 50 and 30), the detail view and the play panel's own parts above them.
constexpr int kBackDepth = 10, kPanelDepth = 12, kSlotDepth = 14, kControlDepth = 20;
// Drawing depth and touch depth are set separately: the detail view's veil is drawn at 220 but
// takes touches at 150.
constexpr int kDetailDepth = 220;
constexpr ek::Vec2 kCardSize{100, 140};
const ek::Color kHeading = ek::Color::rgb(0xf4e4c0);

using sceneparts::button;

// An empty place for one card; drops find it by its touch area.
ek::GameObject& cardSlot(ek::GameObject& parent, int i, ek::Vec2 pos, ek::Vec2 size,
                         const char* picture) {
  ek::GameObject& slot = sp::sprite(parent, "Slot" + std::to_string(i), pos, picture, size, kSlotDepth);
  slot.touch.emplace();
  slot.touch->size = size;
  // Low enough that a card lying in the slot, with touch depth 60, wins the press, yet above the
  // backdrop's 1.
  slot.touch->depth = 5;
  return slot;
}

// The collection's and the deck's card: the card's face with the builder's drag and detail
// opener instead of the match handlers.
ek::GameObject& builderCardTemplate(ek::Scene& scene) {
  // Starts from buildCardFace rather than buildCardTemplate, so the match handlers never get onto
  // a builder card.
  ek::GameObject& card = buildCardFace(scene, "DeckBuildCard");
  card.tag = s(db::tagBuilderCard);
  DepthManager::attachTo(card);
  DropCardOntoMyDeck::attachTo(card);
  auto& detail = card.add<showCardDetail>();
  // The record wants a Ref, which is made from the card's own list entry, while add returned a
  // plain reference; the loop finds the entry that points at the new handler.
  if (auto* cs = card.get<cardStats>())
    for (auto& b : card.behaviours())
      if (b.get() == &detail) cs->scd = ek::Ref<ek::Behaviour>(b);
  card.add<CardFrameLook>();
  return card;
}

// A class icon and the number beside it. The pointers own nothing and serve only while the screen
// is built; the behaviours get refs taken from them.
struct Counter {
  ek::GameObject* icon;
  ek::GameObject* text;
};
// The number is a child of the icon, 30 to its right, so moving or hiding the icon takes the
// number along.
Counter counter(ek::GameObject& parent, const char* name, const char* picture, float x) {
  ek::GameObject& icon = sp::sprite(parent, name, {x, 0}, picture, {40, 40}, kControlDepth);
  ek::GameObject& text = sp::label(icon, "Count", {30, 0}, "0", 22, kControlDepth + 1);
  text.label->color = kHeading;
  return {&icon, &text};
}

}  // namespace

// The level label belongs to the caller and is only passed on to GenerateCard. Within the function
// a target has to be created before the behaviour that refers to it is wired, which is why most of
// the wiring follows the layout.
void buildDeckBuilderScreen(ek::Scene& scene, ek::GameObject& menu, ek::GameObject& levelLabel) {
  ek::GameObject& tmpl = builderCardTemplate(scene);
  ek::GameObject& screen = sp::node(menu, s(db::screen), {0, 0}, false);
  ek::GameObject& back = sp::sprite(screen, "BuilderBackdrop", {640, 360}, "panel", {1280, 720}, kBackDepth);
  back.sprite->color = ek::Color::rgb(0x6a5a4c);
  back.touch.emplace();  // the screen takes every touch that misses its controls
  back.touch->size = {1280, 720};
  back.touch->depth = 1;
  sp::label(screen, "BuilderTitle", {640, 28}, "Deck Builder", 28, kControlDepth)
      .label->color = kHeading;
  ek::GameObject& holder = sp::label(screen, s(db::deckHolder), {0, 0}, "", 10, 0);
  holder.label->enabled = false;  // keeps a copy of the accepted deck, never drawn

  // The deck: twelve slots in three rows of four, the class counters under them.
  ek::GameObject& leftPoint = sp::node(screen, "DeckLeftPoint", {250, 372});
  // Far enough out to hide the dialog: 440 wide and centred at -400, its right edge is at -180.
  // The collection's out point works alike on the other side, where 1800 less half of 720 gives
  // 1440, past the 1280 edge.
  ek::GameObject& deckOut = sp::node(screen, "DeckOutPoint", {-400, 372});
  ek::GameObject& deckDialog =
      sp::sprite(screen, "MyDeckDialog", leftPoint.position, "panel", {440, 600}, kPanelDepth);
  sp::label(deckDialog, "DeckTitle", {0, -272}, "My deck", 22, kControlDepth).label->color = kHeading;
  ek::GameObject& deckSlots = sp::node(deckDialog, s(db::deckSlots), {0, -40});
  for (int i = 0; i < DeckBuilder::kDeckSlots; ++i) {
    // Column is i % 4 and row is i / 4: slot 5 lands at (-50, -24) and slot 11 at (150, 102). A
    // thirteenth slot would start a fourth row and run into the class counters.
    const ek::Vec2 pos{-150.f + 100.f * static_cast<float>(i % 4),
                       -150.f + 126.f * static_cast<float>(i / 4)};
    // Only the deck's slots are tagged here; the page and preview slots made by the same helper
    // are not.
    cardSlot(deckSlots, i, pos, {80, 112}, "hand_slot").tag = s(db::tagDeckSlot);
  }
  ek::GameObject& count =
      sp::label(deckDialog, "DeckCount", {170, -272}, deckCount::text(0, DeckBuilder::kDeckSlots),
                20, kControlDepth);
  count.label->color = kHeading;
  count.label->align = ek::Align::Right;
  auto& counting = count.add<deckCount>();
  // The counter watches the slot node itself, and its capacity must stay equal to the number of
  // slots the loop above makes.
  counting.slots = deckSlots.ref();
  counting.capacity = DeckBuilder::kDeckSlots;
  ek::GameObject& counters = sp::node(deckDialog, "ClassCounters", {0, 220});
  Counter hero = counter(counters, "HeroCounter", "icon_hero", -165);
  Counter taunt = counter(counters, "TauntCounter", "icon_taunt", -65);
  Counter special = counter(counters, "SpecialCounter", "icon_special", 35);
  Counter spell = counter(counters, "SpellCounter", "icon_spell", 135);

  // The collection: mana buttons (children 0 to 5), the eight pages (6 to 13), the arrows.
  ek::GameObject& rightPoint = sp::node(screen, "CollectionRightPoint", {900, 372});
  ek::GameObject& outright = sp::node(screen, "CollectionOutPoint", {1800, 372});
  ek::GameObject& collection = sp::sprite(screen, s(db::collection), rightPoint.position, "panel",
                                          {720, 600}, kPanelDepth);
  // Added before its fields can be filled, because the arrows and mana buttons below need it to
  // exist; the references follow once their targets are built.
  auto& gc = collection.add<GenerateCard>();
  const char* manaTexts[6] = {"1", "2", "3", "4", "5", "6+"};
  std::array<ek::GameObject*, 6> manaButtons{};
  // These buttons have to be the first children made on the collection; anything created before
  // them would shift the indices of the buttons and pages.
  for (int i = 0; i < 6; ++i)
    manaButtons[static_cast<size_t>(i)] =
        &button(collection, "Mana" + std::string(manaTexts[i]), {-250.f + 100.f * i, -250},
                {80, 44}, manaTexts[i], kControlDepth);
  const char* pageNames[8] = {"Page1", "Page2", "Page3", "Page3b",
                              "Page4", "Page4b", "Page5", "PageOther"};
  std::array<ek::GameObject*, 8> pages{};
  for (int p = 0; p < 8; ++p) {
    // Only the first page starts switched on; all eight lie at the same place, so two active pages
    // would overlap.
    ek::GameObject& page = sp::node(collection, pageNames[p], {0, 20}, p == 0);
    // Three columns, with the row from the bracketed integer division: slot 4 gives 4 / 3 = 1 and
    // lands at (0, 85). Without the brackets the division would be done in floats and the rows
    // would slant.
    for (int i = 0; i < db::panelSlots; ++i)
      cardSlot(page, i, {-130.f + 130.f * static_cast<float>(i % 3), -85.f + 170.f * (i / 3)},
               kCardSize, "hand_slot");
    // Indices 2 and 4 are Page3 and Page4, the two that are followed by a second page.
    if (p == 2 || p == 4)
      sp::label(page, "PageLabel", {0, 200}, s(db::pageOneOfOne), 18, kControlDepth)
          .label->color = kHeading;
    page.add<BuildDeckGridManager>();
    pages[static_cast<size_t>(p)] = &page;
  }
  // The arrow buttons capture this behaviour by plain reference, so it must stay on the
  // collection, their parent, for as long as they can be pressed.
  auto& arrows = collection.add<ButtonDeckManager>();
  arrows.gc = collection.getRef<GenerateCard>();
  button(collection, "PreviousPage", {-320, 20}, {44, 90}, "<", kControlDepth,
         [&arrows] { arrows.previousPanel(); });
  button(collection, "NextPage", {320, 20}, {44, 90}, ">", kControlDepth,
         [&arrows] { arrows.nextPanel(); });
  for (int i = 0; i < 6; ++i) {
    // Button i shows cost i + 1, so i = 5, labelled 6+, calls show6ManaCards. The table is static
    // and needs no capture, while i is captured by value because the loop variable is gone by the
    // time of a click.
    static constexpr void (GenerateCard::*kShow[6])() = {
        &GenerateCard::show1ManaCards, &GenerateCard::show2ManaCards,
        &GenerateCard::show3ManaCards, &GenerateCard::show4ManaCards,
        &GenerateCard::show5ManaCards, &GenerateCard::show6ManaCards};
    manaButtons[static_cast<size_t>(i)]->add<ClickAction>([&gc, i] { (gc.*kShow[i])(); });
  }
  // The field names do not follow the page indices: cardPanel is Page1, cardPanel1 is Page2 and
  // cardPanel2 is Page3, while cardPanel22 and cardPanel32 are the second pages, Page3b and
  // Page4b.
  gc.cardPanel = pages[0]->ref();
  gc.cardPanel1 = pages[1]->ref();
  gc.cardPanel2 = pages[2]->ref();
  gc.cardPanel22 = pages[3]->ref();
  gc.cardPanel3 = pages[4]->ref();
  gc.cardPanel32 = pages[5]->ref();
  gc.cardPanel4 = pages[6]->ref();
  gc.cardPanel5 = pages[7]->ref();
  gc.button1 = manaButtons[0]->ref();
  gc.button2 = manaButtons[1]->ref();
  gc.button3 = manaButtons[2]->ref();
  gc.button4 = manaButtons[3]->ref();
  gc.button5 = manaButtons[4]->ref();
  gc.button6 = manaButtons[5]->ref();
  gc.cardPrefab = tmpl.ref();
  gc.refExpLabel = levelLabel.ref();

  // The builder's controls.
  ek::GameObject& accept =
      button(screen, s(db::acceptDeck), {160, 690}, {170, 40}, "Accept deck", kControlDepth);
  ek::GameObject& clear = button(screen, "ClearDeck", {340, 690}, {150, 40}, "Clear", kControlDepth);
  ek::GameObject& backButton = button(screen, "DeckBuilderBack", {1200, 28}, {110, 36}, "Back",
                                      kControlDepth, [&scene] { closeDeckBuilder(scene); });

  // The detail view, over everything while open.
  ek::GameObject& detail = sp::node(screen, "CardDetail", {640, 360}, false);
  ek::GameObject& veil = sp::sprite(detail, "DetailVeil", {0, 0}, "dim", {1280, 720}, kDetailDepth);
  veil.touch.emplace();
  veil.touch->size = {1280, 720};
  // Above the cards' touch depth of 60, so the cards behind an open detail view cannot be pressed
  // or dragged.
  veil.touch->depth = 150;
  sp::sprite(detail, "DetailPanel", {0, 0}, "panel", {780, 520}, kDetailDepth + 1);
  ek::GameObject& avatar =
      sp::sprite(detail, "DetailAvatar", {-230, -90}, "Avatar/none", {240, 190}, kDetailDepth + 3);
  ek::GameObject& name = sp::label(detail, "DetailName", {-230, 30}, "", 24, kDetailDepth + 4);
  name.label->color = kHeading;
  ek::GameObject& manaBadge =
      sp::sprite(detail, "DetailManaBadge", {-330, -190}, "badge_mana", {44, 44}, kDetailDepth + 5);
  ek::GameObject& mana = sp::label(manaBadge, "DetailMana", {0, 0}, "", 22, kDetailDepth + 6);
  // Returns the number label, not the group, so GenerateCard is handed the text itself; the badge
  // picture is that label's parent.
  auto statGroup = [&](const char* groupName, const char* labelName, const char* picture, float x) {
    ek::GameObject& g = sp::sprite(detail, groupName, {x, 90}, picture, {48, 48}, kDetailDepth + 5);
    return &sp::label(g, labelName, {0, 0}, "", 22, kDetailDepth + 6);
  };
  ek::GameObject* damage = statGroup("DetailDamageGroup", "DetailDamage", "badge_damage", -310);
  ek::GameObject* spellValue = statGroup("DetailSpellGroup", "DetailSpell", "badge_spell", -230);
  ek::GameObject* health = statGroup("DetailHealthGroup", "DetailHealth", "badge_health", -150);
  // Same place and size as the portrait but four depths higher, so it covers the portrait when
  // switched on.
  ek::GameObject& lockMark =
      sp::sprite(detail, "DetailLock", {-230, -90}, "card_lock", {240, 190}, kDetailDepth + 7, false);
  ek::GameObject& classIcon =
      sp::sprite(detail, "DetailClassIcon", {-130, -190}, "icon_none", {44, 44}, kDetailDepth + 5);
  ek::GameObject& info = sp::label(detail, "DetailText", {150, 30}, "", 17, kDetailDepth + 4);
  info.label->width = 400;
  info.label->align = ek::Align::Left;
  // Lies exactly where the details text lies and starts off; the tabs are there to show one or the
  // other.
  ek::GameObject& story = sp::label(detail, "StoryText", {150, 30}, "", 17, kDetailDepth + 4, false);
  story.label->width = 400;
  story.label->align = ek::Align::Left;
  auto& tabs = detail.add<cardDetailTabManager>();
  ek::GameObject& detailTab = button(detail, "DetailTab", {60, -200}, {140, 40}, "Details",
                                     kDetailDepth + 4, [&tabs] { tabs.showDetailCard(); });
  ek::GameObject& storyTab = button(detail, "StoryTab", {220, -200}, {140, 40}, "Story",
                                    kDetailDepth + 4, [&tabs] { tabs.showStoryCard(); });
  tabs.refDetailSprite = detailTab.ref();
  tabs.refStorySprite = storyTab.ref();
  tabs.refDetailText = info.ref();
  tabs.refStoryText = story.ref();
  ek::GameObject& close = button(detail, "CloseDetail", {350, -220}, {50, 40}, "X", kDetailDepth + 4);
  auto& closer = close.add<closeCardDetail>();
  // The deck, accept button, collection, back button and detail view given here also go to
  // GenerateCard below. Opening and closing must work on the same five objects, so change both
  // lists together.
  closer.MyDeckBg = deckDialog.ref();
  closer.AcceptDeck = accept.ref();
  closer.AllAvailableCards = collection.ref();
  closer.BackButton = backButton.ref();
  closer.CardDetail = detail.ref();
  // The on-screen resting places: both dialogs were created at these points' positions.
  closer.leftPoint = leftPoint.ref();
  closer.rightPoint = rightPoint.ref();
  gc.cardDetailScreen = detail.ref();
  gc.cardAvatar = avatar.ref();
  gc.cardName = name.ref();
  gc.cardMana = mana.ref();
  gc.cardHealth = health->ref();
  gc.cardDamage = damage->ref();
  gc.cardSpell = spellValue->ref();
  // The same label the tabs hold as refDetailText, just as storyText is their refStoryText, so
  // text set through one is what the other shows.
  gc.cardInfoText = info.ref();
  gc.myDeckBg = deckDialog.ref();
  gc.acceptDeckButton = accept.ref();
  gc.availableCards = collection.ref();
  gc.backButton = backButton.ref();
  gc.refLocked = lockMark.ref();
  gc.iconinCardDetail = classIcon.ref();
  gc.storyText = story.ref();
  ek::GameObject& dragNotice =
      sp::label(screen, "BuilderNotice", {900, 690}, "", 18, kControlDepth, false);
  dragNotice.label->color = ek::Color::rgb(0xffc04a);
  gc.dragNotice = dragNotice.ref();

  // The play panel: the accepted deck, the god choice and, until the play-mode screen exists,
  // a bot match with that deck.
  ek::GameObject& playPanel = sp::node(screen, s(db::playPanel), {640, 360}, false);
  sp::sprite(playPanel, "PlayPanelBack", {0, 0}, "panel", {1200, 640}, kPanelDepth);
  sp::label(playPanel, "PlayTitle", {0, -290}, "Your deck", 26, kControlDepth).label->color = kHeading;
  ek::GameObject& previewObj = sp::node(playPanel, "PlayPanelDeck", {0, -110});
  ek::GameObject& previewSlots = sp::node(previewObj, "PreviewSlots", {0, 0});
  // Six to a row, again with integer division for the row: slot 7 lands at (-165, 75).
  for (int i = 0; i < DeckBuilder::kDeckSlots; ++i)
    cardSlot(previewSlots, i, {-275.f + 110.f * static_cast<float>(i % 6), -70.f + 145.f * (i / 6)},
             {90, 126}, "hand_slot");
  ek::GameObject& notice =
      sp::label(previewObj, "NoDeckNotice", {0, 0}, s(db::noDeckNotice), 22, kControlDepth, false);
  notice.label->color = kHeading;
  auto& preview = previewObj.add<playPanelDeck>();
  preview.cardDialog = previewSlots.ref();
  preview.cardPrefab = tmpl.ref();
  preview.label = notice.ref();
  ek::GameObject& godPanel = sp::node(playPanel, "GodPanel", {0, 190});
  auto& gods = godPanel.add<GodSelectManager>();
  ek::GameObject& god1 = sp::sprite(godPanel, "God1Button", {-200, 0}, "god1", {110, 110}, kControlDepth);
  ek::GameObject& god2 = sp::sprite(godPanel, "God2Button", {-60, 0}, "god2", {110, 110}, kControlDepth);
  // These are plain sprites, which get no touch area from the button helper, so without this loop
  // they could not be clicked.
  for (ek::GameObject* g : {&god1, &god2}) {
    g->touch.emplace();
    g->touch->size = {110, 110};
    g->touch->depth = 60;
  }
  god1.add<ClickAction>([&gods] { gods.god1Selected(); });
  god2.add<ClickAction>([&gods] { gods.god2Selected(); });
  gods.god1Obj = god1.ref();
  gods.god2Obj = god2.ref();
  // God 1's glow starts on and god 2's off, so the panel opens with god 1 marked. At 150 against
  // 110 and one depth lower, the glow shows as a rim of 20 pixels.
  gods.refSelectedgod1 =
      sp::sprite(god1, "Selected", {0, 0}, "god_glow", {150, 150}, kControlDepth - 1).ref();
  gods.refSelectedgod2 =
      sp::sprite(god2, "Selected", {0, 0}, "god_glow", {150, 150}, kControlDepth - 1, false).ref();
  button(playPanel, "PlayBotButton", {200, 190}, {220, 50},
                                   "Play the bot", kControlDepth, [&scene] { playBotMatch(scene); });
  ek::GameObject& cancel = button(playPanel, "PlayPanelBack", {400, 190}, {140, 50}, "Edit deck",
                                  kControlDepth, [&scene] { openDeckBuilder(scene); });

  // Sits on the accept button itself, so whoever needs the DeckBuilder is given that button.
  auto& builder = accept.add<DeckBuilder>();
  builder.myDeck = deckSlots.ref();
  builder.heroCard = hero.icon->ref();
  builder.heroCardTxt = hero.text->ref();
  builder.tauntCard = taunt.icon->ref();
  builder.tauntCardTxt = taunt.text->ref();
  builder.specialCard = special.icon->ref();
  builder.specialCardTxt = special.text->ref();
  builder.spellCard = spell.icon->ref();
  builder.spellCardTxt = spell.text->ref();
  builder.cardPrefab = tmpl.ref();
  builder.availableCardDialog = collection.ref();
  // getRef finds the behaviour by its type on the object, so GenerateCard must already be on the
  // collection, as playPanelDeck must be on the preview below.
  builder.generateCard = collection.getRef<GenerateCard>();
  builder.myDeckDialog = deckDialog.ref();
  builder.cancelButton = cancel.ref();
  builder.godPanel = godPanel.ref();
  builder.playPanel = playPanel.ref();
  builder.outrightPoint = outright.ref();
  builder.myDeckOut = deckOut.ref();
  builder.refPanelDeck = previewObj.getRef<playPanelDeck>();
  // The deck starts empty, so the accept button starts deaf to presses while staying visible. The
  // line relies on the button helper having made the touch area.
  accept.touch->enabled = false;

  auto& flush = clear.add<FlushDecks>();
  // Despite the field's name this is the accept button, which carries DeckBuilder, not the slot
  // node. The collection carries GenerateCard, and the preview slots are passed so that clearing
  // can reach the play panel's copy as well.
  flush.myDeck = accept.ref();
  flush.allDeck = collection.ref();
  flush.playMenuDeck = previewSlots.ref();
}

}  // namespace emberkin
