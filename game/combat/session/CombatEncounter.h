#pragma once
// The base of a battle's encounter entities (monsters, derelicts, traps and
// the others): the battle keeps one per encounter kind, calls each once after
// it is built, asks each what it adds to a player's assets, and destroys
// them before the rest of its world. The encounters install the maker that
// creates them from the launch record's encounter (SetCombatEncounterMaker).
#include "engine/core/sim/Entity.h"

#include <cstdint>
#include <vector>

class GameCombatSim;
class PayloadEdict;
class ShipBase;
struct DamageInfo;
class ShipLaunchParams;
struct CombatEncounterRecord;

class CombatEncounter : public InfoEntity {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }

    // Once the battle is built, in encounter kind order.
    virtual void HandlePostInit() {}
    // What the encounter adds to (or takes from) the player's assets in the
    // elimination rule: a disarmed derelict takes one from its player.
    virtual int32_t GetAssetAdjustment(int32_t playerIndex) const { return 0; }
    // The battle's notices: an event with its three arguments, and a ship's
    // state change (GameCombatSim::OnShipEvent).
    virtual void HandleEvent(int32_t event, int32_t a, int32_t b) {}
    virtual void HandleShipState(ShipBase* ship, int32_t state) {}
    // A weapon effect struck the target (GameCombatSim::NotifyWeaponHit).
    virtual void OnWeaponHit(EntityBase* target, PayloadEdict* edict, const DamageInfo& info) {}

    // The encounter kind (0 to 16) that chooses its slot in the battle's table.
    int32_t GetKind() const { return m_Kind; }
    void SetKind(int32_t kind) { m_Kind = kind; }

    static ClassDesc s_ClassDesc;

private:
    int32_t m_Kind = -1;
};

// Creates the encounter entities of the record into the battle's table
// (GameCombatSim::SetEncounterEntity).
using CombatEncounterMaker = void (*)(GameCombatSim& battle, const CombatEncounterRecord& encounter,
                                      const std::vector<ShipLaunchParams>& ships);
void SetCombatEncounterMaker(CombatEncounterMaker maker);
CombatEncounterMaker GetCombatEncounterMaker();
