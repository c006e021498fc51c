#pragma once
// One ship of the strategy layer: a built instance of a design that belongs to
// a player and sits in a fleet. It carries what changes between turns and
// battles (remaining range, section health, the health of damaged mounts,
// supplies, ore, prisoners); everything else is read through its design.
//
// Derived values (capabilities, command value, effective range, prisoner
// capacity) are never saved: they are recomputed from the design after
// construction, loading, repair and any change of health or of the deployed flag.
#include "engine/core/ISerializable.h"
#include "engine/net/NetworkObject.h"
#include "game/strategy/model/PrisonerHold.h"
#include "game/strategy/model/TripleSum.h"

#include <cstdint>
#include <vector>

class IStarFleet;
class IStarSystem;
class ShipDesign;
class StrategyPlayer;
struct ShipStateRecord;

// The health of one weapon mount, in bank order.
struct MountHealth {
    float m_Current = 0.0f;
    float m_Maximum = 0.0f;
};

// The mount list as ships and battle damage states stream it: the count, then
// current and maximum of each entry, all unlabelled. Reading refuses an absurd
// count (the stream fails and the list is emptied) and keeps only the entries
// that arrived whole; who names the caller in the log. True when the whole
// list was read.
void StreamWriteMountList(IDataStream& stream, const std::vector<MountHealth>& mounts);
bool StreamReadMountList(IDataStream& stream, const char* who, std::vector<MountHealth>& mounts);

class StarShip : public NetworkObject, public ISerializable {
public:
    enum SupplyKind : int32_t { SUPPLY_FUEL = 0, SUPPLY_REPAIR = 1 };
    // RefreshFromDesign flags.
    enum RefreshFlag : int32_t { REFRESH_RANGE = 1, REFRESH_HEALTH = 2 };
    // Upkeep states (also the ship's command category).
    static constexpr int32_t kRankBonusThreshold = 13;

    // Takes range, supplies and health from the design when there is one.
    explicit StarShip(ShipDesign* design = nullptr, StrategyPlayer* owner = nullptr);

    // Sections and range.
    bool IsSectionLost(int32_t slot) const;
    bool IsEngineLost() const { return IsSectionLost(2); }
    // Bit k set for each section k (0 mission, 1 command, 2 engine) the design
    // names and the ship has lost; 0 for a dreadnought, which loses none.
    uint32_t DestroyedSectionMask() const;
    bool HasRefinerySection() const;
    int32_t GetEngineValue() const;
    float GetRange() const { return m_CurrentMaxRange; }
    bool IsOutOfRange() const;
    // A tanker or repair ship below the dreadnought class whose own fuel is
    // spent (the supply its range gives is nearly zero).
    bool CanRefuelNow() const;
    void UpdateRange();
    void UpdatePrisonerCapacity();
    void UpdateCommandValue();
    void UpdateCapabilities();
    // The four derived values, in order.
    void RefreshDerived();
    bool HasFlags(uint32_t mask) const { return (m_Flags & mask) == mask; }
    // Adds the range that amount supply units buy, within 0 and the effective range.
    bool AddRange(float amount);
    float GetRangeShare(float amount) const;

    // Supplies: kind 0 fuel (against the design's refuelling capacity), kind 1
    // repair points (against its repair capacity). Other kinds give 0.
    void GetSupply(int32_t kind, float* value, float* capacity) const;
    void RefillSupply(int32_t kind);
    void UseSupply(int32_t kind, float amount);
    // Kind 0: range in supply units; kind 1: health with the mounts.
    void GetSupplyDelta(int32_t kind, float* outLack, float* outCurrent, float* outMaximum) const;
    bool NeedsRepair() const;
    void ApplySupply(int32_t kind, float amount);
    // Repairs the mounts in order first, then the sections; returns what is
    // left of the amount.
    float Repair(float amount);
    void SetStatusFlag(uint8_t status);
    // Flag 1 refills the range and the fuel carried for others, flag 2 the
    // health, the mounts and the repair points; the derived values are
    // recomputed either way.
    void RefreshFromDesign(int32_t flags);

    // Upkeep, rank and health.
    int32_t GetUpkeepState() const;
    int32_t GetUpkeep() const;
    int32_t GetRank() const;
    bool IsHighRank() const { return GetRank() > 12; }
    int32_t GetHealthBand() const;
    void GetHealthTotals(float* outCurrent, float* outMaximum) const;
    // Mounts of banks of the turret class: how many, and how many still work.
    void CountMounts(int32_t& outWorking, int32_t& outTotal, int32_t turretClass) const;
    void CountBoardingCraftMounts(int32_t& outWorking, int32_t& outTotal) const;
    bool AllMountsDestroyed() const;
    // The warhead level the ship's weapons fire with.
    static int32_t GetWarheadLevel(const StarShip* ship);

    // The system the ship's fleet is at; null in transit or without a fleet.
    IStarSystem* GetSystem() const;

    // After a battle has set the ship's health: refreshes the derived values,
    // drops the supplies and the range the ship can no longer hold, and halts
    // (with an event to the owner) refining, mining or dumping ore once the
    // section that did it is lost. Null does nothing (ShipActionDamage.cpp).
    static void CheckActionDamage(StarShip* ship);

    // The state that changes between turns and battles, as the clients are
    // sent it and a hand-over to another player carries it. Importing
    // recomputes the derived values.
    void ExportState(ShipStateRecord& out) const;
    void ImportState(const ShipStateRecord& state);

    // The sync-log checksum of the ship's state.
    uint32_t ComputeChecksum() const;

    // References resolve through the strategy game's id map (ModelIdFields).
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    ShipDesign* m_pDesign = nullptr;        // "DesID"
    IStarFleet* m_pFleet = nullptr;         // "FltID"
    StrategyPlayer* m_pOwner = nullptr;     // "PlrID"
    float m_Range = 0.0f;                   // "Range": remaining range
    TripleSum m_Health;                     // "Health"
    float m_RefuelCapacity = 0.0f;          // "RefCap": fuel carried
    float m_RepairCapacity = 0.0f;          // "RepCap": repair points
    int32_t m_MiningCapacity = 0;           // "MineCap": ore carried
    int32_t m_Plague = -1;                  // "Plg"
    int32_t m_Action = 0;                   // "Act"
    bool m_bDeployed = false;               // "Dep"
    int32_t m_EncounterId = 0;              // "EncID"
    PrisonerHold m_PrisonerHold;            // "PrisH"
    std::vector<MountHealth> m_MountHealth; // after "PrisH"

    uint32_t m_Flags = 0;           // capabilities, from the design
    float m_CurrentMaxRange = 0.0f; // effective range
    int32_t m_CommandQuota = 0;     // command value
    uint32_t m_SensorLevels = 0;    // 2 bits per player
    // What each player's client has been told of the ship: the level it was
    // last sent, 2 bits per player (the clients' synchronisation keeps it).
    uint32_t m_KnownLevels = 0;
    uint8_t m_Status = 0;
    int32_t m_Rank = 0;

private:
    // What the last RefreshDerived read and gave: a ship whose state comes
    // again unchanged, as most ships' does every turn, needs no new walk of its
    // sections and options.
    struct DerivedMemo {
        const ShipDesign* m_pDesign = nullptr;
        uint32_t m_DesignRevision = 0;
        float m_DesignRange = 0.0f;
        uint32_t m_LostMask = 0;
        bool m_bRebel = false;
        bool m_bDeployed = false;
        bool m_bValid = false;
        uint32_t m_Flags = 0;
        float m_CurrentMaxRange = 0.0f;
        int32_t m_CommandQuota = 0;
        int32_t m_Capacity = 0;
    };
    DerivedMemo m_DerivedMemo;
    // The derived values stand as the memo has them: its inputs are the
    // ship's and its outputs are still in place.
    bool DerivedValuesStand() const;
};
