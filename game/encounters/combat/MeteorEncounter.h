#pragma once
// The meteor shower, encounter kind 2: the non-player side throws a stream of
// Meteor rocks at the planet from one to sixteen approach headings around the
// direction its monsters come from. A rock that reaches the planet damages it
// and ends its life; one that flies past stops counting as a threat. The
// battle ends through MeteorThreatCondition once no threat is left (or the
// defenders have nothing left), and the encounter reports 1 when no rock hit
// the planet, 0 when one did and 2 when the planet lost its people.
//
// Every draw comes from the battle's seed in a fixed order, so every machine
// of the battle throws the same rocks. The threats are kept by network id.
#include "engine/core/Math.h"
#include "game/combat/session/BattleCondition.h"
#include "game/combat/session/CombatEncounterBase.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class GameCombatSim;
class Meteor;
class MeteorEncounter;

// The shower's end condition: state 2 when no player but the non-player one
// has assets, 1 when no threat is left, else 0; met (5) for 1 and 2, not met
// (4) for 0. Its text is COMBAT_DEFEAT for state 2, else
// COMBAT_NO_INBOUND_ASTEROIDS.
class MeteorThreatCondition final : public BattleCondition {
public:
    explicit MeteorThreatCondition(MeteorEncounter& encounter) : m_Encounter(encounter) {}
    ~MeteorThreatCondition() = default;

    uint32_t Evaluate() override;
    std::string Describe() override;
    int32_t GetState() const;

private:
    MeteorEncounter& m_Encounter;
};

class MeteorEncounter : public CombatEncounterBase {
public:
    static constexpr int32_t kMaxApproachGroups = 16;
    static constexpr float kPlanetAimShare = 0.8f;

    MeteorEncounter();
    // Takes its condition off the battle's end condition.
    ~MeteorEncounter() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Think() override;
    void HandlePostInit() override;
    void FillResult(EncounterResult& result) override;

    // Creates, aims and launches count rocks; the number launched.
    int32_t SpawnMeteors(int32_t count);
    void LaunchMeteor(Meteor& meteor, float heading);
    // The approach headings around the base heading, BLASTEROIDS_NUM_
    // APPROACHGROUPS of them held to 1 to 16, BLASTEROIDS_APPROACHGROUP_
    // HEADING_SEP apart and centred on the base.
    static std::vector<float> ApproachHeadings(float base);

    // A rock joins or leaves the threats (false when it was not one).
    bool AddThreat(Meteor* meteor);
    bool RemoveThreat(Meteor* meteor);
    int32_t GetThreatCount() const { return static_cast<int32_t>(m_Threats.size()); }
    bool IsPlanetHit() const { return m_bPlanetHit; }
    MeteorThreatCondition* GetCondition() const { return m_pCondition.get(); }

    static ClassDesc s_ClassDesc;

private:
    GameCombatSim* Battle() const;
    void HitPlanet(Meteor& meteor);

    std::set<uint32_t> m_Threats;
    std::vector<uint32_t> m_Passing;
    std::unique_ptr<MeteorThreatCondition> m_pCondition;
    bool m_bFirstThink = true;
    bool m_bPlanetHit = false;
};

// The heading (radians, atan2(x, y)) from which the kind's monsters approach
// the battle: that of the start point of the first player in index order
// hostile or neutral to the given one (relation 0 or less), or of the given
// player itself when there is none.
float GetApproachHeading(const GameCombatSim& battle, int32_t playerIndex);
// (sin h, cos h, 0) of that heading.
Vec3 GetApproachDirection(const GameCombatSim& battle, int32_t playerIndex);

// COMBAT_NO_INBOUND_ASTEROIDS and the shower's defeat text.
void RegisterMeteorEncounterLabels();

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkMeteorEncounter();
