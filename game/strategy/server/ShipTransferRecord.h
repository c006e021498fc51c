#pragma once
// One ship handed from one player to another, as the giving side describes
// it: everything needed to make the ship again for its new owner once the old
// one is gone (its design's data, its state, where it stood). Callers fill
// one record per ship and pass them to StrategyServer::ReceiveShips. The
// record holds the old ship by id, so it stays safe after that ship is removed.
#include "engine/core/Math.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/StrategyEvents.h"

#include <cstdint>

class StarShip;
class StarSystem;
class StrategyPlayer;

struct ShipTransferRecord {
    // Design ability: the ship is a defence platform.
    static constexpr uint32_t kDefencePlatformAbility = 0x400;

    // Clears the record, then takes the ship's owner, design, state and
    // place; a null ship leaves the record empty.
    void Fill(const StarShip* ship);
    bool IsDefencePlatform() const { return (m_AbilityFlags & kDefencePlatformAbility) != 0; }

    StrategyPlayer* m_pOwner = nullptr;
    // The old design's id (0 without a design): records of one design share
    // one new design.
    uint32_t m_DesignKey = 0;
    uint32_t m_ShipId = 0;
    ShipBlueprint m_DesignData;
    ShipStateRecord m_State;
    // The old design's ability flags.
    uint32_t m_AbilityFlags = 0;
    // The ship stood as a deployed gate.
    bool m_bGate = false;
    // The system the ship's fleet was at (null in flight) and the fleet's position.
    StarSystem* m_pLocation = nullptr;
    Vec3 m_Position;
};
