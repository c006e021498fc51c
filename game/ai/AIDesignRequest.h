#pragma once
// What the AI asks of a ship design: a class, a least range, an AI ship role
// and design flags; composed into a blueprint (AIComposeShipBlueprint.h) or
// tested against an existing design or ship.
#include <cstdint>

class AIPlayerContext;
class ShipDesign;
class StarShip;
struct ResolvedBlueprint;

enum AIDesignFlags : uint32_t {
    AIDESIGN_SMALLER_CLASS = 0x1,
    AIDESIGN_LARGER_CLASS = 0x2,
    AIDESIGN_CLOAKING = 0x4,
    AIDESIGN_DEFLECTOR = 0x8,
    AIDESIGN_SENSORS = 0x10,
    AIDESIGN_NO_FULL_MINER = 0x20,
    AIDESIGN_NO_TRACKING = 0x10000,
    AIDESIGN_MORE_POINT_DEFENCE = 0x20000,
    AIDESIGN_STEALTH_ARMOUR = 0x10000000,
    // The flags that are design capabilities (ResolvedBlueprint::GetCapabilities).
    AIDESIGN_CAPABILITIES = 0x1C,
};

struct AIDesignRequest {
    int32_t m_ShipClass = 0;
    float m_MinRange = 0.0f; // 0 or less: no minimum
    int32_t m_Role = 0;      // AIShipRole; 0 in a match test: any role
    uint32_t m_Flags = 0;
};

// 0 when the blueprint passes the range, role and capability tests of the
// request, else 3.4028235e38.
float AIDesignMatchesRequest(const AIPlayerContext* context, const AIDesignRequest& request,
                             const ResolvedBlueprint& blueprint);
bool AIShipDesignMatches(const AIPlayerContext* context, const AIDesignRequest& request,
                         const ShipDesign* design);
// With flag 0x20 a mining ship whose ore hold is full does not match.
bool AIShipMatchesRequest(const StarShip* ship, const AIDesignRequest& request,
                          const AIPlayerContext* context);
// AIShipMatchesRequest's test of the ship itself, beside its design's: a full
// mining ship refused by flag 0x20.
bool AIShipRefusedAsFullMiner(const StarShip& ship, const AIDesignRequest& request);
