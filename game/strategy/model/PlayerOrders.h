#pragma once
// One player's orders for one strategy turn. The player's client fills the
// record during the turn and sends it in the end-turn message; every machine
// stores each player's record and applies all of them at the start of turn
// processing, kind by kind in the order of kCommandOrder. The record holds no
// pointers to game objects: every reference is a network id, resolved when the
// orders are applied.
//
// The stream is positional (no labels), so the same bytes travel over the
// network and into a saved game: the player id, five flags each followed by
// its values when set, then the 21 lists in member order, each an int count and
// its entries. Records arrive from peers and saves, so Load bounds every count
// and refuses the whole record at the first field that does not arrive.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/GameStateWriters.h"
#include "game/strategy/model/PlayerOrderEntries.h"
#include "game/strategy/model/PlayerRecords.h"

#include <cstdint>
#include <functional>
#include <list>
#include <span>
#include <string>
#include <vector>

// The kinds of order a record holds, as the command step applies them.
enum OrderKind : int32_t {
    ORDER_NOTES,
    ORDER_ABANDON,
    ORDER_CANCEL_PROJECT,
    ORDER_START_PROJECT,
    ORDER_GIVE_SAVINGS,
    ORDER_GIVE_RESEARCH,
    ORDER_SYSTEM_RATES,
    ORDER_PERFORMANCE_MODIFIERS,
    ORDER_RESEARCH_PROJECT,
    ORDER_RESEARCH_RATE,
    ORDER_CREATE_DESIGN,
    ORDER_BUILD,
    ORDER_CANCEL_BUILD,
    ORDER_BUILD_QUEUE,
    ORDER_REMOVE_DESIGN,
    ORDER_WEAPON_GROUPS,
    ORDER_SUPPORT,
    ORDER_TRANSFER_SHIPS,
    ORDER_FLEET_LAYOUT,
    ORDER_FLEET_NAME,
    ORDER_AUTO_SUPPORT,
    ORDER_GUARD,
    ORDER_SHIP_ACTION,
    ORDER_FLEET_MOVE,
    ORDER_RESEARCH_BOOST,
    ORDER_SURRENDER,
    ORDER_KIND_COUNT,
};

// One step of the command step. A step is applied to every record, in record
// order, before the next step starts; within a step a record's kinds go in the
// listed order (only the research settings share a step).
struct OrderStep {
    static constexpr int32_t kMaxKinds = 3;

    OrderKind m_Kinds[kMaxKinds];
    int32_t m_KindCount;
};

// The command step's order. Notes, abandonments and the projects come first
// so that later orders see their effect; moves, the research boost and
// surrender come last.
inline constexpr OrderStep kCommandOrder[] = {
    {{ORDER_NOTES}, 1},
    {{ORDER_ABANDON}, 1},
    {{ORDER_CANCEL_PROJECT}, 1},
    {{ORDER_START_PROJECT}, 1},
    {{ORDER_GIVE_SAVINGS}, 1},
    {{ORDER_GIVE_RESEARCH}, 1},
    {{ORDER_SYSTEM_RATES}, 1},
    {{ORDER_PERFORMANCE_MODIFIERS, ORDER_RESEARCH_PROJECT, ORDER_RESEARCH_RATE}, 3},
    {{ORDER_CREATE_DESIGN}, 1},
    {{ORDER_BUILD}, 1},
    {{ORDER_CANCEL_BUILD}, 1},
    {{ORDER_BUILD_QUEUE}, 1},
    {{ORDER_REMOVE_DESIGN}, 1},
    {{ORDER_WEAPON_GROUPS}, 1},
    {{ORDER_SUPPORT}, 1},
    {{ORDER_TRANSFER_SHIPS}, 1},
    {{ORDER_FLEET_LAYOUT}, 1},
    {{ORDER_FLEET_NAME}, 1},
    {{ORDER_AUTO_SUPPORT}, 1},
    {{ORDER_GUARD}, 1},
    {{ORDER_SHIP_ACTION}, 1},
    {{ORDER_FLEET_MOVE}, 1},
    {{ORDER_RESEARCH_BOOST}, 1},
    {{ORDER_SURRENDER}, 1},
};

class PlayerOrders : public ISerializable {
public:
    // No turn of one player comes near this many orders of one kind.
    static constexpr int32_t kMaxEntriesPerList = 100000;
    static constexpr int32_t kModifierCount = 3;

    // Load appends the stream's orders to the lists (callers load into a fresh
    // record) and takes its settings. A count out of range or a field that
    // does not arrive logs, marks the stream failed and leaves the record as it was.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // The merge rules: every order the client gives goes into the record by
    // its kind's rule. A later order about the same subject replaces the
    // earlier one, and some opposite orders of one turn cancel each other, so
    // the record never holds two orders the server would apply in turn.
    void SetResearchRate(float rate);
    // -1 stops research.
    void SetResearchProject(int32_t project);
    // Boosts of one turn add up; the factor of the last one is kept.
    void AddBoost(int32_t amount, float factor);
    void SetSurrender(bool toPlayer, int32_t targetPlayerId);
    // Takes back a surrender of this turn: the surrender setting is unset.
    void WithdrawSurrender();
    void SetPerformanceModifiers(float first, float second, float third);
    void AddCreateDesign(const ShipBlueprint& blueprint, int32_t designId);
    void AddBuild(int32_t systemId, int32_t designId, int32_t newShipId);
    void SetSystemRates(int32_t systemId, const PlayerRates& rates);
    // Replaces text and turn of the note about the same object, or appends.
    void SetNote(const PlayerNote& note);
    void SetShipAction(int32_t shipId, int32_t action);
    // An empty path stops the fleet.
    void SetFleetMove(int32_t fleetId, const std::vector<int32_t>& path);
    void AddSupport(const SupportOrder& order);
    void AddTransfer(const TransferOrder& order);
    // Keeping a system (abandon false) takes back an abandonment of this turn
    // and adds nothing.
    void SetAbandon(int32_t systemId, bool abandon);
    void SetFleetName(int32_t fleetId, const std::string& name);
    // One entry per fleet and support type.
    void SetAutoSupport(int32_t fleetId, int32_t supportType, bool on);
    void SetGuard(int32_t fleetId, bool guard);
    // One gift per recipient and kind.
    void SetGiveSavings(int32_t playerId, int32_t amount, int32_t turns);
    void SetGiveResearch(int32_t playerId, int32_t amount, int32_t turns);
    // Starting a project whose cancellation is pending takes the cancellation
    // back, and the other way round; the server hears of neither.
    void AddStartProject(int32_t projectId);
    void AddCancelProject(int32_t projectId);
    void SetBuildQueue(int32_t systemId, const std::vector<int32_t>& buildOrderIds);
    void SetWeaponGroups(int32_t designId, const WeaponGroupSet& groups);

    // The fleet is gone: drops its move, layout, name and guard entries (the
    // first of each) and every auto-support entry of it.
    void RemoveFleetOrders(int32_t fleetId);
    // Back to a fresh record: every setting unset, every list empty.
    void Reset();

    // Removing design D: when this record creates D and builds none of it, the
    // creation and D's weapon groups are dropped and the server never hears of
    // D; otherwise the removal is appended.
    void AddRemoveDesign(int32_t designId);
    // Replaces the layout of the fleet's entry, or appends one.
    void SetFleetLayout(int32_t fleetId, const FleetLayout& layout);
    // Takes the build order out of the system's queue order (dropping that
    // entry once empty). A build of this record is dropped in place of a
    // cancellation, and with it a design of this record that was created only
    // for it and is pending removal; any other build gets a cancellation.
    void AddCancelBuild(int32_t systemId, int32_t buildOrderId);

    // Calls apply(kind, record) for every step of kCommandOrder, every record
    // and every kind of the step. The handler walks the kind's list itself.
    static void ForEachInCommandOrder(std::span<PlayerOrders> records,
                                      const std::function<void(OrderKind, PlayerOrders&)>& apply);

    int32_t m_PlayerId = 0;

    float m_ResearchRate = 0.0f;
    bool m_bResearchRateSet = false;
    int32_t m_ResearchProject = 0; // -1 stops research
    bool m_bResearchProjectSet = false;
    int32_t m_BoostAmount = 0;
    float m_BoostValue = 0.0f; // passed through to the boost handler unchanged
    bool m_bBoostSet = false;
    bool m_bSurrender = false;
    int32_t m_SurrenderTarget = 0;
    bool m_bSurrenderSet = false;
    float m_PerformanceModifiers[kModifierCount] = {1.0f, 1.0f, 1.0f};
    bool m_bPerformanceModifiersSet = false;

    std::list<DesignListEntry> m_CreateDesigns;  // list 1
    std::list<int32_t> m_RemoveDesigns;          // list 2
    std::list<BuildShipsOrder> m_Builds;         // list 3
    std::list<CancelBuildOrder> m_CancelBuilds;  // list 4
    std::list<SystemRatesOrder> m_SystemRates;   // list 5
    std::list<PlayerNote> m_Notes;               // list 6
    std::list<ShipActionOrder> m_ShipActions;    // list 7
    std::list<FleetMoveOrder> m_FleetMoves;      // list 8
    std::list<SupportOrder> m_Supports;          // list 9
    std::list<TransferOrder> m_Transfers;        // list 10
    std::list<AbandonOrder> m_Abandons;          // list 11
    std::list<FleetLayoutOrder> m_FleetLayouts;  // list 12
    std::list<FleetNameOrder> m_FleetNames;      // list 13
    std::list<AutoSupportOrder> m_AutoSupports;  // list 14
    std::list<GuardOrder> m_Guards;              // list 15
    std::list<GiftOrder> m_GiveSavings;          // list 16
    std::list<GiftOrder> m_GiveResearch;         // list 17
    std::list<int32_t> m_StartProjects;          // list 18
    std::list<int32_t> m_CancelProjects;         // list 19
    std::list<BuildQueueOrder> m_BuildQueues;    // list 20
    std::list<WeaponGroupsOrder> m_WeaponGroups; // list 21

private:
    // Moves the other record's settings here and appends its lists.
    void Absorb(PlayerOrders& other);
};
