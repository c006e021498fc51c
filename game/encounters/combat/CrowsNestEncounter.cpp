/*
 * Loads a stock of crows at the start of the battle and releases them one at a time while there
 * are ships to tow. HandlePostInit sizes and builds the stock in m_Pending, Think runs every
 * launch period and hands over to LaunchNext, and LaunchNext moves the front crow from the stock
 * into the world. CrowsNestCondition watches the same stock together with the players' assets to
 * tell the battle when one side is finished. FillResult then reports whether the nest was used up.
 */
#include "game/encounters/combat/CrowsNestEncounter.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StringTable.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/EliminationCondition.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/encounters/combat/Crow.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"

#include <cmath>

namespace {

const EntityFactoryOf<CrowsNestEncounter> s_CrowsNestEncounterFactory;

std::string NestLabelText(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

int32_t NestPlayerIndex(const CrowsNestEncounter& encounter)
{
    const CombatPlayer* npc = encounter.GetPlayer();
    // Player indices start at 0, so -1 matches none of them, and loops that skip the nest's player
    // then skip nobody.
    return npc ? npc->m_PlayerIndex : -1;
}

} // namespace

ClassDesc CrowsNestEncounter::s_ClassDesc("CrowsNestEncounter", "CombatEncounterBase",
                                          &s_CrowsNestEncounterFactory);

void LinkCrowsNestEncounter()
{
}

// ------------------------------------------------------------ the condition

int32_t CrowsNestCondition::GetState() const
{
    const GameCombatSim* battle = GameCombatSim::Of(m_Encounter.GetWorld());
    if (!battle)
        return 0;
    const int32_t npc = NestPlayerIndex(m_Encounter);
    bool othersHaveAssets = false;
    for (int32_t i = 0; i < battle->GetPlayerCount(); ++i)
        if (i != npc && CountPlayerAssets(*battle, i) > 0)
            othersHaveAssets = true;
    // Tested before the nest's own losses, so when neither side has anything left the state is 2,
    // not 1.
    if (!othersHaveAssets)
        return 2;
    // Waiting crows keep the nest in the fight: with all launched crows shot down and two still in
    // the stock, the state stays 0.
    return CountPlayerAssets(*battle, npc) == 0 && m_Encounter.GetPending().empty() ? 1 : 0;
}

uint32_t CrowsNestCondition::Evaluate()
{
    // The blocker bit is set whatever the state; only the met bit depends on it.
    return GetState() != 0 ? STATE_BLOCKER | STATE_MET : STATE_BLOCKER;
}

std::string CrowsNestCondition::Describe()
{
    return NestLabelText(GetState() == 2 ? "COMBAT_DEFEAT" : "COMBAT_VICTORY");
}

// ------------------------------------------------------------ the encounter

CrowsNestEncounter::CrowsNestEncounter() : CombatEncounterBase(ENCOUNTER_CROWSNEST)
{
}

CrowsNestEncounter::~CrowsNestEncounter()
{
    // The waiting crows are the world's entities: it frees them with the rest.
    GameCombatSim* battle = GameCombatSim::GetInstance();
    // The end condition was given a raw pointer, so it must let go of the condition before
    // m_pCondition frees it.
    if (m_pCondition && battle && battle->GetEndCondition())
        battle->GetEndCondition()->RemoveCondition(m_pCondition.get());
}

GameCombatSim* CrowsNestEncounter::Battle() const
{
    return GameCombatSim::Of(GetWorld());
}

int32_t CrowsNestEncounter::CrowCountFor(uint32_t draw, int32_t attackers)
{
    // The factor is 1 / (2^32 - 1), which maps the full 32-bit range onto 0 to 1 with both ends
    // included. With a draw near the middle, r is about 0.5, so 3 attackers give ceil(1.25 * 3) =
    // ceil(3.75) = 4 crows. No attackers give no crows.
    const double r = static_cast<double>(draw) * 2.3283064370807974e-10;
    return static_cast<int32_t>(std::ceil((0.5 * r + 1.0) * static_cast<double>(attackers)));
}

ShipLaunchParams CrowsNestEncounter::CrowRecord() const
{
    ShipLaunchParams record;
    record.m_CombatPlayerIndex = NestPlayerIndex(*this);
    record.m_Species = kCrowSpecies;
    ShipSectionEntry section;
    section.m_SectionPath = kCrowSection;
    section.m_CombatTechMask |= CombatTechVars::FindByName(kCrowCoating);
    record.m_Sections.push_back(section);
    return record;
}

void CrowsNestEncounter::HandlePostInit()
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    // 1.
    battle->RequireMinTime(kTimeLimit);
    battle->RequireMaxTime(kTimeLimit);
    // 2.
    int32_t attackers = 0;
    if (const ArrivalManager* arrivals = battle->GetArrivalManager())
        attackers += arrivals->GetRunningCount();
    if (const Reserves* reserves = battle->GetReserves())
        attackers += reserves->CountAllReserveShips();
    // The number comes from the battle's own generator, and one draw is taken even when there are
    // no attackers, so later draws do not shift with that count.
    const int32_t n = CrowCountFor(battle->GetRandom().GetGenerator().NextUInt32(), attackers);
    // 3.
    const ShipLaunchParams record = CrowRecord();
    for (int32_t i = 0; i < n; ++i) {
        auto* crow =
            dynamic_cast<Crow*>(battle->CreateEntity(&Crow::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        if (!crow)
            continue;
        if (!crow->Spawn(record)) {
            LogWarning("CrowsNestEncounter: a crow of \"%s\" did not build\n", kCrowSection);
            battle->DestroyEntity(crow);
            continue;
        }
        // The crow is built but not yet in the world; SpawnEntity follows in LaunchNext. The order
        // of this list is the launch order.
        m_Pending.push_back(crow);
    }
    LogPrint(3, "CrowsNestEncounter: %d crows for %d attacking ships\n", static_cast<int>(m_Pending.size()),
             attackers);
    // 4.
    SetNextThink(kLaunchPeriod);
    // The condition is added after the stock is loaded, because with an empty m_Pending and no
    // crow in flight it would read the nest as beaten.
    if (EndCondition* end = battle->GetEndCondition()) {
        m_pCondition = std::make_unique<CrowsNestCondition>(*this);
        end->AddCondition(m_pCondition.get());
    }
}

void CrowsNestEncounter::Think()
{
    GameCombatSim* battle = Battle();
    if (battle && !m_Pending.empty() && HasTowTargets(*battle, NestPlayerIndex(*this)))
        LaunchNext();
    // The next think is set even when nothing was launched; without this the launches would stop
    // for good the first time no ship was free.
    SetNextThink(kLaunchPeriod);
}

void CrowsNestEncounter::LaunchNext()
{
    GameCombatSim* battle = Battle();
    if (!battle || m_Pending.empty())
        return;
    Crow* crow = m_Pending.front();
    m_Pending.erase(m_Pending.begin());
    battle->SpawnEntity(crow);
    // Picking the target also takes a place on that ship, so the next Think already sees one place
    // fewer. The pick comes before the placement because the launch direction depends on it.
    Actor* target = crow->AcquireTarget();
    const Planet* planet = battle->GetCombatPlanet();
    // Without a planet the sphere is a point at the origin, and the crow starts there.
    const Sphere sphere = planet ? planet->GetBoundingSphere() : Sphere{Vec3(), 0.0f};
    Vec3 forward(0.0f, 1.0f, 0.0f);
    Vec3 position = sphere.center;
    if (target) {
        const Vec3& at = target->GetRigidBody().m_ActiveConfig.m_Centroid;
        Vec3 d;
        // Vec3Normalize returns the length, so a target right at the centre fails the test and the
        // crow keeps the default start: at the centre, facing +Y. Otherwise it starts on the
        // surface: with the centre at the origin, radius 500 and a target at (2000, 0, 0), d is
        // (1, 0, 0) and the crow starts at (500, 0, 0).
        if (Vec3Normalize(d, Vec3(at.x - sphere.center.x, at.y - sphere.center.y, at.z - sphere.center.z)) >
            0.0f) {
            forward = d;
            position = Vec3(sphere.center.x + sphere.radius * d.x, sphere.center.y + sphere.radius * d.y,
                            sphere.center.z + sphere.radius * d.z);
        }
    }
    Mat3 axes;
    Mat3FromDirUp(axes, forward, Vec3(0.0f, 0.0f, 1.0f));
    Quat orientation;
    QuatFromMat3(orientation, axes);
    RigidBody& body = crow->GetRigidBody();
    body.m_ActiveConfig.m_Centroid = position;
    body.m_ActiveConfig.m_Orientation = orientation;
    const float speed = crow->m_forceLimits.m_MaxSpeed;
    // The crow leaves at its top speed along its nose, so it needs no run-up.
    crow->SetVelocity(Vec3(forward.x * speed, forward.y * speed, forward.z * speed));
    // Position and orientation were written straight into the body after the spawn, so the root
    // frame has to be brought into line with them last.
    crow->RefreshRootFrame();
}

void CrowsNestEncounter::FillResult(EncounterResult& result)
{
    const GameCombatSim* battle = Battle();
    const bool spent = battle && CountPlayerAssets(*battle, NestPlayerIndex(*this)) == 0;
    // The nest reports either its defeat or an open result; the intruders' losses do not turn into
    // a victory here.
    result.m_Outcome = spent ? ENCOUNTER_OUTCOME_ENTITYDEFEAT : ENCOUNTER_OUTCOME_UNRESOLVED;
}
