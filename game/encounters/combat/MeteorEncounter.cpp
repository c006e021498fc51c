/*
 * Directs a meteor shower at the combat planet and decides when it is over. HandlePostInit sizes
 * and launches the shower, then registers an end condition that reads the set of threat ids in
 * m_Threats. Rocks enter that set when launched or when a parent shatters, and leave it when they
 * are destroyed or when Think finds them flying away from the planet. Think also detects impacts,
 * which damage the planet and set the flag that FillResult reads for the outcome. Random draws
 * come from the battle's seed, so their order is part of the result.
 */
#include "game/encounters/combat/MeteorEncounter.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/StringTable.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/EliminationCondition.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/AsteroidEdictDB.h"
#include "game/defs/SpeechEvents.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/encounters/combat/Meteor.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"
#include "game/strategy/model/EncounterRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

DECLARE_LOCALIZED_STRING(s_NoInboundAsteroids, "COMBAT_NO_INBOUND_ASTEROIDS");

namespace {

const EntityFactoryOf<MeteorEncounter> s_MeteorEncounterFactory;

constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.14159265f;

float Jitter(uint32_t& seed, float halfWidth)
{
    return -halfWidth + RandomFloat(seed) * (2.0f * halfWidth);
}

// Finds the event by name, so it doesn't depend on the numbering of the speech table; -1 means no
// such event.
int32_t IncomingAsteroidsSpeech()
{
    for (int32_t id = 0; id < kSpeechEventCount; ++id)
        if (std::strcmp(GetSpeechEventName(id), "SPEECH_TAC_INCOMING_ASTEROIDS") == 0)
            return id;
    return -1;
}

// The second axis of Rz(yaw) Rx(pitch).
Vec3 SecondAxis(float yaw, float pitch)
{
    Vec3 forward;
    AnglesToAxes(&forward, nullptr, nullptr, yaw, pitch, 0.0f);
    return forward;
}

} // namespace

ClassDesc MeteorEncounter::s_ClassDesc("MeteorEncounter", "CombatEncounterBase", &s_MeteorEncounterFactory);

float GetApproachHeading(const GameCombatSim& battle, int32_t playerIndex)
{
    // Uses the start point of the first player who is neutral or hostile to the given one, and
    // falls back to the given player when there is none.
    int32_t from = playerIndex;
    for (int32_t i = 0; i < battle.GetPlayerCount(); ++i)
        if (battle.GetRelation(i, playerIndex) <= 0) {
            from = i;
            break;
        }
    const Reserves* reserves = battle.GetReserves();
    if (!reserves || from < 0)
        return 0.0f;
    const Mat4& start = reserves->GetStartPoint(from);
    // Row 3 of the matrix holds the translation.
    const float x = start(3, 0);
    const float y = start(3, 1);
    // The arguments are x then y, so the heading is measured from +y: a start at (0, 1) gives 0
    // and one at (1, 0) gives a quarter turn. A start at the origin has no direction and counts as
    // 0.
    return x == 0.0f && y == 0.0f ? 0.0f : std::atan2(x, y);
}

Vec3 GetApproachDirection(const GameCombatSim& battle, int32_t playerIndex)
{
    const float h = GetApproachHeading(battle, playerIndex);
    // Sine goes to x and cosine to y to match that convention; LaunchMeteor builds its direction
    // the same way.
    return Vec3(std::sin(h), std::cos(h), 0.0f);
}

// ------------------------------------------------------------ the condition

int32_t MeteorThreatCondition::GetState() const
{
    const GameCombatSim* battle = GameCombatSim::Of(m_Encounter.GetWorld());
    const CombatPlayer* npc = m_Encounter.GetPlayer();
    const int32_t npcIndex = npc ? npc->m_PlayerIndex : -1;
    bool defended = false;
    // Looks for any player other than the shower's own who still has assets. Without a battle the
    // loop never runs, which counts as undefended.
    for (int32_t i = 0; battle && i < battle->GetPlayerCount() && !defended; ++i)
        if (i != npcIndex && CountPlayerAssets(*battle, i) > 0)
            defended = true;
    // State 2 is defeat, 1 is a shower with no threats left and 0 is still running. Defeat is
    // tested first, so it wins even if the last threat has also gone.
    if (!defended)
        return 2;
    return m_Encounter.GetThreatCount() == 0 ? 1 : 0;
}

uint32_t MeteorThreatCondition::Evaluate()
{
    // The blocker bit is set in every state; victory and defeat both count as met.
    return GetState() == 0 ? STATE_BLOCKER : STATE_BLOCKER | STATE_MET;
}

std::string MeteorThreatCondition::Describe()
{
    if (GetState() != 2)
        return s_NoInboundAsteroids;
    // The elimination rule registers the defeat text.
    std::string defeat;
    StringTable::Find(defeat, "COMBAT_DEFEAT");
    return defeat;
}

// ------------------------------------------------------------ the encounter

MeteorEncounter::MeteorEncounter() : CombatEncounterBase(ENCOUNTER_METEOR)
{
}

MeteorEncounter::~MeteorEncounter()
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    // The end condition was given a raw pointer to an object this encounter owns, so it must be
    // taken out before the unique_ptr frees it.
    if (m_pCondition && battle && battle->GetEndCondition())
        battle->GetEndCondition()->RemoveCondition(m_pCondition.get());
}

GameCombatSim* MeteorEncounter::Battle() const
{
    return GameCombatSim::Of(GetWorld());
}

bool MeteorEncounter::AddThreat(Meteor* meteor)
{
    if (!meteor || meteor->GetID() == INVALID_NETWORK_ID)
        return false;
    // The id is copied into the rock because RemoveThreat, called from the rock's destructor,
    // looks it up by this key and not by the current network id.
    meteor->SetThreatKey(meteor->GetID());
    // False for a rock that is already counted.
    return m_Threats.insert(meteor->GetID()).second;
}

bool MeteorEncounter::RemoveThreat(Meteor* meteor)
{
    // Erasing finds nothing when Think has already dropped the rock as passing, so each threat is
    // reported removed once at most.
    return meteor && meteor->GetThreatKey() != 0 && m_Threats.erase(meteor->GetThreatKey()) > 0;
}

std::vector<float> MeteorEncounter::ApproachHeadings(float base)
{
    // At least one group is kept, since SpawnMeteors takes a remainder by the number of headings.
    const int32_t groups = std::clamp(g_BlasteroidsNumApproachGroups, 1, kMaxApproachGroups);
    const float sep = g_BlasteroidsApproachGroupHeadingSep;
    std::vector<float> headings;
    // Centres the fan on the base heading: 3 groups 0.2 apart around 1.0 start at 0.8 and give
    // 0.8, 1.0 and 1.2.
    float h = base - static_cast<float>(groups - 1) * sep / 2.0f;
    for (int32_t i = 0; i < groups; ++i, h += sep)
        headings.push_back(h);
    return headings;
}

void MeteorEncounter::HandlePostInit()
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    const ArrivalManager* arrivals = battle->GetArrivalManager();
    const int32_t queued = arrivals ? arrivals->m_NumFirstWaveShips : 0;
    int32_t platforms = 0;
    for (const ShipBase* ship : battle->GetFieldShips())
        if (ship && ship->IsDefencePlatform())
            ++platforms;
    // The size of the shower depends on the ships queued for the first wave and the defence
    // platforms on the field. The rocks are launched before the condition is added, so it never
    // sees an empty threat set merely because the shower hasn't begun.
    SpawnMeteors(MeteorCount(queued, platforms));
    if (EndCondition* end = battle->GetEndCondition()) {
        m_pCondition = std::make_unique<MeteorThreatCondition>(*this);
        end->AddCondition(m_pCondition.get());
    }
    SetNextThink(g_BlasteroidsEncounterThinkPeriod);
}

int32_t MeteorEncounter::SpawnMeteors(int32_t count)
{
    GameCombatSim* battle = Battle();
    const CombatPlayer* npc = GetPlayer();
    if (!battle || !npc)
        return 0;
    std::vector<const AsteroidKind*> picks;
    GenerateMeteors(picks, count, battle->GetSeedState(), battle->GetAsteroidDefinitions());
    const std::vector<float> headings = ApproachHeadings(GetApproachHeading(*battle, npc->m_PlayerIndex));
    size_t j = 0;
    int32_t launched = 0;
    for (const AsteroidKind* kind : picks) {
        if (!kind)
            continue;
        auto* meteor =
            dynamic_cast<Meteor*>(battle->CreateEntity(&Meteor::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        if (!meteor)
            continue;
        // Init supplies the kind and full health that LaunchMeteor reads.
        meteor->Init(npc->m_PlayerIndex, kind);
        LaunchMeteor(*meteor, headings[j]);
        AddThreat(meteor);
        // Deals the rocks out to the headings in turn: five rocks on three headings go to 0, 1, 2,
        // 0, 1. A rock that could not be created doesn't use up a turn.
        j = (j + 1) % headings.size();
        ++launched;
    }
    return launched;
}

void MeteorEncounter::LaunchMeteor(Meteor& meteor, float heading)
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    // This is a reference to the battle's own seed, so each draw below moves the shared sequence
    // on. Reordering, adding or dropping a draw changes this rock and everything drawn later.
    uint32_t& seed = battle->GetSeedState();
    const float h = meteor.GetKind() ? meteor.GetKind()->m_Spare : 0.0f;
    // 1. The aim point.
    Vec3 aim(0.0f, 0.0f, 0.0f);
    // Without a planet the aim stays at the origin and the three aim draws are not made.
    if (const Planet* planet = battle->GetCombatPlanet()) {
        const Sphere& bounds = planet->GetBoundingSphere();
        const float r = kPlanetAimShare * bounds.radius;
        aim.x = bounds.center.x + Jitter(seed, r);
        aim.y = bounds.center.y + Jitter(seed, r);
        aim.z = Jitter(seed, h);
    }
    // 2. and 3. The start, out along the heading.
    const Vec3 d(std::sin(heading), std::cos(heading), 0.0f);
    // At heading 0 and a start range of 5000, the rock starts 5000 along +y from its aim point,
    // before the jitter.
    Vec3 start(aim.x + g_BlasteroidsStartRange * d.x, aim.y + g_BlasteroidsStartRange * d.y,
               aim.z + g_BlasteroidsStartRange * d.z);
    start.x += Jitter(seed, g_BlasteroidsStartPosWidthVariation);
    start.y += Jitter(seed, g_BlasteroidsStartPosLengthVariation);
    start.z += Jitter(seed, h);
    // 4. The velocity.
    Vec3 toAim(aim.x - start.x, aim.y - start.y, aim.z - start.z);
    const float length = std::sqrt(toAim.x * toAim.x + toAim.y * toAim.y + toAim.z * toAim.z);
    if (length > 0.0f)
        toAim = Vec3(toAim.x / length, toAim.y / length, toAim.z / length);
    const float speed = g_BlasteroidsVelocity + Jitter(seed, g_BlasteroidsVelocityVariation);
    const Vec3 v(toAim.x * speed, toAim.y * speed, toAim.z * speed);
    // 5. and 6. The spin.
    const float pitch = RandomFloat(seed) * kTwoPi - kPi;
    const float yaw = RandomFloat(seed) * kTwoPi;
    const Vec3 axis = SecondAxis(yaw, pitch);
    const float spin = g_BlasteroidsRotVelocity + Jitter(seed, g_BlasteroidsRotVelocityVariation);
    // 7.
    meteor.SetHealth(meteor.GetMaxHealth());
    Quat orientation;
    RandomUnitQuaternion(orientation, seed);
    meteor.Place(start, orientation);
    if (!meteor.IsSpawned())
        meteor.Spawn();
    // 8.
    RigidBody& body = meteor.GetRigidBody();
    body.m_ActiveConfig.m_Momentum = Vec3(v.x * body.m_Mass, v.y * body.m_Mass, v.z * body.m_Mass);
    body.m_ActiveConfig.m_RotMomentum =
        meteor.AngularMomentumFor(Vec3(axis.x * spin, axis.y * spin, axis.z * spin));
}

void MeteorEncounter::HitPlanet(Meteor& meteor)
{
    GameCombatSim* battle = Battle();
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    const AsteroidKind* kind = meteor.GetKind();
    if (planet && kind) {
        // The factor turns a percentage into a share, so an infrastructure damage of 25 is passed
        // as 0.25.
        planet->DamagePlanet(meteor.GetPlayerIndex(), 0, kind->m_PopulationDamage,
                             kind->m_InfrastructureDamage * 0.01f, 0.0f, 0);
        planet->AddResources(g_BlasteroidsHitPlanetResBonus);
    }
    // The effect and the destroy follow even when there was no planet or kind to apply damage
    // with.
    meteor.PlayDeathEffect();
    meteor.Destroy();
}

void MeteorEncounter::Think()
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    if (m_bFirstThink) {
        m_bFirstThink = false;
        battle->PlayCombatSpeech(IncomingAsteroidsSpeech());
    }
    if (const Planet* planet = battle->GetCombatPlanet()) {
        m_Passing.clear();
        const Sphere bounds = planet->GetBoundingSphere();
        // Walks a copy of the ids, so a rock that leaves m_Threats during the loop can't
        // invalidate the iteration.
        for (const uint32_t id : std::vector<uint32_t>(m_Threats.begin(), m_Threats.end())) {
            auto* meteor = dynamic_cast<Meteor*>(battle->FindActor(id));
            // A rock already killed can't hit the planet as well. Its id is left in the set for
            // its destructor to remove.
            if (!meteor || meteor->IsKilled())
                continue;
            const Vec3& p = meteor->GetRigidBody().m_ActiveConfig.m_Centroid;
            const Vec3 offset(p.x - bounds.center.x, p.y - bounds.center.y, p.z - bounds.center.z);
            const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
            if (distance <= bounds.radius) {
                m_bPlanetHit = true;
                HitPlanet(*meteor);
                continue;
            }
            Vec3 u = meteor->GetVelocity();
            const float speed = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
            // A rock at rest has no direction to judge and stays a threat.
            if (speed <= 0.0f)
                continue;
            u = Vec3(u.x / speed, u.y / speed, u.z / speed);
            // A positive dot product means the rock is moving away from the centre. At offset
            // (100, 0, 0), flying along -x gives -100 and stays a threat, while +x gives 100 and
            // is passing.
            if (u.x * offset.x + u.y * offset.y + u.z * offset.z > 0.0f)
                m_Passing.push_back(id);
        }
        if (!m_Passing.empty()) {
            // Passing rocks fly on but no longer hold up the end of the battle.
            for (const uint32_t id : m_Passing)
                m_Threats.erase(id);
            LogPrint(4, "%i blasteroid threats passing (%i threats remain).\n",
                     static_cast<int>(m_Passing.size()), GetThreatCount());
        }
    }
    SetNextThink(g_BlasteroidsEncounterThinkPeriod);
}

void MeteorEncounter::FillResult(EncounterResult& result)
{
    const GameCombatSim* battle = Battle();
    const Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    // An unpopulated planet outranks the hit flag. Otherwise one impact is enough to leave the
    // encounter unresolved, and none means the shower was beaten.
    if (planet && planet->IsUnpopulated())
        result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYVICTORY;
    else
        result.m_Outcome = m_bPlanetHit ? ENCOUNTER_OUTCOME_UNRESOLVED : ENCOUNTER_OUTCOME_ENTITYDEFEAT;
}

void RegisterMeteorEncounterLabels()
{
    // Labels are found by file name, so this call has to stay in the same file as the label
    // declared at its top.
    RegisterLabelsDeclaredIn(__FILE__);
}

// Empty on purpose: a call to it makes the linker keep this file, and with it the static factory.
void LinkMeteorEncounter()
{
}
