/*
 * Holds a fleet for a fixed time in a ring of asteroids and, after a delay, slows the ships while
 * the rocks are pulled inwards. HandlePostInit sets the battle length, the end condition, the
 * centre, the asteroid field and the spring time; Update then works from that centre and time. The
 * condition reads the battle through its encounter, which owns it, and reports a defeat once the
 * players are spent.
 */
#include "game/encounters/combat/GravTrapEncounter.h"

#include "engine/core/MathOps.h"
#include "engine/core/StringTable.h"
#include "engine/core/sim/RigidBody.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/entities/AsteroidField.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/EliminationCondition.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"

#include <algorithm>
#include <cmath>

namespace {

const EntityFactoryOf<GravTrapEncounter> s_GravTrapEncounterFactory;

constexpr const char* kSpringEffect = "Effects/GravTrap.effect";
constexpr const char* kSpringSound = "Sounds/sfx/GravTrap.wav";
constexpr float kSoundMinDistance = 2000.0f;
constexpr float kSoundMaxDistance = 100000.0f;
constexpr float kFieldAngle = 1.5707964f; // 90 degrees

std::string LabelText(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

} // namespace

ClassDesc GravTrapEncounter::s_ClassDesc("GravTrapEncounter", "CombatEncounterBase",
                                         &s_GravTrapEncounterFactory);

void LinkGravTrapEncounter()
{
}

bool AllPlayersSpent(const GameCombatSim& battle)
{
    // An owner of -1 matches no player, so without a combat planet a single asset of any player is
    // enough to return false.
    const Planet* planet = battle.GetCombatPlanet();
    const int32_t planetOwner = planet ? planet->GetPlayerIndex() : -1;
    for (int32_t i = 0; i < battle.GetPlayerCount(); ++i) {
        const int32_t allowed = i == planetOwner ? 1 : 0;
        if (CountPlayerAssets(battle, i) > allowed)
            return false;
    }
    return true;
}

// ------------------------------------------------------------ the condition

uint32_t GravTrapCondition::Evaluate()
{
    const GameCombatSim* battle = GameCombatSim::Of(m_Encounter.GetWorld());
    const bool spent = battle && AllPlayersSpent(*battle);
    // The blocker bit is set either way; only the met bit changes, and a missing battle counts as
    // not met.
    return spent ? STATE_BLOCKER | STATE_MET : STATE_BLOCKER;
}

std::string GravTrapCondition::Describe()
{
    const GameCombatSim* battle = GameCombatSim::Of(m_Encounter.GetWorld());
    return LabelText(battle && AllPlayersSpent(*battle) ? "COMBAT_DEFEAT" : "COMBAT_VICTORY");
}

// ------------------------------------------------------------ the encounter

GravTrapEncounter::GravTrapEncounter() : CombatEncounterBase(ENCOUNTER_GRAVTRAP)
{
}

GravTrapEncounter::~GravTrapEncounter()
{
    // The end condition keeps a raw pointer, so it has to be removed before m_pCondition frees the
    // object.
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (m_pCondition && battle && battle->GetEndCondition())
        battle->GetEndCondition()->RemoveCondition(m_pCondition.get());
}

GameCombatSim* GravTrapEncounter::Battle() const
{
    return GameCombatSim::Of(GetWorld());
}

float GravTrapEncounter::PullAt(float distance)
{
    // Linear fall-off: 7.2 at the ring's inner edge of 2000, 4.5 at 5000, 0.9 at the outer edge of
    // 9000. Past 10000 the formula turns negative, and the clamp keeps it from pushing rocks
    // outwards.
    return std::clamp(kMaxPull - kMaxPull * distance / kPullRange, 0.0f, kMaxPull);
}

void GravTrapEncounter::HandlePostInit()
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    battle->RequireMinTime(kTimeLimit);
    battle->RequireMaxTime(kTimeLimit);
    if (EndCondition* end = battle->GetEndCondition()) {
        m_pCondition = std::make_unique<GravTrapCondition>(*this);
        end->AddCondition(m_pCondition.get());
    }
    // Nobody may aim at the planet: it waits out the battle far away.
    if (Planet* planet = battle->GetCombatPlanet()) {
        planet->SetFocal(false);
        planet->SetTargetable(false);
    }
    if (const Reserves* reserves = battle->GetReserves()) {
        // Row 3 of the matrix holds the position. The centre has to be set before the field is
        // made, because the ring is laid around it.
        const Mat4& start = reserves->GetStartPoint(0);
        m_Centre = Vec3(start(3, 0), start(3, 1), start(3, 2));
    }
    auto* field = dynamic_cast<AsteroidField*>(
        battle->CreateEntity(&AsteroidField::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    if (field) {
        field->SetParams(SpawnVolume::Ring(m_Centre, kRingInner, kRingOuter), kAsteroidCount, kFieldAngle);
        battle->SpawnEntity(field);
    }
    m_SpringTime = battle->GetTime() + kSpringDelay;
}

void GravTrapEncounter::Update()
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    if (Planet* planet = battle->GetCombatPlanet()) {
        // Written on each update to both the entity and its body, so the two agree and any drift
        // is undone.
        planet->SetPosition(PlanetPlace());
        planet->GetRigidBody().m_ActiveConfig.m_Centroid = PlanetPlace();
    }
    if (battle->GetTime() < m_SpringTime)
        return;
    for (EntityBase* entity : battle->GetSpawned())
        if (auto* ship = dynamic_cast<Ship*>(entity)) {
            // The factor applies per update, not per second: a speed of 100 goes to 60, 36, then
            // 21.6.
            const Vec3 v = ship->GetVelocity();
            ship->SetVelocity(Vec3(v.x * kShipBrake, v.y * kShipBrake, v.z * kShipBrake));
        }
    if (!m_bSprung)
        Spring(*battle);
    const float dt = battle->GetLastStep();
    for (EntityBase* entity : battle->GetSpawned()) {
        auto* rock = dynamic_cast<Asteroid*>(entity);
        if (!rock)
            continue;
        RigidBody& body = rock->GetRigidBody();
        const Vec3& p = body.m_ActiveConfig.m_Centroid;
        const Vec3 d(p.x - m_Centre.x, p.y - m_Centre.y, p.z - m_Centre.z);
        const float r = Vec3Length(d);
        // A rock exactly at the centre has no direction to be pulled in, and r is a divisor below.
        if (r <= 0.0f)
            continue;
        // Force times time gives the change of momentum, dividing by r makes d a unit vector, and
        // the minus turns it inwards. For mass 10 at 5000 along x and a step of 0.05, scale is
        // -4.5 * 10 * 0.05 / 5000 = -0.00045, so the x momentum drops by 2.25, a velocity change
        // of 0.225.
        const float scale = -PullAt(r) * body.m_Mass * dt / r;
        Vec3& momentum = body.m_ActiveConfig.m_Momentum;
        momentum = Vec3(momentum.x + scale * d.x, momentum.y + scale * d.y, momentum.z + scale * d.z);
    }
}

void GravTrapEncounter::Spring(GameCombatSim& battle)
{
    // Not cleared again here or in Update, so the effect and the sound start once, at the centre.
    m_bSprung = true;
    Mat4 placed;
    Mat4FromPosDirUp(placed, m_Centre, Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    SpawnWorldEffect(battle, kSpringEffect, &placed, nullptr, nullptr);
    PlayWorldSound(kSpringSound, kSoundMinDistance, kSoundMaxDistance, 1, &placed, nullptr, false, nullptr);
}

void GravTrapEncounter::FillResult(EncounterResult& result)
{
    result.m_Outcome = ENCOUNTER_OUTCOME_UNRESOLVED;
}
