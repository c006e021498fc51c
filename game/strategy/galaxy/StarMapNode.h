#pragma once
// The common base of everything with a place on the galaxy map: star systems,
// fleets and other locations (trade sectors).
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class StarFleet;
class StarShip;
class StrategyPlayer;

class StarMapNode : public NetworkObject {
public:
    enum Kind : int32_t { KIND_STARSYSTEM = 0, KIND_FLEET = 1, KIND_LOCATION = 2 };

    // The fleets standing at the node, in the node's order.
    virtual int32_t GetFleetCount() const { return static_cast<int32_t>(m_Fleets.size()); }
    virtual StarFleet* GetFleetItem(int32_t index) const
    {
        return index >= 0 && index < GetFleetCount() ? m_Fleets[static_cast<size_t>(index)] : nullptr;
    }

    // The player's bit in mask A, B, C; false for no player.
    bool TestPlayerMaskA(const StrategyPlayer* player) const;
    bool TestPlayerMaskB(const StrategyPlayer* player) const;
    bool TestPlayerMaskC(const StrategyPlayer* player) const;
    bool TestPlayerMaskBorC(const StrategyPlayer* player) const;
    // The linked record while its presence flag is set, else null.
    void* GetLinkedRecord() const { return m_bHasLinkedRecord ? m_pLinkedRecord : nullptr; }
    int32_t GetMapLink() const { return m_MapLink; }
    // The player's first fleet here that is a freighter (ability 0x80000).
    StarFleet* FindFreighterFleet(const StrategyPlayer* player) const;

    int32_t m_Kind = KIND_STARSYSTEM;
    Vec3 m_Position;
    uint32_t m_MaskA = 0;
    uint32_t m_MaskB = 0;
    uint32_t m_MaskC = 0;
    bool m_bHasLinkedRecord = false;
    void* m_pLinkedRecord = nullptr;
    int32_t m_MapLink = 0;
    std::vector<StarFleet*> m_Fleets;
};
