// Window input: mouse, touch and key events put on SDL's queue reach the engine's pointer
// input as presses, drags and drops, the same ones an automation drag makes.
#include <gtest/gtest.h>

#include <sstream>

#include "apps/common/automation.hpp"
#include "engine/behaviour.hpp"
#include "engine/scene.hpp"
#include "tests/window_fixture.hpp"

namespace {

using windowtest::Screen;

// Turns each pointer callback into a line of text. Several recorders can share one list, which
// then shows the order of events across objects as well as within one.
struct Recorder : ek::BehaviourT<Recorder> {
  static constexpr const char* kTypeName = "Recorder";
  // Not owned. It has to be set right after the component is added, because the callbacks other
  // than onDrag's position change write through it unchecked.
  std::vector<std::string>* out = nullptr;
  std::string me() const { return gameObject().name; }
  void onPress(bool down) override {
    // The touch number is read during the callback, so the line shows which button or finger the
    // engine holds responsible at that moment.
    out->push_back(me() + (down ? " press " : " release ") +
                   std::to_string(scene().input().touchId()));
  }
  void onClick() override { out->push_back(me() + " click"); }
  void onDragStart() override {
    // A carried card lets the pointer see what lies beneath it, as the game's drag item does.
    if (gameObject().touch) gameObject().touch->enabled = false;
    out->push_back(me() + " dragstart");
  }
  void onDrag(ek::Vec2 d) override {
    // A dragged card follows the pointer, as a hand card does.
    gameObject().position = gameObject().position + d;
    // Drag lines in a row are folded into one, so eight moves leave a single "drag" and the
    // expected lists do not depend on the number of steps.
    if (out->empty() || out->back() != me() + " drag") out->push_back(me() + " drag");
  }
  void onDragEnd() override {
    // Undoes what onDragStart switched off, so the object can be pressed again after the drag.
    if (gameObject().touch) gameObject().touch->enabled = true;
    out->push_back(me() + " dragend");
  }
  void onDrop(ek::GameObject* d) override { out->push_back(me() + " drop " + (d ? d->name : "?")); }
};

// A card at (300, 600) and a slot at (800, 300) that log to one list. The scene's recorders point
// into this object, so the tests declare it before the Screen and it is destroyed after it.
struct Board {
  std::vector<std::string> events;
  ek::GameObject *card = nullptr, *slot = nullptr;
  void build(ek::Scene& s) {
    slot = &s.create("Slot");
    slot->position = {800, 300};
    slot->touch = ek::TouchArea{{106, 146}, true, 1};
    slot->add<Recorder>().out = &events;
    card = &s.create("Card");
    card->position = {300, 600};
    card->touch = ek::TouchArea{{100, 140}, true, 60};
    card->add<Recorder>().out = &events;
  }
};

Uint32 windowId(Screen& s) { return SDL_GetWindowID(s.window->sdlWindow()); }

// Only queues the event; the scene sees it when the window next pumps its events, usually in the
// next frame().
void pushButton(Screen& s, Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = windowId(s);
  e.button.which = 0;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// The position is absolute, while dx and dy are the change since the previous event. The state
// marks the left button as held.
void pushMotion(Screen& s, int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = windowId(s);
  e.motion.which = 0;
  e.motion.state = SDL_BUTTON_LMASK;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  SDL_PushEvent(&e);
}

// A finger drag as the automation does it: press, eight steps with a frame each, release.
void mouseDrag(Screen& s, ek::Vec2 from, ek::Vec2 to) {
  pushButton(s, SDL_MOUSEBUTTONDOWN, static_cast<int>(from.x), static_cast<int>(from.y));
  s.frame();
  ek::Vec2 last = from;
  for (int i = 1; i <= 8; ++i) {
    // From (300, 600) to (800, 300) the first step is (362.5, 562.5), sent as 362, 562 with a
    // change of 62, -37. Step eight lands exactly on the target.
    const ek::Vec2 p = from + (to - from) * (i / 8.f);
    pushMotion(s, static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.x - last.x),
               static_cast<int>(p.y - last.y));
    // Keeps the unrounded point, so the next change is measured from the true path and not from
    // the truncated pixel.
    last = p;
    s.frame();
  }
  pushButton(s, SDL_MOUSEBUTTONUP, static_cast<int>(to.x), static_cast<int>(to.y));
  s.frame();
}

TEST(WindowInput, AMouseDragPressesDragsAndDropsOnTheSlotBelow) {
  Board b;
  Screen screen([&](ek::Scene& s) { b.build(s); });
  mouseDrag(screen, {300, 600}, {800, 300});
  // The slot hears the drop before the card hears the end of its drag, and the release comes last.
  // The slot can be found under the pointer because the card's touch area is off while it is
  // carried.
  const std::vector<std::string> want = {"Card press -1",  "Card dragstart", "Card drag",
                                         "Slot drop Card", "Card dragend",   "Card release -1"};
  EXPECT_EQ(b.events, want);
  // One unit of slack allows for mouse positions being whole pixels.
  EXPECT_NEAR(b.card->position.x, 800, 1);
  EXPECT_NEAR(b.card->position.y, 300, 1);
}

TEST(WindowInput, AWindowDragAndAnAutomationDragAreTheSameEvents) {
  // Each way of dragging gets its own board and its own window, so neither list can pick up events
  // from the other.
  Board viaWindow, viaAutomation;
  {
    Screen screen([&](ek::Scene& s) { viaWindow.build(s); });
    mouseDrag(screen, {300, 600}, {800, 300});
  }
  {
    Screen screen([&](ek::Scene& s) { viaAutomation.build(s); });
    emberkin::Automation automation(*screen.client);
    const std::string reply = automation.handle(R"({"cmd":"drag","from":"Card","to":"Slot"})");
    EXPECT_NE(reply.find("\"ok\":true"), std::string::npos) << reply;
  }
  // The two lists are compared with each other, so this holds the automation to the window's
  // behaviour whatever the exact events are.
  EXPECT_EQ(viaWindow.events, viaAutomation.events);
}

TEST(WindowInput, AClickWithoutMovingIsAClickAndOtherButtonsCarryTheirTouch) {
  Board b;
  Screen screen([&](ek::Scene& s) { b.build(s); });
  // Press and release are both queued before a single frame, so one pump has to deliver the two in
  // order and not just the final state.
  pushButton(screen, SDL_MOUSEBUTTONDOWN, 300, 600);
  pushButton(screen, SDL_MOUSEBUTTONUP, 300, 600);
  screen.frame();
  pushButton(screen, SDL_MOUSEBUTTONDOWN, 300, 600, SDL_BUTTON_RIGHT);
  // The left button going down while the right holds the press changes nothing.
  pushButton(screen, SDL_MOUSEBUTTONDOWN, 300, 600, SDL_BUTTON_LEFT);
  pushButton(screen, SDL_MOUSEBUTTONUP, 300, 600, SDL_BUTTON_RIGHT);
  screen.frame();
  pushButton(screen, SDL_MOUSEBUTTONDOWN, 300, 600, SDL_BUTTON_MIDDLE);
  pushButton(screen, SDL_MOUSEBUTTONUP, 300, 600, SDL_BUTTON_MIDDLE);
  screen.frame();
  // Left, right and middle show up as touches -1, -2 and -3, and each click follows its release.
  const std::vector<std::string> want = {"Card press -1", "Card release -1", "Card click",
                                         "Card press -2", "Card release -2", "Card click",
                                         "Card press -3", "Card release -3", "Card click"};
  EXPECT_EQ(b.events, want);
}

TEST(WindowInput, FingerEventsDragLikeTheMouseAndSynthesizedMouseEventsAreIgnored) {
  Board b;
  Screen screen([&](ek::Scene& s) { b.build(s); });
  auto finger = [&](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.windowID = windowId(screen);
    // SDL gives finger positions as fractions of the window, so pixels are divided by its 1280 by
    // 720 size: (300, 600) becomes about (0.234, 0.833).
    e.tfinger.x = x / 1280.f;
    e.tfinger.y = y / 720.f;
    SDL_PushEvent(&e);
  };
  finger(SDL_FINGERDOWN, 300, 600);
  // What SDL makes up from a touch for programs that only read the mouse.
  SDL_Event fake{};
  fake.type = SDL_MOUSEBUTTONDOWN;
  fake.button.windowID = windowId(screen);
  // This id is SDL's mark for a mouse event made from a touch, and the only thing here that tells
  // it from a real left press.
  fake.button.which = SDL_TOUCH_MOUSEID;
  fake.button.button = SDL_BUTTON_LEFT;
  fake.button.x = 300;
  fake.button.y = 600;
  SDL_PushEvent(&fake);
  screen.frame();
  for (int i = 1; i <= 8; ++i) {
    // Walks the same line as the mouse drag: step 4 is at (550, 450) and step 8 at (800, 300).
    finger(SDL_FINGERMOTION, 300 + 500 * i / 8.f, 600 - 300 * i / 8.f);
    screen.frame();
  }
  finger(SDL_FINGERUP, 800, 300);
  screen.frame();
  // The finger is touch 0, although its SDL finger id is 7. The single press shows that the
  // made-up mouse event left no trace.
  const std::vector<std::string> want = {"Card press 0",   "Card dragstart", "Card drag",
                                         "Slot drop Card", "Card dragend",   "Card release 0"};
  EXPECT_EQ(b.events, want);
}

TEST(WindowInput, EscapeIsTheBackKeyForOneFrame) {
  Board b;
  Screen screen([&](ek::Scene& s) { b.build(s); });
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = windowId(screen);
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  SDL_PushEvent(&e);
  // Pumps directly instead of calling screen.frame(), which would also run the client's frame and
  // so end the key press before it could be checked.
  screen.window->pumpEvents(screen.scene().input());
  EXPECT_TRUE(screen.scene().input().keyPressed("back"));
  screen.client->frame(1.0 / 60);
  EXPECT_FALSE(screen.scene().input().keyPressed("back"));
}

TEST(WindowInput, ClosingTheWindowEndsThePump) {
  Board b;
  Screen screen([&](ek::Scene& s) { b.build(s); });
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  // The pump's result reports the close at once, and closed() still tells it afterwards.
  EXPECT_FALSE(screen.window->pumpEvents(screen.scene().input()));
  EXPECT_TRUE(screen.window->closed());
}

}  // namespace
