/*
 * Adds to ShipBase what a ship needs to act in battle: steering, a traffic agent, orders, squad
 * and stance, with Wraith and Carrier as special kinds. OnSpawn builds the traffic agent before
 * the base spawn, then takes the owner's stance and enters the ship in the battle. A carrier reads
 * its script block twice, first as a ship and then for runways and fighters. Its fighters move
 * from m_WaitingFighters to a LaunchRecord on a runway, from where Update or LaunchFighters
 * carries them on.
 */
#include "game/combat/entities/Ship.h"

#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "engine/render/Model.h"
#include "game/combat/entities/BoardingResolution.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipSteering.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <algorithm>
#include <strings.h>

namespace {

// Defined ahead of the class descriptions that take their addresses, as objects in one file are
// constructed in the order of definition.
const EntityFactoryOf<Ship> s_ShipFactory;
const EntityFactoryOf<Wraith> s_WraithFactory;
const EntityFactoryOf<Carrier> s_CarrierFactory;

} // namespace

ClassDesc Ship::s_ClassDesc("Ship", "ShipBase", &s_ShipFactory);
ClassDesc Wraith::s_ClassDesc("Wraith", "Ship", &s_WraithFactory);
ClassDesc Carrier::s_ClassDesc("Carrier", "Ship", &s_CarrierFactory);

Ship::Ship() : m_pSteering(std::make_unique<ShipSteering>(*this))
{
    SetTargetable(true);
    m_nav.SetSteering(m_pSteering.get());
}

// m_nav is given plain pointers to the steering and the traffic agent, so it lets go of them
// before they are destroyed. The agents are unregistered first, while m_nav still knows them.
Ship::~Ship()
{
    m_nav.UnregisterAgents();
    m_nav.SetAgents(nullptr, 0, nullptr);
    m_nav.SetSteering(nullptr);
}

void Ship::OnCreate()
{
    ShipBase::OnCreate();
    m_WeaponsFreeTime = BattleTime() + SHIP_INITIAL_WEAPONSFREE_DELAY;
}

void Ship::OnSpawn()
{
    GameCombatSim* battle = GetBattle();
    // 1.
    if (!(m_ShipFlags & SHIPFLAG_NO_TRAFFIC) && !m_nav.GetTrafficManager() && battle) {
        m_pTrafficAgent = std::make_unique<TrafficAgent>(this);
        int32_t priority = SHIP_TRAFFIC_PRI_DE;
        if (m_bDeployedGate)
            priority = SHIP_TRAFFIC_PRI_GATE;
        else if (m_ShipClass == kClassCruiser)
            priority = SHIP_TRAFFIC_PRI_CR;
        else if (m_ShipClass == kClassDreadnought)
            priority = SHIP_TRAFFIC_PRI_DN;
        m_pTrafficAgent->m_Priority = priority;
        const Vec3& forces = m_forceLimits.m_Forces;
        // The strongest axis counts: forces of 10, 40 and 20 with an inverse mass of 0.5 give 20.
        m_pTrafficAgent->m_MaxAcceleration = std::max({forces.x, forces.y, forces.z}) * m_RigidBody.m_InvMass;
        m_pTrafficAgent->m_Kind = m_ShipClass;
        // Gives the agent its sphere and velocity before it is handed to the traffic manager, so
        // that it does not enter with defaults.
        RefreshTrafficAgent();
        m_nav.SetAgents(m_pTrafficAgent.get(), 1, &battle->GetTraffic());
        m_nav.EnableTraffic();
    }
    // 2.
    ShipBase::OnSpawn();
    // 3.
    if (const CombatPlayer* owner = GetCombatPlayer())
        SetStance(owner->m_FleetStance);
    // 4.
    m_ShipFlags |= SHIPFLAG_DEFAULT_ORDERS;
    if (battle) {
        battle->RegisterShipInPlay(this);
        // Spreads the ships' first think over a second. The draw comes from the battle's own
        // generator, so adding or skipping one shifts the numbers later users get.
        SetNextThink(battle->GetRandom().FloatInRange(0.0f, 1.0f));
    }
}

void Ship::OnUnspawn()
{
    ShipBase::OnUnspawn();
    m_bInSquad = false;
}

void Ship::RefreshTrafficAgent()
{
    if (!m_pTrafficAgent)
        return;
    const Sphere& sphere = GetWorldPickingSphere();
    m_pTrafficAgent->SetSphere(sphere.center, sphere.radius);
    m_pTrafficAgent->m_Velocity = GetVelocity();
}

int Ship::ParseKeys(ScriptReader& reader)
{
    ShipLaunchParams record;
    const int status = ParseCreationKeys(reader, *this, record, 3);
    // A failed Spawn is logged but not returned: the status tells how the reading went, and a
    // carrier goes on to its second pass.
    if (!Spawn(record))
        LogPrint(2, "Ship::ParseKeys: the ship \"%s\" was not built\n", record.m_DesignName.c_str());
    return status;
}

bool Ship::CanRetreat() const
{
    // The arrival and retreat rules of the battle decide with the arrival manager.
    return true;
}

// Blends the colours of the attached ships and this one, weighted by crew. Own crew 100 with red
// 1.0 and an attached ship's 300 with red 0.2 give (60 + 100) / 400 = 0.4.
void Ship::GetTeamColour(float colour[4]) const
{
    if (m_AttachedShips.empty()) {
        ShipBase::GetTeamColour(colour);
        return;
    }
    float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float weight = 0.0f;
    auto add = [&](const float c[4], float w) {
        for (int i = 0; i < 4; ++i)
            sum[i] += c[i] * w;
        weight += w;
    };
    for (const NetworkObjectRef& link : m_AttachedShips) {
        const auto* other = link.GetAs<ShipBase>();
        if (!other)
            continue;
        float c[4];
        other->GetTeamColour(c);
        add(c, static_cast<float>(other->m_NumCrew));
    }
    float own[4];
    ShipBase::GetTeamColour(own);
    add(own, static_cast<float>(m_NumCrew));
    // Nobody aboard has any crew: the ship keeps its own colour.
    if (weight <= 0.0f) {
        std::copy(own, own + 4, colour);
        return;
    }
    for (int i = 0; i < 4; ++i)
        colour[i] = sum[i] / weight;
}

void Ship::ApplyNewWaypoint()
{
    if (!(m_ShipFlags & SHIPFLAG_STANCE))
        m_OrderTarget.Clear();
    if (m_ShipFlags & SHIPFLAG_NEW_ORDER) {
        m_nav.SetOrder(m_Waypoint, ShipMovement::ORDER_AVOID_PLANET | ShipMovement::ORDER_FLATTEN);
        m_ShipFlags &= ~SHIPFLAG_NEW_ORDER;
    }
}

void Ship::SetOrderTarget(const TargetRef& target)
{
    // Compared before the assignment overwrites the old target. The callback runs with
    // m_OrderTarget already new and is skipped when the same target is set again.
    const bool changed = !(target == m_OrderTarget);
    m_OrderTarget = target;
    if (changed)
        OnOrderTargetChanged(m_OrderTarget.GetActor());
}

void Ship::SetSquad(Squad* squad)
{
    m_pSquad = squad;
    // A null squad clears the pointer but leaves m_bInSquad set; OnUnspawn clears the flag.
    if (squad)
        m_bInSquad = true;
}

void Ship::SetAIDisabled(bool disabled)
{
    SetShipFlag(SHIPFLAG_AI_DISABLED, disabled);
    // The ship leaves its squad on either value, also when the AI is turned back on.
    if (CombatPlayer* owner = GetCombatPlayer())
        owner->ReleaseShipFromSquad(this);
}

void Ship::SetNoTrafficAgent(bool on)
{
    // OnSpawn reads the flag to decide whether to build an agent, so a change is refused while the
    // ship is spawned.
    if (!IsSpawned())
        SetShipFlag(SHIPFLAG_NO_TRAFFIC, on);
}

void Wraith::CheckPlanetProximity()
{
    if (m_WraithFlags & 0x1)
        return;
    Ship::CheckPlanetProximity();
}

bool Wraith::CanRetreat() const
{
    // While 0x1 is set, retreat needs 0x2 set and 0x4 clear: flags 0x3 may retreat, 0x1 and 0x7
    // may not. With 0x1 clear the other two do not matter.
    const bool b0 = m_WraithFlags & 0x1, b1 = m_WraithFlags & 0x2, b2 = m_WraithFlags & 0x4;
    if ((b0 && !b1) || (b0 && b2))
        return false;
    return Ship::CanRetreat();
}

void Wraith::MarkHostilePlanet()
{
    GameCombatSim* battle = GetBattle();
    if ((m_WraithFlags & 0x1) || !battle)
        return;
    const Actor* planet = battle->GetCombatPlanet();
    if (!planet || planet->HasDied())
        return;
    // A relation of 0 or less counts as hostile. This method does not clear the bit again; while
    // it is set, CheckPlanetProximity is skipped and CanRetreat restricted.
    if (battle->GetRelation(planet->GetPlayerIndex(), GetPlayerIndex()) <= 0)
        m_WraithFlags |= 0x1;
}

Carrier::~Carrier()
{
    for (const std::unique_ptr<LaunchRecord>& launch : m_LaunchingFighters)
        DestroyFighter(launch->m_Fighter);
    for (const std::unique_ptr<WaitingFighter>& waiting : m_WaitingFighters)
        DestroyFighter(waiting->m_Fighter);
}

void Carrier::DestroyFighter(const NetworkObjectRef& link)
{
    auto* fighter = link.GetAs<EntityBase>();
    // The fighter may be gone or in another world. Its own world is tested for null first, since
    // two null worlds would compare equal.
    if (fighter && fighter->GetWorld() && fighter->GetWorld() == GetWorld())
        fighter->Destroy();
}

void Carrier::Update()
{
    Ship::Update();
    UpdateLaunches();
    FillRunways();
    // Fighters placed this update sit on their runways from the start.
    for (const std::unique_ptr<LaunchRecord>& launch : m_LaunchingFighters)
        PositionFighter(*launch);
}

int Carrier::ParseKeys(ScriptReader& reader)
{
    // Taken before the first pass consumes the block, so that Seek can return to it.
    const uint32_t start = reader.GetPosition();
    int status = Ship::ParseKeys(reader);
    if (status != SCRIPT_OK)
        return status;
    // The second pass: the sections and their models exist now, so a runway
    // can name a node of a section model.
    status = reader.Seek(start);
    if (status != SCRIPT_OK)
        return status;
    ScriptEntry entry;
    for (;;) {
        status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK)
            return status;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            return SCRIPT_OK;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            if (strcasecmp(entry.m_Key, "runway") == 0)
                status = ParseRunway(reader);
            else if (strcasecmp(entry.m_Key, "fighter") == 0)
                status = ParseFighter(reader);
            else
                status = reader.SkipBlock(1);
            if (status != SCRIPT_OK)
                return status;
            continue;
        }
        if (strcasecmp(entry.m_Key, "stance") == 0) {
            int32_t stance = 0;
            if (StanceFromName(entry.m_Value, &stance))
                SetStance(stance);
        } else if (strcasecmp(entry.m_Key, "ai_player_enable") == 0) {
            bool enable = true;
            ParseBool(entry.m_Value, enable);
            SetAIDisabled(!enable);
        }
    }
}

int Carrier::ParseRunway(ScriptReader& reader)
{
    std::string origin;
    float length = 0.0f;
    int32_t section = 0;
    ScriptEntry entry;
    for (;;) {
        const int status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK)
            return status;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            break;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            const int skipped = reader.SkipBlock(1);
            if (skipped != SCRIPT_OK)
                return skipped;
            continue;
        }
        if (strcasecmp(entry.m_Key, "origin") == 0)
            origin = entry.m_Value;
        else if (strcasecmp(entry.m_Key, "length") == 0)
            length = static_cast<float>(std::atof(entry.m_Value));
        else if (strcasecmp(entry.m_Key, "section") == 0)
            SectionTypeFromNameLogged(entry.m_Value, section);
    }
    // Added after the block has closed, so the order of its keys does not matter. A refused runway
    // is logged by AddRunway and the script is read on.
    AddRunway(section, origin.c_str(), length, 0);
    return SCRIPT_OK;
}

int Carrier::ParseFighter(ScriptReader& reader)
{
    GameCombatSim* battle = GetBattle();
    auto* fighter =
        battle ? dynamic_cast<Ship*>(battle->CreateEntity(&Ship::s_ClassDesc, CombatSim::CREATE_NO_SPAWN))
               : nullptr;
    // The block must be consumed even without a fighter, or the caller would take its keys for the
    // carrier's.
    if (!fighter)
        return reader.SkipBlock(1);
    const int status = fighter->ParseKeys(reader);
    // Set after the keys are read, so the carrier's player replaces one the block may have set.
    // Kind 0 below matches the runways that ParseRunway adds.
    fighter->SetPlayer(GetPlayerIndex());
    AddFighter(fighter, 0, nullptr);
    return status;
}

bool Carrier::AddRunway(int32_t section, const char* origin, float length, int32_t kind, Frame* exit)
{
    static const char* const kTypeNames[3] = {"mission", "command", "engine"};
    ShipSectionInstance* instance = GetSection(section);
    if (!instance) {
        LogPrint(2, "Carrier runway attaches to non-existant ship section (%s).\n",
                 section >= 0 && section < 3 ? kTypeNames[section] : "?");
        return false;
    }
    Model* model = instance->GetCurrentModel();
    Frame* node = model && model->IsLoaded() && origin ? model->FindFrame(origin, 5) : nullptr;
    if (!node) {
        LogPrint(2, "Carrier runway origin frame (%s) not found.\n", origin ? origin : "");
        return false;
    }
    auto runway = std::make_unique<Runway>();
    runway->m_pCarrier = this;
    runway->m_Section = section;
    runway->m_Kind = kind;
    // Points into the section's current model, so the runway relies on that model staying alive.
    runway->m_pOrigin = node;
    runway->m_pDirection = exit;
    runway->m_Length = length;
    m_Runways.push_back(std::move(runway));
    return true;
}

bool Carrier::AddFighter(Ship* fighter, int32_t kind, const Mat4* placement)
{
    if (!fighter)
        return false;
    m_WaitingFighters.push_back(std::make_unique<WaitingFighter>(kind, fighter, placement));
    return true;
}

void Carrier::PlaceFighterOnRunway(size_t waitingIndex, Runway& runway)
{
    if (waitingIndex >= m_WaitingFighters.size())
        return;
    LogPrint(4, "Carrier: Fighter ready for launch on runway 0x%08x...\n",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(&runway)));
    const WaitingFighter& waiting = *m_WaitingFighters[waitingIndex];
    auto launch = std::make_unique<LaunchRecord>(&runway, waiting.m_Fighter, waiting.m_Placement);
    // The record lives on the heap, so this reference and m_pOccupant stay valid when the vector
    // moves its owning pointers.
    LaunchRecord& placed = *launch;
    m_LaunchingFighters.push_back(std::move(launch));
    runway.m_pOccupant = &placed;
    // Ends the life of the object behind waiting, whose fighter and placement were read above.
    // Later entries move down by one, which callers iterating by index must allow for.
    m_WaitingFighters.erase(m_WaitingFighters.begin() + static_cast<std::ptrdiff_t>(waitingIndex));
    PrepareFighter(placed);
}

void Carrier::FillRunways()
{
    for (const std::unique_ptr<Runway>& runway : m_Runways) {
        if (!runway->m_bReady || runway->m_pOccupant)
            continue;
        // The first waiting fighter of the runway's kind takes it, so fighters of one kind are
        // placed in the order they were added.
        for (size_t i = 0; i < m_WaitingFighters.size(); ++i) {
            if (m_WaitingFighters[i]->m_Kind == runway->m_Kind) {
                PlaceFighterOnRunway(i, *runway);
                break;
            }
        }
    }
}

// Starts up to count fighters of a kind, first those sitting on a runway and then waiting ones put
// straight onto empty runways. With count 3, two fighters in place, one empty runway and five
// waiting, it starts 2 + 1 = 3; with no empty runway it returns 2.
int32_t Carrier::LaunchFighters(int32_t kind, int32_t count)
{
    if (count <= 0)
        return 0;
    int32_t launched = 0;
    for (const std::unique_ptr<Runway>& runway : m_Runways) {
        if (launched >= count)
            break;
        if (runway->m_Kind == kind && runway->m_pOccupant && !runway->m_pOccupant->m_bLaunching) {
            StartLaunch(*runway);
            ++launched;
        }
    }
    if (launched >= count)
        return launched;
    std::vector<Runway*> free;
    for (const std::unique_ptr<Runway>& runway : m_Runways) {
        if (runway->m_Kind == kind && !runway->m_pOccupant)
            free.push_back(runway.get());
    }
    size_t runwayIndex = 0;
    // The index stays put after a placement, because the erase has moved the next waiting fighter
    // into slot i.
    for (size_t i = 0; i < m_WaitingFighters.size() && runwayIndex < free.size() && launched < count;) {
        if (m_WaitingFighters[i]->m_Kind != kind) {
            ++i;
            continue;
        }
        Runway* runway = free[runwayIndex++];
        PlaceFighterOnRunway(i, *runway);
        StartLaunch(*runway);
        ++launched;
    }
    return launched;
}
