#pragma once
// A strategy client's copy of a star system: what the local player may see of
// it. The client creates one when it learns of a system and changes it only
// through the updates below, which the client's system-sync event calls with
// the server's data; it streams only the map node's part.
#include "game/strategy/galaxy/StarSystem.h"

#include <cstdint>

class ClientSystem : public StarSystem {
public:
    ClientSystem() = default;
    ~ClientSystem() override = default;
    ClientSystem(const ClientSystem&) = delete;
    ClientSystem& operator=(const ClientSystem&) = delete;

    // The gate, mined, refined and cloaked masks the local player may see.
    void ApplySensorMasks(uint32_t gate, uint32_t mined, uint32_t refined, uint32_t cloaked);
    // The figures the local player last saw become the system's.
    void ApplyPlayerView(const SystemPlayerView& view);
    // What only the owner learns: repair support, output modifier, slaves, the
    // build queue (designs by network id through the game's id map; an unknown
    // one is logged and leaves the order without a design), the owner's home
    // system and the plagues.
    void SetOwnerView(const SystemOwnerView& view);
    // The client learns no "DefSF" id: the defence fleet is the owner's
    // permanent fleet here that holds defence platforms.
    StarFleet* GetDefenceFleet() const override;

    int32_t m_ViewTurnStamp = 0; // the turn stamp of the last view applied
    int32_t m_ViewTurn = 0;      // its view turn ("VTrn")
    // The encounter the local player knows at the system, as the last
    // synchronisation told it (-1 for none).
    int32_t m_KnownEncounter = -1;
};
