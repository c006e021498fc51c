#pragma once
// A Von Neumann child machine: it picks a target of a player hostile to it
// (the planet, a ship or a defence platform), flies to a stand-off point,
// collects its resource units (RUs) through a beam (a ship or platform is
// eaten whole: its sections' "cpoints"), carries the load to its mother and
// hands it over through another beam. Without a target or a mother it flees
// and leaves the battle; told to flee by its mother, it rides along with her.
//
// Two children never share a ship or platform (the encounter's claimed set,
// by network id); any number may harvest the planet.
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/ShipBase.h"
#include "game/encounters/combat/VonNeumannNavigator.h"

#include <cstdint>
#include <memory>

class Actor;
class TrafficAgent;
class VonNeumannBeam;
class VonNeumannEncounter;

class VonNeumannChild : public ShipBase {
public:
    enum State : int32_t {
        CHILD_IDLE = 0,
        CHILD_SEEK = 1,
        CHILD_APPROACH = 2,
        CHILD_STARTCOLLECT = 3,
        CHILD_COLLECT = 4,
        CHILD_GOTOMOM = 5,
        CHILD_STARTTRANSFER = 6,
        CHILD_TRANSFER = 7,
        CHILD_INITFLEE = 8,
        CHILD_FLEE = 9,
        CHILD_VANISH = 10,
    };
    static constexpr const char* kSectionPath = "Species/_NPC/sections/_VNeumannBaby.shipsection";
    static constexpr const char* kPointDefenceWeapon = "Weapons/phs_pd.weapon";
    // A child without a target scores this, so any acceptable one beats it.
    static constexpr float kNoScore = -3.4028235e38f;
    static constexpr float kSwitchMargin = 20.0f;

    // Takes one motion lock, which its mother releases when it is ready.
    VonNeumannChild();
    // Gives back its motion lock, drops its target and its beam.
    ~VonNeumannChild() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // The ship's spawn, its place in traffic, the first think; the
    // encounter counts it.
    void OnSpawn() override;
    void OnUnspawn() override;
    void Update() override;
    void Think() override;
    // The ship's death; a collection's beam gives the prey its look back.
    void OnDeath() override;
    int ParseKeys(ScriptReader& reader);
    bool ReadScriptBlock(ScriptReader& reader) override;

    // The best acceptable candidate (platforms, then ships, then the planet),
    // or null; equal scores keep the earlier one.
    Actor* FindTarget();
    // The candidate's score from this child: 1500 - d for the planet,
    // -(d + 500) for a platform, -d otherwise (d at least 0.01).
    float ScoreOf(const Actor& candidate) const;
    // Claims the new target for this child (the planet is never claimed).
    void SetTarget(Actor* target);
    // Where to stop gap clear of the target's surface, and whether the child
    // is there already (the centres less both radii less 30 below the gap).
    CombatWaypoint StandOffPoint(Actor& target, float gap) const;
    bool IsInRange(Actor& target, float gap) const;

    int32_t GetState() const { return m_State; }
    void SetState(int32_t state) { m_State = state; }
    Actor* GetTarget() const;
    NetworkObjectRef& GetTargetRef() { return m_TargetRef; }
    int32_t GetLoad() const { return m_Load; }
    void SetLoad(int32_t load) { m_Load = load; }
    int32_t GetPending() const { return m_Pending; }
    float GetTimerEnd() const { return m_TimerEnd; }
    bool IsHolding() const { return m_bHolding; }
    VonNeumannBeam* GetBeam() const { return m_pBeam.get(); }
    // Gives back its own motion lock when it holds one.
    void ReleaseHold();
    // The mother's release: no lock, no target, seeking.
    void MakeReady();
    // The mother's flight: the beam finished and dropped, no lock, riding
    // with her.
    void FleeWith(ShipBase* mother);
    VonNeumannEncounter* GetEncounter();

    static ClassDesc s_ClassDesc;

private:
    // False, with the target, load and collection dropped, once the target
    // reference has lost its entity; else whether the target lives.
    bool ValidateTarget();
    void ThinkApproach();
    void ThinkStartCollect();
    void ThinkCollect();
    void ThinkGoToMom();
    void ThinkStartTransfer();
    void ThinkTransfer();
    void ThinkFlee();
    void TakeHold();
    void DropBeam(bool finish);
    void RefreshTraffic();
    float Now() const;
    float CollectGap(const Actor& target) const;

    int32_t m_State = CHILD_IDLE;
    // The claimed target's network id (0 for none); the reference below is
    // what the child acts on.
    uint32_t m_TargetId = 0;
    NetworkObjectRef m_TargetRef;
    VonNeumannNavigator m_Navigator{*this};
    int32_t m_Load = 0;
    std::unique_ptr<VonNeumannBeam> m_pBeam;
    int32_t m_Pending = 0;
    float m_TimerEnd = 0.0f;
    float m_ReseekTime = 0.0f;
    bool m_bHolding = false;
    std::unique_ptr<TrafficAgent> m_pTraffic;
    NetworkObjectRef m_Encounter;
    float m_LastUpdate = -1.0f;
    bool m_bWarnedNoEncounter = false;
};
