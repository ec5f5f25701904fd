#pragma once
// The game's icon, an ember's flame on a dark tile, drawn by code for the window's title bar and
// task switcher. packaging/emberkin.svg is the same drawing for the desktop's menus.
#include <SDL.h>

namespace ek::sdl {

/// The icon as a size×size RGBA surface (the caller frees it), or null when SDL has no memory.
SDL_Surface* drawWindowIcon(int size);

}  // namespace ek::sdl
