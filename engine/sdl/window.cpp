/*
 * Opens the SDL window with its renderer and runs its frame cycle of events, drawing and
 * presenting. The constructor takes resources in dependency order, and each failure it detects
 * undoes the earlier steps by hand before throwing. Two flags link the per-frame methods:
 * pumpEvents and setFullscreen mark a redraw as due, render uses that mark up and records a draw
 * not yet shown, and present acts on that record.
 */
#include "engine/sdl/window.hpp"

#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

#include "engine/sdl/screenshot.hpp"
#include "engine/sdl/window_icon.hpp"

namespace ek::sdl {

namespace {

// With SDL video started: "" when its driver shows a window to someone, else why not.
std::string invisibleDriverReason() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return {};
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string driver = current ? current : "";
  if (driver != "offscreen" && driver != "dummy") return {};
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (!(x11 && *x11) && !(wayland && *wayland))
    return "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  // At least one variable is set here, so the list is never empty; DISPLAY=:0 with
  // WAYLAND_DISPLAY=wayland-0 reads "DISPLAY=:0, WAYLAND_DISPLAY=wayland-0".
  std::string named;
  if (x11 && *x11) named += std::string("DISPLAY=") + x11;
  if (wayland && *wayland)
    named += (named.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
  return "no display could be reached (" + named + ")";
}

}  // namespace

std::string noDisplayReason() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return std::string("SDL video does not start: ") + SDL_GetError();
  // Must come before the quit, after which SDL may have no current driver to ask about. SDL counts
  // subsystem starts, so this pair leaves an already open window running.
  std::string reason = invisibleDriverReason();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return reason;
}

SdlWindow::SdlWindow(const WindowConfig& config, PicturePainter& painter) {
  // The hints come first because SDL reads the screensaver one while video starts and the scale
  // quality as each texture is created.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw SdlError(std::string("SDL video does not start: ") + SDL_GetError());
  // An off-screen window would only burn the machine's cores drawing frames nobody sees.
  if (std::string why = invisibleDriverReason(); !why.empty()) {
    // A constructor that throws never reaches the destructor, so the start above is balanced here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw SdlError("cannot show the window: " + why);
  }
  IMG_Init(IMG_INIT_PNG);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.width, config.height, flags);
  if (!window_) {
    // Copied before the cleanup, whose own SDL calls could replace the message.
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw SdlError("cannot open the window: " + why);
  }
  fullscreen_ = config.fullscreen;
  if (SDL_Surface* icon = drawWindowIcon(64)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  SDL_SetWindowMinimumSize(window_, 320, 180);
  const char* env = std::getenv("EMBERKIN_SOFTWARE_RENDERER");
  // Unset, empty and exactly "0" leave acceleration allowed; any other value, even "false", forces
  // software.
  const bool forceSoftware = config.software || (env && std::strcmp(env, "0") != 0 && *env);
  if (!forceSoftware)
    renderer_ = SDL_CreateRenderer(
        window_, -1, SDL_RENDERER_ACCELERATED | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
  // Reached with a null renderer both when software is forced and when the accelerated one failed.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw SdlError("no renderer for the window: " + why);
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    software_ =
        (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0;
    // The software renderer reports vsync but does not wait for the display, so with it the
    // loop paces itself.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !software_;
  }
  SDL_RenderSetLogicalSize(renderer_, kLogicalWidth, kLogicalHeight);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  scene_ = std::make_unique<SceneRenderer>(renderer_, painter);
  store_ = std::make_unique<PictureStore>(config.pictureFolder, PictureStore::programIdentity());
  scene_->pictures().setStore(store_.get());
}

SdlWindow::~SdlWindow() {
  scene_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  IMG_Quit();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindow::pumpEvents(PointerInput& input) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET ||
        e.type == SDL_RENDER_DEVICE_RESET)
      redrawDue_ = true;
    const EventOutcome o = events_.handle(e, input, kLogicalWidth, kLogicalHeight);
    // Nothing here clears closed_, so every later call returns false too; the rest of the queue is
    // still handled.
    if (o.quit) closed_ = true;
    if (o.toggleFullscreen) setFullscreen(!fullscreen_);
  }
  return !closed_;
}

bool SdlWindow::render(Scene& scene, bool force) {
  const bool drawn = scene_->draw(scene, force || redrawDue_);
  redrawDue_ = false;
  // Accumulates, so a draw followed by a render that skips is still shown by the next present.
  drawnUnshown_ = drawnUnshown_ || drawn;
  return drawn;
}

void SdlWindow::present() {
  if (!drawnUnshown_) return;
  SDL_RenderPresent(renderer_);
  drawnUnshown_ = false;
}

bool SdlWindow::screenshot(Scene& scene, const std::string& path, std::string& error) {
  // Forced because an unchanged scene would be skipped, and the back buffer's contents are not
  // dependable after a present; for the same reason the pixels are read before presenting.
  render(scene, true);
  const bool ok = saveScreenshot(renderer_, path, error);
  present();
  return ok;
}

void SdlWindow::setFullscreen(bool on) {
  // The flag follows only a successful switch, so the next toggle starts from the mode really in
  // effect.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
  redrawDue_ = true;
}

}  // namespace ek::sdl
