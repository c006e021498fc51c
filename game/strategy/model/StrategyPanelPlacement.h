#pragma once
// Where two strategy panels put themselves: the host migration dialog inside
// its parent, and the rows of the objectives list one under the other.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

class Panel;

constexpr int32_t kHostMigrationDialogWidth = 500;

// The dialog's rectangle in the parent: centred until it has been placed, then
// kept where it is (current) but moved back inside the parent.
Rect PlaceHostMigrationDialog(const Rect& parent, const Rect& current, int32_t preferredHeight, bool placed);
// Gives each row the rectangle's x and width and its preferred height for that
// width, the first at the rectangle's top; returns the height used.
int32_t StackObjectiveRows(const std::vector<Panel*>& rows, const Rect& rect);
