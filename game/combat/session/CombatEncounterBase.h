#pragma once
// The base of a battle's encounter entities (monsters, derelicts, traps and
// the others): an invisible entity per encounter kind that takes part. It
// knows the battle's non-player combat player and the ships the strategy
// layer sent for its kind, builds its monsters once the battle is built
// (HandlePostInit), hears the battle's notices and, when the battle closes,
// reports its kind's outcome in a result record (FinishEncounter).
//
// The battle keeps one per kind in its table (GameCombatSim::AddEncounter,
// which the entity calls itself once it is linked to the battle), asks each
// what it adds to a player's assets, and destroys them before the rest of its
// world. CreateCombatEncounters makes them from the launch record's kind mask
// by class name, so the kinds' classes (game/encounters/combat) need only be
// registered with the entity class registry.
#include "engine/core/sim/Entity.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CombatPlayer;
class EntityBase;
class PayloadEdict;
struct DamageInfo;
class GameCombatSim;
class ISerializable;
class ScriptReader;
class ShipBase;
struct CombatEncounterRecord;

class CombatEncounterBase : public InfoEntity {
public:
    // The registry's "CombatEncounterBase" makes one of kind -1, which the
    // battle keeps after its table.
    explicit CombatEncounterBase(int32_t kind = -1) : m_Kind(kind) {}
    ~CombatEncounterBase() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Linked to its battle: the entity joins the battle's encounter table.
    void OnCreate() override;
    // An environment script's block creates an encounter entity by class
    // name: its "player" key (1 to 14) names the non-player combat player;
    // nested blocks and other keys are passed over. The entity then takes
    // that player and no ships. False when the block does not read whole.
    bool ReadScriptBlock(ScriptReader& reader) override;

    // Once the battle is built, in encounter table order.
    virtual void HandlePostInit() {}
    // Fills the kind's result record when the battle closes. The base leaves
    // the encounter unresolved (0) and says so.
    virtual void FillResult(EncounterResult& result);
    // What the encounter adds to (or takes from) the player's assets in the
    // elimination rule: a disarmed derelict takes one from its player.
    virtual int32_t GetAssetAdjustment(int32_t playerIndex) const { return 0; }
    // The battle's notices: an event with its three arguments, and a ship's
    // state change (GameCombatSim::OnShipEvent).
    virtual void HandleEvent(int32_t event, int32_t a, int32_t b) {}
    virtual void HandleShipState(ShipBase* ship, int32_t state) {}
    // A weapon effect struck the target (GameCombatSim::NotifyWeaponHit).
    virtual void OnWeaponHit(EntityBase* target, PayloadEdict* edict, const DamageInfo& info) {}
    // The strategy ids of the ships the encounter took over, in the order it
    // took them, for the strategy side's end of combat; false for a kind
    // that takes none (only the puppet master does).
    virtual bool GetControlledShips(std::vector<int32_t>& out) const { return false; }
    // A new, empty result record of the kind (EncounterResultFactory's; a
    // kind may hand one that answers more of the end of combat).
    virtual std::unique_ptr<EncounterResult> MakeResultRecord() const;

    // Takes the non-player combat player of the record (null for -1 or a
    // player the battle lacks), a copy of the record's combat data of its
    // kind (the first, when there is one) and its own ship entries (copies).
    void Init(const CombatEncounterRecord& encounter, std::vector<ShipLaunchParams> ships);
    // The kind's result record, made and filled; none for a kind without one
    // (Standard, GasCloud, CrowsNest, GravTrap).
    void FinishEncounter();
    // A copy of the result record (through a bit stream), or null before
    // FinishEncounter or for a kind without one.
    std::unique_ptr<EncounterResult> CopyEncounterResult() const;

    // The encounter kind (0 to 16) that chooses its slot in the battle's table.
    int32_t GetKind() const { return m_Kind; }
    void SetKind(int32_t kind) { m_Kind = kind; }
    CombatPlayer* GetPlayer() const { return m_pPlayer; }
    const std::vector<ShipLaunchParams>& GetShips() const { return m_Ships; }
    const EncounterResult* GetResult() const { return m_pResult.get(); }
    // What the kind's strategy script handed the battle; null without one.
    const EncounterCombatData* GetCombatData() const { return m_CombatData ? &*m_CombatData : nullptr; }

    static ClassDesc s_ClassDesc;

private:
    int32_t m_Kind = -1;
    CombatPlayer* m_pPlayer = nullptr;
    std::vector<ShipLaunchParams> m_Ships;
    std::optional<EncounterCombatData> m_CombatData;
    std::unique_ptr<EncounterResult> m_pResult;
};

// The entity class of each kind, 1 to 16 ("VonNeumannEncounter" ...
// "CrowDefendersEncounter"); null outside them.
const char* CombatEncounterClassName(int32_t kind);
// A copy of the record through a bit stream (128 bytes to start); null for
// null or a kind without a record class.
std::unique_ptr<EncounterResult> CloneEncounterRecord(const EncounterResult* record);
// The record's values copied into another of its kind through a bit stream;
// false, with a log line, when they do not copy.
bool CopyEncounterRecord(const EncounterResult& record, EncounterResult& into);
// Creates one entity per kind of the record's mask (1 to 16, in kind order)
// whose class is registered, each given the ship entries of its kind in
// their order; nothing for a mask of Standard alone. A kind whose entity
// cannot be made is skipped with a log line.
void CreateCombatEncounters(GameCombatSim& battle, const CombatEncounterRecord& encounter,
                            const std::vector<ShipLaunchParams>& ships);

// A maker in place of CreateCombatEncounters, for battles whose encounters
// are made otherwise (tests); null goes back to CreateCombatEncounters.
using CombatEncounterMaker = void (*)(GameCombatSim& battle, const CombatEncounterRecord& encounter,
                                      const std::vector<ShipLaunchParams>& ships);
void SetCombatEncounterMaker(CombatEncounterMaker maker);
CombatEncounterMaker GetCombatEncounterMaker();
