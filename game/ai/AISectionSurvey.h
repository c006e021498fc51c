#pragma once
// Design upkeep: what an AI player can build with this turn. The section
// survey picks the sections the player may use and, per ship class, the best
// and the cheapest engine, the engine and node-bore ranges, the longest
// mission-section range and the smallest refuelling capacity; from these come
// the travel ranges that path finding uses. The idle-design search lists the
// player's designs that no ship and no build order uses.
//
// Lockstep: sections in dictionary order, designs in the player's list order,
// fleets and colonies in the client's order.
#include "game/defs/SectionDictionary.h"

class AIPlayerContext;
class ShipDesign;
class StrategyPlayer;

// The largest float: the ranges of a player without any such section.
constexpr float kAINoRangeLimit = 3.4028235e38f;

void AISurveySections(AIPlayerContext& context);
// The survey's filter: a rebel AI drops command sections other than its own
// three, a player with the AI bonus keeps everything, any other player drops
// the AI-controlled sections.
bool AIMayUseSection(const StrategyPlayer& player, const SectionDictionary::Section& section);
// The survey's second half: the per-class members and the travel ranges
// from the available sections.
void AIRateAvailableSections(AIPlayerContext& context);
void AIFindIdleDesigns(AIPlayerContext& context);
// Into the designs in use (once) and out of the idle designs.
void AIMarkDesignInUse(AIPlayerContext& context, ShipDesign* design);
// The section's range, plus 3 for each of its DRV_RecFiss and DRV_PlsmFoc
// options the player has researched.
float AIEngineRange(const StrategyPlayer* player, const SectionDictionary::Section* section);
