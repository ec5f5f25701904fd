#pragma once
// Shapes shared by the look's drawings: stars, shields, hearts, drops, gems, swords and skulls,
// sized to a box so each drawing stays a few lines.
#include <vector>

#include "presentation/look/canvas.hpp"

namespace emberkin::look {

/// Points of an n-pointed star around (cx, cy), outer radius r1, inner r0, first point at `turn`
/// radians.
std::vector<float> starPoints(float cx, float cy, float r0, float r1, int n,
                              float turn = -1.5707963f);
/// Points of a regular polygon.
std::vector<float> polygonPoints(float cx, float cy, float r, int n, float turn = -1.5707963f);
/// A heater shield filling the box.
std::vector<float> shieldPoints(Box b);
/// Signed distance of a heart filling the box.
float sdHeart(float x, float y, Box b);
/// Signed distance of a drop (round bottom, point at the top) filling the box.
float sdDrop(float x, float y, Box b);

/// A sword pointing up-right across the box, steel blade and gold guard.
void drawSword(Canvas& c, Box b, float opacity = 1.f);
/// A heart with shading.
void drawHeart(Canvas& c, Box b, Rgba colour, float opacity = 1.f);
/// A skull, bone white with dark sockets.
void drawSkull(Canvas& c, Box b);
/// A flame rising in the box.
void drawFlame(Canvas& c, Box b, Rgba outer, Rgba inner, float opacity = 1.f);
/// A shaded shield with a rim.
void drawShield(Canvas& c, Box b, Rgba face, Rgba rim);
/// An arrow pointing up (grow) or down (reduce) in the box.
void drawUpDownArrow(Canvas& c, Box b, bool up, Rgba colour);

}  // namespace emberkin::look
