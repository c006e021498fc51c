#pragma once
// Layout helpers on the interface's integer rectangles (x, y, width, height;
// the right and bottom edges x + width and y + height are exclusive).
#include "engine/core/Math.h"

#include <cstdint>

// rect moved so it is centred in outer, keeping its size (integer division
// truncating; a rect larger than outer gets a negative offset).
Rect CenterRectIn(const Rect& rect, const Rect& outer);
// rect moved, keeping its size, to lie inside outer: first against the right
// and bottom edges, then the left and top, so a rect larger than outer sticks
// out on the right or bottom.
Rect ClampRectInside(const Rect& rect, const Rect& outer);
// rect shrunk by dx on the left and right and dy at the top and bottom; a size
// that would be 0 or less becomes 0 at the unchanged position. Stores the
// result when out is given and returns the new width.
int32_t InsetRect(Rect* out, const Rect& rect, int32_t dx, int32_t dy);
// When a and b overlap with positive area a becomes their intersection and the
// result is true; otherwise a is unchanged (touching rectangles do not overlap).
bool IntersectRect(Rect& a, const Rect& b);
// rect takes outer's position and the largest size inside outer with rect's
// proportions; a zero width or height keeps that side 0.
void FitRectAspect(Rect& rect, const Rect& outer);
