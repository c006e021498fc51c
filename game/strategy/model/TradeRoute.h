#pragma once
// A trade route of a player between two star systems, and the tunable
// constants of route income (Data/Strategy/StrategyVars.txt).
//
// A route is proposed by the route update and put in use by the freighter
// rules; it is active while it is in use and no longer proposed. Only routes
// in use are saved, so every loaded route is active.
//
// Route status: 0 none, 1 potential, 2 dead, 3 new, 4 developing, 5 active.
#include "engine/core/ISerializable.h"

#include <cstdint>

// Values until the data file sets them: 25000, 2000, 5, 3, 0 and 0.
extern int32_t g_TradeRouteMaxIncome;
extern int32_t g_TradeRouteMinIncome;
extern int32_t g_TradeRouteReqFreighters;
extern int32_t g_TradeRouteStartupTurns;
extern int32_t g_TradeRouteStartupIncome;
extern int32_t g_TradeRouteReqPopulation;
// Turns in a row a sector may lack a player's freighters before the player is
// warned; 5 until the data file sets it.
extern int32_t g_TradeRouteFreighterWarningTurns;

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
    // the route in use and not proposed.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // In use and no longer proposed.
    bool IsActive() const { return m_bInUse && !m_bProposed; }

    int32_t m_OwnerId = 0;         // "tro": the id of the player that owns the start system
    int32_t m_FromIndex = -1;      // "trfr": star system index
    int32_t m_ToIndex = -1;        // "trto": star system index
    int32_t m_ActivationTurn = -1; // "trtc": the turn the route became active, -1 before
    // Not saved.
    bool m_bProposed = true;
    bool m_bInUse = false;
    int32_t m_Freighters = 0;
};

// Proposed, or activated less than the start-up time before the current turn;
// a route activated on turn 1 is established from the start.
bool TradeRouteIsStarting(const TradeRoute* route, int32_t currentTurn);
