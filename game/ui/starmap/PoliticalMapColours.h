#pragma once
// The political map's colours: each system in its owner's display colour (the
// members of one alliance in their first member's), the glow sprite of an
// influence item, and the subdued systems' colour.
#include "engine/core/Math.h"

class StrategyClient;
class StrategyPlayer;
struct PoliticalMapPoint;

// One glow sprite of the political map.
struct PoliticalMapGlow {
    Vec3 m_Position;
    float m_Size = 0.0f; // 4 times the item's radius
    float m_Colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The player whose colour the owner's systems take: the first member (lowest
// player index) of the owner's alliance, else the owner itself.
const StrategyPlayer* PoliticalMapColourPlayer(const StrategyClient& client, const StrategyPlayer* owner);
// The system colour of the owner (GetSystemDisplayColor of its colour player).
void PoliticalMapSystemColour(const StrategyClient& client, const StrategyPlayer* owner, float out[4]);
// POLMAP_SYSCOLOR_SUBDUED.
void PoliticalMapSubduedColour(float out[4]);
// The glow of an influence item in the owner's colour: weight 1 to 100 runs the
// alpha from 0.3 to 0.8 and the brightness from 0.5 to 1.0. False (nothing to
// draw) for a weight at or below FLT_EPSILON or a radius at or below 0.
bool MakePoliticalMapGlow(const PoliticalMapPoint& item, float radius, const float ownerColour[4],
                          bool premultiplied, PoliticalMapGlow& out);
