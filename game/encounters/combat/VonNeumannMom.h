#pragma once
// The Von Neumann mother machine: a ship of the non-player side that holds a
// pool of children and a spare mother made in advance, releases children
// while her resource units (RUs) pay for them, and flees once she has built
// another mother or, on the Berserker mission, saved VNEUMANN_MOM_RU_COST.
// She holds her fire from her spawn until she is first hit. Her destruction
// awards the salvage research bonus once per battle and takes her children
// with her.
//
// The machines assume the battle's VonNeumannEncounter; one made without it
// (an environment script's) counts no children, finds no mother, changes no
// encounter and says so once.
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/ShipBase.h"
#include "game/encounters/combat/VonNeumannNavigator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CombatPlayer;
class GameCombatSim;
class ShipLaunchParams;
class TrafficAgent;
class VonNeumannBeam;
class VonNeumannChild;
class VonNeumannEncounter;

class VonNeumannMom : public ShipBase {
public:
    enum State : int32_t {
        THINK_BIRTH = 0,
        THINK_COLLECT = 1,
        THINK_EMITCHILD = 2,
        THINK_INTEGRATECHILD = 3,
        THINK_EMITMOM = 4,
        THINK_INTEGRATEMOM = 5,
        THINK_INITFLEE = 6,
        THINK_FLEE = 7,
        THINK_VANISH = 8,
    };
    static constexpr const char* kSectionPath = "Species/_NPC/sections/_VNeumannMom.shipsection";
    static constexpr const char* kPointDefenceWeapon = "Weapons/las_pd.weapon";
    static constexpr int32_t kMinPool = 15;
    static constexpr int32_t kMaxPool = 50;

    // Takes one motion lock; the first mother of the battle becomes the
    // encounter's.
    VonNeumannMom();
    // Forgets her encounter, destroys her spare and pooled machines (deferred)
    // and drops her beam.
    ~VonNeumannMom() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnCreate() override;
    // The ship's spawn, her place in traffic, weapons holding fire and
    // ignoring planets, the first think; the encounter's mother releases her
    // first row of children.
    void OnSpawn() override;
    void OnUnspawn() override;
    void Update() override;
    void Think() override;
    // Any hit frees her weapons.
    void Damage(const DamageInfo& info) override;
    // The salvage bonus (once), the ship's death, then her children die too.
    void OnDeath() override;
    // An environment script's creation keys: the loadout, the ship, the pool
    // and the spare; she then starts collecting.
    int ParseKeys(ScriptReader& reader);
    bool ReadScriptBlock(ScriptReader& reader) override;

    // Fills the pool (3 x DesiredChildren held to 15..50) and makes the spare.
    void PreparePool();
    // Takes the last pooled child, places it (at position, else VNEUMANN_MOM_
    // RADIUS along her y axis) with her orientation, spawns it and keeps a
    // reference. Ready: it is released and starts seeking. Null when the
    // pool is empty.
    VonNeumannChild* EmitChild(bool ready, const Vec3* position);
    // The first row: DesiredChildren children spaced 2 x VNEUMANN_CHILD_RADIUS
    // along her x axis, one row ahead along her y axis, ready to seek.
    void EmitFirstChildren();

    int32_t GetState() const { return m_State; }
    void SetState(int32_t state) { m_State = state; }
    int32_t GetRUs() const { return m_RUs; }
    void SetRUs(int32_t rus) { m_RUs = rus; }
    void AddRUs(int32_t rus) { m_RUs += rus; }
    int32_t GetPoolSize() const { return static_cast<int32_t>(m_Pool.size()); }
    bool HasSpare() const { return m_Spare.Get() != nullptr; }
    VonNeumannMom* GetSpare() const;
    // The children she released that are still there.
    std::vector<VonNeumannChild*> GetChildren() const;
    VonNeumannBeam* GetBeam() const { return m_pBeam.get(); }
    float GetEmissionEnd() const { return m_EmissionEnd; }
    // The encounter she belongs to, or null (logged once per machine).
    VonNeumannEncounter* GetEncounter();
    // Gives one motion lock back (arrival, emission).
    void ReleaseMotionLock();

    static ClassDesc s_ClassDesc;

private:
    void PurgeChildren();
    void ThinkCollect();
    void ThinkEmitChild();
    void ThinkIntegrateChild();
    void ThinkEmitMom();
    void ThinkIntegrateMom();
    void ThinkInitFlee();
    void RefreshTraffic();
    float Now() const;

    NetworkObjectRef m_Spare;
    std::vector<NetworkObjectRef> m_Pool;
    std::vector<NetworkObjectRef> m_Children;
    int32_t m_State = THINK_BIRTH;
    VonNeumannNavigator m_Navigator{*this};
    int32_t m_RUs = 0;
    std::unique_ptr<VonNeumannBeam> m_pBeam;
    NetworkObjectRef m_EmittedChild;
    NetworkObjectRef m_EmittedMom;
    float m_EmissionEnd = 0.0f;
    std::unique_ptr<TrafficAgent> m_pTraffic;
    NetworkObjectRef m_Encounter;
    float m_LastUpdate = -1.0f;
    bool m_bWarnedNoEncounter = false;
};

// Creates a machine of the player without spawning it: one section of the
// machine's kind with the Von Neumann loadout, loaded. Null when the entity
// or the ship cannot be made (logged).
VonNeumannMom* CreateVonNeumannMom(GameCombatSim& battle, const CombatPlayer* player);
VonNeumannChild* CreateVonNeumannChild(GameCombatSim& battle, const CombatPlayer* player);

// The machines' loadout: each section-health override of at least 2^-23 grows
// by turn x VNEUMANN_HPBONUS_PER_TURN_SCALE; each bank of a known section gets
// the point-defence weapon (standard and small), "Weapons/trp_plasma.weapon"
// (torpedo) or the best weapon of its class and size without a tech tree.
void ApplyVonNeumannLoadout(ShipLaunchParams& record, const char* pointDefenceWeapon, int32_t turn);
