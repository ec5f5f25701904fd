#pragma once
// A game client on the deck builder, driven through the automation interface in this process:
// the same taps and drags a finger makes, over the real scene.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/common/automation.hpp"
#include "apps/common/game.hpp"
#include "cards/catalogue.hpp"
#include "cards/cardStats.hpp"
#include "deckbuilding/DeckBuilder.hpp"
#include "deckbuilding/DropCardOntoMyDeck.hpp"
#include "deckbuilding/GenerateCard.hpp"
#include "deckbuilding/deckBuilderScreen.hpp"
#include "engine/context.hpp"
#include "engine/prefs.hpp"
#include "engine/scene.hpp"
#include "scene/gameScene.hpp"

namespace buildertest {

using json = nlohmann::json;

struct Builder {
  std::unique_ptr<ek::Client> client;
  std::unique_ptr<emberkin::Automation> automation;

  /// A client whose store holds `exp` experience points (none when negative: level 1) and the
  /// two deck strings (unset when null), with the builder open. `prefs` replaces the memory
  /// store. The collection reads the level from the experience display's label.
  explicit Builder(int exp = -1, const char* myDeck = nullptr, const char* available = nullptr,
                   std::unique_ptr<ek::Prefs> prefs = nullptr) {
    ek::ClientServices services;
    services.prefs = std::move(prefs);
    auto ctx = std::make_unique<ek::ClientContext>(std::move(services));
    ctx->random.reseed(5);
    ek::Prefs& p = ctx->prefs();
    p.setString("1.6vReset", "false");
    if (exp >= 0) p.setString("PlayerExp", std::to_string(exp));
    if (myDeck) p.setString("MyDeck", myDeck);
    if (available) p.setString("AvailableCard", available);
    client = std::make_unique<ek::Client>(std::move(ctx), emberkin::buildGameScene);
    client->load();
    automation = std::make_unique<emberkin::Automation>(*client);
    emberkin::addOpenCommand(*automation, *client);
    cmd({{"cmd", "advance"}, {"seconds", 0.1}});
    EXPECT_TRUE(cmd({{"cmd", "open"}, {"screen", "deck"}})["ok"].get<bool>());
    cmd({{"cmd", "advance"}, {"seconds", 0.5}});
  }

  json cmd(const json& c) { return json::parse(automation->handle(c.dump())); }
  json drag(const std::string& from, const std::string& to) {
    json r = cmd({{"cmd", "drag"}, {"from", from}, {"to", to}});
    cmd({{"cmd", "advance"}, {"seconds", 0.3}});
    return r;
  }
  json tap(const std::string& path) {
    json r = cmd({{"cmd", "tap"}, {"path", path}});
    cmd({{"cmd", "advance"}, {"seconds", 0.3}});
    return r;
  }

  ek::Scene& scene() { return client->scene(); }
  ek::Prefs& prefs() { return client->ctx().prefs(); }
  ek::GameObject& obj(const std::string& name) {
    ek::GameObject* o = scene().findIncludingInactive(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  emberkin::GenerateCard& collection() { return *obj("AllAvailableCards").get<emberkin::GenerateCard>(); }
  emberkin::DeckBuilder& builder() { return *obj("AcceptDeck").get<emberkin::DeckBuilder>(); }
  std::string counter(const char* name) { return obj(name).child(0).label->text; }

  /// The names of the cards in the deck slots, "" for an empty slot.
  std::vector<std::string> deckNames() {
    std::vector<std::string> out;
    for (auto& slot : obj("MyDeckSlots").children()) {
      std::string n;
      for (auto& c : slot->children())
        if (!c->destroyed()) n = c->name;
      out.push_back(n);
    }
    return out;
  }
  /// The names on a page, in slot order.
  std::vector<std::string> pageNames(const std::string& page) {
    std::vector<std::string> out;
    for (auto& slot : obj(page).children())
      for (auto& c : slot->children())
        if (!c->destroyed() && c->get<emberkin::cardStats>()) out.push_back(c->name);
    return out;
  }
  std::string shownPage() {
    for (const char* p : {"Page1", "Page2", "Page3", "Page3b", "Page4", "Page4b", "Page5", "PageOther"})
      if (obj(p).activeSelf()) return p;
    return "";
  }
  /// The page a card lies on, or "" when it is not on one.
  std::string pageOf(const std::string& card) {
    ek::GameObject& c = obj(card);
    return c.parent() && c.parent()->parent() ? c.parent()->parent()->name : "";
  }
  /// Shows the page of `card` by its mana button, then drags it onto the first deck slot.
  json dragIn(const std::string& card) {
    showPageOf(card);
    return drag(card, "MyDeckSlots/0");
  }
  void showPageOf(const std::string& card) {
    const std::string page = pageOf(card);
    static const std::map<std::string, std::string> button{
        {"Page1", "Mana1"}, {"Page2", "Mana2"}, {"Page3", "Mana3"}, {"Page3b", "Mana3"},
        {"Page4", "Mana4"}, {"Page4b", "Mana4"}, {"Page5", "Mana5"}, {"PageOther", "Mana6+"}};
    if (shownPage() == page) return;
    tap(button.at(page));
    if (page == "Page3b" || page == "Page4b") tap("NextPage");
  }
};

inline const emberkin::Catalogue& catalogue() {
  static const emberkin::Catalogue c = [] {
    auto r = emberkin::loadCatalogue();
    if (!r) throw std::runtime_error(r.error().message);
    return r.value();
  }();
  return c;
}

}  // namespace buildertest
