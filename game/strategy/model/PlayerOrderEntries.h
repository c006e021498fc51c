#pragma once
// The entries of a player's turn orders (PlayerOrders) whose lists hold more
// than a single id. Every reference is a network id; the command step resolves
// them when it applies the orders. Each entry streams its fields positionally
// in the order of its members. Load is false, with the stream marked failed,
// as soon as one field does not arrive, so a cut record is never mistaken for
// an entry of defaults; the id lists of moves, transfers and queue orders are
// bounded before a single id is read.
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/SystemRecords.h"
#include "game/strategy/model/WeaponGroupSet.h"

#include <cstdint>
#include <string>
#include <vector>

class IDataStream;

// No path, transfer or build queue comes near this many ids.
constexpr int32_t kMaxOrderEntryIds = 10000;

// A ship to build: the client reserves the build order id as a new network id.
struct BuildShipsOrder {
    int32_t m_BuildOrderId = 0;
    int32_t m_DesignId = 0;
    int32_t m_SystemId = 0;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

// A build of a system's queue to cancel.
struct CancelBuildOrder {
    int32_t m_BuildOrderId = 0;
    int32_t m_SystemId = 0;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

// New output shares of a colony; the rates travel as a child object.
struct SystemRatesOrder {
    int32_t m_SystemId = 0;
    PlayerRates m_Rates;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

struct ShipActionOrder {
    int32_t m_ShipId = 0;
    int32_t m_Action = 0;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

// A fleet's new course: node or system ids, the first leg's end first. The
// ids travel inline after their count.
struct FleetMoveOrder {
    int32_t m_FleetId = 0;
    std::vector<int32_t> m_Path;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

// A repair or resupply request. The support handler gives the values their
// meaning: the source (a system or a ship), whether the source is a system,
// the kind of support, the ship asking and the amount.
struct SupportOrder {
    int32_t m_SourceId = 0;
    bool m_bFromSystem = false;
    int32_t m_SupportType = 0;
    int32_t m_ShipId = 0;
    float m_Amount = 0.0f;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

// Ships to move into a fleet at a location; the ship ids travel inline after
// their count.
struct TransferOrder {
    int32_t m_LocationId = 0;
    int32_t m_DestFleetId = 0;
    std::vector<int32_t> m_ShipIds;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

struct AbandonOrder {
    int32_t m_SystemId = 0;
    bool m_bAbandon = false;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

// A fleet's battle formation; the layout travels as a child object.
struct FleetLayoutOrder {
    int32_t m_FleetId = 0;
    FleetLayout m_Layout;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

struct FleetNameOrder {
    int32_t m_FleetId = 0;
    std::string m_Name;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

// Auto refuel or repair of a fleet, switched on or off.
struct AutoSupportOrder {
    int32_t m_FleetId = 0;
    int32_t m_SupportType = 0;
    bool m_bOn = false;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

struct GuardOrder {
    int32_t m_FleetId = 0;
    bool m_bGuard = false;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

// Savings or research given to another player, an amount per turn for a
// number of turns.
struct GiftOrder {
    int32_t m_PlayerId = 0;
    int32_t m_Amount = 0;
    int32_t m_Turns = 1;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

// The wanted order of a system's build queue, as build order ids; the ids
// travel as a child object holding their count and the ids.
struct BuildQueueOrder {
    int32_t m_SystemId = 0;
    std::vector<int32_t> m_BuildOrderIds;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};

// A design's weapon groups; the groups travel as a child object.
struct WeaponGroupsOrder {
    int32_t m_DesignId = 0;
    WeaponGroupSet m_Groups;

    template <class F> void Fields(F& f);
    bool Load(IDataStream& stream);
    void Save(IDataStream& stream);
};
