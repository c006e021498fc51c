#pragma once
// A trade route of a player between two of its star systems, and the tunable
// constants of route income (Data/Strategy/StrategyVars.txt).
//
// Route status: 0 none, 1 potential, 2 dead, 3 new, 4 developing, 5 active.
// Only active routes are saved, so every loaded route is active and not held back.
#include "engine/core/ISerializable.h"

#include <cstdint>

// Values until the data file sets them: 25000, 2000, 5, 3, 0 and 0.
extern int32_t g_TradeRouteMaxIncome;
extern int32_t g_TradeRouteMinIncome;
extern int32_t g_TradeRouteReqFreighters;
extern int32_t g_TradeRouteStartupTurns;
extern int32_t g_TradeRouteStartupIncome;
extern int32_t g_TradeRouteReqPopulation;

class TradeRoute : public ISerializable {
public:
    enum Status : int32_t {
        STATUS_NONE = 0,
        STATUS_POTENTIAL = 1,
        STATUS_DEAD = 2,
        STATUS_NEW = 3,
        STATUS_DEVELOPING = 4,
        STATUS_ACTIVE = 5,
    };

    // "tro", "trfr", "trto", "trtc". Loading drops the older "frnd" and marks
    // the route active and not held back.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_OwnerId = 0;   // "tro": the owning player's id
    int32_t m_FromIndex = 0; // "trfr": star system index
    int32_t m_ToIndex = 0;   // "trto": star system index
    int32_t m_StartTurn = 0; // "trtc": the turn the route was set up
    // Not saved.
    bool m_bHeldBack = false;
    bool m_bActive = false;
    int32_t m_Freighters = 0;
};

// Held back, or set up less than the start-up time before the current turn; a
// route set up on turn 1 is established from the start.
bool TradeRouteIsStarting(const TradeRoute* route, int32_t currentTurn);
