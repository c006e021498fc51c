/*
 * Runs the mother as a state machine: each think carries out one state, and a change of m_State
 * takes effect at the next think. Her children and the second mother are built in advance without
 * being spawned, held by reference in the pool and the spare, and only placed and spawned when
 * their time comes. Collecting leads to emitting a child and back, or to building the second
 * mother, or straight to flight; flight ends with the retreat flag set on the encounter and the
 * mother destroyed. PreparePool has to run before Spawn, since OnSpawn draws on the pool.
 */
#include "game/encounters/combat/VonNeumannMom.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/PlayerLaunchParams.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/encounters/combat/VonNeumannBeam.h"
#include "game/encounters/combat/VonNeumannChild.h"
#include "game/encounters/combat/VonNeumannEncounter.h"
#include "game/encounters/combat/VonNeumannTunables.h"
#include "game/strategy/model/EncounterRewardTunables.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <cmath>

namespace {

const EntityFactoryOf<VonNeumannMom> s_VonNeumannMomFactory;

constexpr float kMinHealthOverride = 1.1920929e-7f;
constexpr const char* kTorpedoWeapon = "Weapons/trp_plasma.weapon";
constexpr int32_t kTrafficKind = 2;

// Indexed by the state's value, so the lines must stay in the order of the enum, with one for each
// state from THINK_BIRTH to THINK_VANISH.
const char* const kStateLines[] = {
    "MOM THINK_BIRTH\n",          "MOM THINK_COLLECT\n", "MOM THINK_EMITCHILD\n",
    "MOM THINK_INTEGRATECHILD\n", "MOM THINK_EMITMOM\n", "MOM THINK_INTEGRATEMOM\n",
    "MOM THINK_INITFLEE\n",       "MOM THINK_FLEE\n",    "MOM THINK_VANISH\n",
};

Mat3 AxesOf(const ShipBase& ship)
{
    Mat3 axes;
    Mat3FromQuat(axes, ship.GetRigidBody().m_ActiveConfig.m_Orientation);
    return axes;
}

// The rows of the matrix are the ship's own axes in world space: row 0 is the line the first
// children stand along, row 1 the side on which new machines appear.
Vec3 AxisRow(const Mat3& axes, int row)
{
    return Vec3(axes(row, 0), axes(row, 1), axes(row, 2));
}

Vec3 Along(const Vec3& from, const Vec3& axis, float distance)
{
    return Vec3(from.x + axis.x * distance, from.y + axis.y * distance, from.z + axis.z * distance);
}

void Place(ShipBase& machine, const Vec3& position, const Quat& orientation)
{
    RigidBody& body = machine.GetRigidBody();
    body.m_ActiveConfig.m_Centroid = position;
    body.m_ActiveConfig.m_Orientation = orientation;
}

// Returns 0 for a bank left without a weapon, which is also the answer when the dictionary or the
// path is null.
int32_t WeaponIdOf(WeaponDictionary* weapons, const char* path)
{
    const Weapon* weapon = weapons && path ? weapons->CreateRequestedWeapon(path) : nullptr;
    if (!weapon) {
        LogPrint(2, "ApplyVonNeumannLoadout: no weapon \"%s\"\n", path ? path : "");
        return 0;
    }
    return weapon->m_Number;
}

// Makes a machine that is loaded but not spawned; whoever receives it must spawn it or destroy it.
// Without a player, the side and the species are both -1.
template <class Machine> Machine* CreateMachine(GameCombatSim& battle, const CombatPlayer* player,
                                                const char* className, const char* sectionPath,
                                                const char* pointDefence)
{
    auto* machine = dynamic_cast<Machine*>(battle.CreateEntityByName(className, CombatSim::CREATE_NO_SPAWN));
    if (!machine) {
        LogWarning("Create%s: the entity was not made\n", className);
        return nullptr;
    }
    ShipLaunchParams record;
    record.m_DesignName = className;
    record.m_CombatPlayerIndex = player ? player->m_PlayerIndex : -1;
    record.m_Species = player ? player->m_Options.m_Species : -1;
    ShipSectionEntry section;
    section.m_SectionPath = sectionPath;
    record.m_Sections.push_back(section);
    // Has to come after the section is added, since the loadout walks the record's sections, and
    // before Load, which builds the ship from the finished record.
    ApplyVonNeumannLoadout(record, pointDefence, battle.GetStrategyTurn());
    if (!machine->Load(record, ShipBase::kDefaultJoints, 2)) {
        LogWarning("Create%s: the ship did not build\n", className);
        battle.DestroyEntity(machine);
        return nullptr;
    }
    return machine;
}

} // namespace

ClassDesc VonNeumannMom::s_ClassDesc("VonNeumannMom", "ShipBase", &s_VonNeumannMomFactory);

VonNeumannMom* CreateVonNeumannMom(GameCombatSim& battle, const CombatPlayer* player)
{
    return CreateMachine<VonNeumannMom>(battle, player, "VonNeumannMom", VonNeumannMom::kSectionPath,
                                        VonNeumannMom::kPointDefenceWeapon);
}

VonNeumannChild* CreateVonNeumannChild(GameCombatSim& battle, const CombatPlayer* player)
{
    return CreateMachine<VonNeumannChild>(battle, player, "VonNeumannChild", VonNeumannChild::kSectionPath,
                                          VonNeumannChild::kPointDefenceWeapon);
}

void ApplyVonNeumannLoadout(ShipLaunchParams& record, const char* pointDefenceWeapon, int32_t turn)
{
    // 1. The machines grow tougher as the game goes on.
    for (int32_t i = 0; i < TripleSum::kSectionCount; ++i) {
        const float health = record.m_Health.Get(i);
        // Smaller values are left as they are, so a section without a health override gains no
        // bonus. With a health of 100, turn 50 and a scale of 0.5, the section gets 125.
        if (health >= kMinHealthOverride)
            record.m_Health.Set(i, health + static_cast<float>(turn) * g_VNeumannHPBonusPerTurnScale);
    }
    // 2. One weapon per bank: our sections carry their weapons by bank.
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const SectionDictionary* sections = definitions ? definitions->GetSectionDictionary() : nullptr;
    WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    const DefaultWeaponTable* table = definitions ? definitions->GetDefaultWeaponTable() : nullptr;
    // The health bonus above has already been applied by now; only the weapons are left
    // unassigned.
    if (!sections)
        return;
    for (ShipSectionEntry& entry : record.m_Sections) {
        const SectionDictionary::Section* section = sections->FindSection(entry.m_SectionPath);
        if (!section)
            continue;
        // The ids run parallel to the section's banks, entry i arming bank i, so the two must have
        // the same length.
        entry.m_BankWeaponIds.resize(section->m_Banks.size());
        for (size_t i = 0; i < section->m_Banks.size(); ++i) {
            const SectionBank& bank = section->m_Banks[i];
            int32_t id = 0;
            // Only standard banks of size 1 take the machine's own point defence weapon. A
            // standard bank of size 2 matches neither this test nor the torpedo one, and so gets
            // the best weapon found for the species, or 0 if there is none.
            if (bank.m_TurretClass == TURRET_STANDARD && bank.m_TurretSize == 1) {
                id = WeaponIdOf(weapons, pointDefenceWeapon);
            } else if (bank.m_TurretClass == TURRET_TORPEDO) {
                id = WeaponIdOf(weapons, kTorpedoWeapon);
            } else {
                const Weapon* best = ComputeBestWeapon(weapons, table, record.m_Species, nullptr,
                                                       bank.m_TurretClass, bank.m_TurretSize, false);
                id = best ? best->m_Number : 0;
            }
            entry.m_BankWeaponIds[i] = id;
        }
    }
}

// ------------------------------------------------------------ the mother

VonNeumannMom::VonNeumannMom()
{
    SetTargetable(true);
    // A new mother starts locked in place. The first one is released before she spawns, a spare
    // only when her building is finished.
    SetImmobilized(true);
    m_nav.SetSteering(&m_Navigator);
}

// Destroys only what is still held back: released children have left m_Pool and an emitted mother
// has left m_Spare, so both outlive this object.
VonNeumannMom::~VonNeumannMom()
{
    if (auto* encounter = dynamic_cast<VonNeumannEncounter*>(m_Encounter.Get()))
        if (encounter->GetMother() == this)
            encounter->SetMother(nullptr);
    // Machines never released go with the mother that holds them.
    if (EntityBase* spare = dynamic_cast<EntityBase*>(m_Spare.Get()))
        spare->Destroy();
    for (const NetworkObjectRef& pooled : m_Pool)
        if (EntityBase* child = dynamic_cast<EntityBase*>(pooled.Get()))
            child->Destroy();
    m_pBeam.reset();
    // The navigation holds raw pointers to the traffic agent and the navigator, both members of
    // this object, so it is detached before they are destroyed.
    m_nav.UnregisterAgents();
    m_nav.SetAgents(nullptr, 0, nullptr);
    m_nav.SetSteering(nullptr);
}

float VonNeumannMom::Now() const
{
    return GetWorld() ? GetWorld()->GetTime() : 0.0f;
}

VonNeumannEncounter* VonNeumannMom::GetEncounter()
{
    return FindMachinesEncounter(GetBattle(), GetWorld() != nullptr, m_Encounter, m_bWarnedNoEncounter,
                                 "VonNeumannMom");
}

void VonNeumannMom::OnCreate()
{
    ShipBase::OnCreate();
    VonNeumannEncounter* encounter = FindVonNeumannEncounter(GetBattle());
    if (!encounter)
        return;
    m_Encounter.Assign(encounter);
    // The first mother to arrive keeps the place. A spare made later finds it taken, and OnSpawn
    // relies on this to tell the two apart.
    if (!encounter->GetMother())
        encounter->SetMother(this);
}

void VonNeumannMom::ReleaseMotionLock()
{
    // The check makes a repeated call harmless, as the lock is never released below zero.
    if (m_ImmobilizedCount > 0)
        SetImmobilized(false);
}

// Builds the spare through CreateVonNeumannMom, which prepares no pool of its own; otherwise each
// spare would make another spare without end. Machines that cannot be made are left out, so the
// pool may be smaller than asked for and the spare may be missing.
void VonNeumannMom::PreparePool()
{
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return;
    const CombatPlayer* player = battle->GetPlayer(GetPlayerIndex());
    if (VonNeumannMom* spare = CreateVonNeumannMom(*battle, player))
        m_Spare.Assign(spare);
    const int32_t size = VonNeumannEncounter::PoolSizeFor(VonNeumannDesiredChildren(*battle));
    m_Pool.clear();
    for (int32_t i = 0; i < size; ++i)
        if (VonNeumannChild* child = CreateVonNeumannChild(*battle, player))
            m_Pool.emplace_back(child);
}

VonNeumannMom* VonNeumannMom::GetSpare() const
{
    return dynamic_cast<VonNeumannMom*>(m_Spare.Get());
}

// Returns a fresh list, so callers can damage children while walking it without m_Children
// changing under them. Children that have died but still exist are included, which is why the
// callers test HasDied and IsKilled.
std::vector<VonNeumannChild*> VonNeumannMom::GetChildren() const
{
    std::vector<VonNeumannChild*> children;
    for (const NetworkObjectRef& ref : m_Children)
        if (auto* child = dynamic_cast<VonNeumannChild*>(ref.Get()))
            children.push_back(child);
    return children;
}

void VonNeumannMom::RefreshTraffic()
{
    if (!m_pTraffic)
        return;
    const Sphere& sphere = GetWorldPickingSphere();
    m_pTraffic->SetSphere(sphere.center, sphere.radius);
    m_pTraffic->m_Velocity = GetVelocity();
}

void VonNeumannMom::OnSpawn()
{
    ShipBase::OnSpawn();
    GameCombatSim* battle = GetBattle();
    if (battle && !m_nav.GetTrafficManager()) {
        m_pTraffic = std::make_unique<TrafficAgent>(this);
        m_pTraffic->m_Priority = SHIP_TRAFFIC_PRI_DN;
        m_pTraffic->m_Kind = kTrafficKind;
        // Gives the agent its sphere and velocity before it is handed to the traffic manager;
        // Update then keeps them current.
        RefreshTraffic();
        m_nav.SetAgents(m_pTraffic.get(), 1, &battle->GetTraffic());
        m_nav.EnableTraffic();
    }
    if (ShipWeapons* weapons = GetWeapons()) {
        weapons->SetPlanetsExcludedAll(true);
        // She holds her fire from the start, until the first call to Damage lifts this.
        weapons->SetHoldFireAll(true);
    }
    SetNextThink(g_VNeumannThinkPeriod);
    VonNeumannEncounter* encounter = GetEncounter();
    // Only the encounter's own mother brings children along. A spare also passes through here when
    // she is emitted, but the encounter still names the first mother.
    if (encounter && encounter->GetMother() == this)
        EmitFirstChildren();
}

void VonNeumannMom::OnUnspawn()
{
    m_nav.UnregisterAgents();
    ShipBase::OnUnspawn();
}

void VonNeumannMom::EmitFirstChildren()
{
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return;
    const int32_t n = VonNeumannDesiredChildren(*battle);
    const Mat3 axes = AxesOf(*this);
    const Vec3 x = AxisRow(axes, 0);
    const Vec3 y = AxisRow(axes, 1);
    const Vec3 centre =
        Along(GetRigidBody().m_ActiveConfig.m_Centroid, y, g_VNeumannChildRadius + g_VNeumannMomRadius);
    for (int32_t i = 0; i < n; ++i) {
        // Spaces the children two child radii apart, centred on the mother: three stand at -2, 0
        // and +2 radii, two at -1 and +1, and a single one at 0.
        const Vec3 at = Along(centre, x, static_cast<float>(-(n - 1) + 2 * i) * g_VNeumannChildRadius);
        // The pool is used up, so further tries would fail as well.
        if (!EmitChild(true, &at))
            break;
    }
}

// Takes children from the back of the pool and skips references whose object is gone; null means
// that the pool has run out. With `ready` false the child is spawned but not yet made ready, which
// ThinkIntegrateChild does once the beam has finished.
VonNeumannChild* VonNeumannMom::EmitChild(bool ready, const Vec3* position)
{
    VonNeumannChild* child = nullptr;
    while (!child && !m_Pool.empty()) {
        child = dynamic_cast<VonNeumannChild*>(m_Pool.back().Get());
        m_Pool.pop_back();
    }
    if (!child)
        return nullptr;
    const RigidBody& body = GetRigidBody();
    const Vec3 at =
        position ? *position
                 : Along(body.m_ActiveConfig.m_Centroid, AxisRow(AxesOf(*this), 1), g_VNeumannMomRadius);
    Place(*child, at, body.m_ActiveConfig.m_Orientation);
    if (ready)
        child->MakeReady();
    child->Spawn();
    m_Children.emplace_back(child);
    return child;
}

// Drops references to children that no longer exist and keeps the rest in their order. It runs at
// the start of each think, so the list does not grow with losses.
void VonNeumannMom::PurgeChildren()
{
    std::vector<NetworkObjectRef> live;
    for (const NetworkObjectRef& ref : m_Children)
        if (ref.Get())
            live.push_back(ref);
    m_Children = std::move(live);
}

void VonNeumannMom::Update()
{
    RefreshTraffic();
    ShipBase::Update();
    const float now = Now();
    // A negative m_LastUpdate marks that there was no earlier update, so the beam's first step is
    // 0 and not the whole battle time so far.
    const float dt = m_LastUpdate >= 0.0f ? now - m_LastUpdate : 0.0f;
    m_LastUpdate = now;
    if (m_pBeam)
        m_pBeam->Update(dt);
}

void VonNeumannMom::Think()
{
    PurgeChildren();
    // Kept aside because the handlers change m_State; the log line below must name the state that
    // ran, not the next one.
    const int32_t state = m_State;
    switch (state) {
    case THINK_COLLECT:
        ThinkCollect();
        break;
    case THINK_EMITCHILD:
        ThinkEmitChild();
        break;
    case THINK_INTEGRATECHILD:
        ThinkIntegrateChild();
        break;
    case THINK_EMITMOM:
        ThinkEmitMom();
        break;
    case THINK_INTEGRATEMOM:
        ThinkIntegrateMom();
        break;
    case THINK_INITFLEE:
        ThinkInitFlee();
        break;
    case THINK_FLEE: {
        const Vec3& at = GetRigidBody().m_ActiveConfig.m_Centroid;
        const Vec3& to = m_nav.m_Waypoint.Position;
        const Vec3 d(to.x - at.x, to.y - at.y, to.z - at.z);
        // Compares the distance to the waypoint that ThinkInitFlee ordered, so nothing else may
        // replace that order while she flees.
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= g_VNeumannReachedFleeDest)
            m_State = THINK_VANISH;
        break;
    }
    case THINK_VANISH:
        // The flag is set before she is destroyed, since the end condition and the result can
        // learn of the escape only from it.
        if (VonNeumannEncounter* encounter = GetEncounter())
            encounter->SetRetreated();
        Destroy();
        break;
    default:
        break;
    }
    SetNextThink(g_VNeumannThinkPeriod);
    if (state >= THINK_BIRTH && state <= THINK_VANISH)
        LogPrint(3, "%s", kStateLines[state]);
}

void VonNeumannMom::ThinkCollect()
{
    VonNeumannEncounter* encounter = GetEncounter();
    GameCombatSim* battle = GetBattle();
    const int32_t n = encounter ? encounter->GetChildCount() : 0;
    const int32_t d = battle ? VonNeumannDesiredChildren(*battle) : 1;
    const EncounterCombatData* data = encounter ? encounter->GetCombatData() : nullptr;
    // The dearer purchase is tested first; otherwise a mother rich enough to leave would go on
    // making children whenever some were lacking.
    if (m_RUs >= g_VNeumannMomRUCost) {
        // Mission 1: the strategy side saves up for a Berserker.
        m_State = data && data->m_Value == 1 ? THINK_INITFLEE : THINK_EMITMOM;
    } else if (m_RUs >= g_VNeumannChildRUCost) {
        // Once there are enough children she stays in this state and saves up for the second
        // mother.
        if (n < d)
            m_State = THINK_EMITCHILD;
    } else if (n < g_VNeumannMinChildren && g_VNeumannChildRUCost != 2147483647) {
        // Sets the RUs to the price rather than adding it: with a cost of 100, a mother holding 30
        // goes to 100, and ThinkEmitChild then takes her to 0. This gives her a child she cannot
        // afford, so that a mother with too few harvesters is not stuck.
        m_RUs = g_VNeumannChildRUCost;
        m_State = THINK_EMITCHILD;
    }
}

void VonNeumannMom::ThinkEmitChild()
{
    VonNeumannChild* child = EmitChild(false, nullptr);
    m_EmittedChild.Assign(child);
    if (!child) {
        m_State = THINK_COLLECT;
        return;
    }
    std::vector<Frame*> emitters;
    FindSectionNodes(0, "Emitter", emitters);
    m_pBeam = std::make_unique<VonNeumannBeam>(*this, emitters.empty() ? nullptr : emitters.front(), child,
                                               g_VNeumannIntegrateChildSound, VonNeumannBeam::MODE_EMIT, true,
                                               g_VNeumannChildIntegrateTime);
    m_EmissionEnd = Now() + g_VNeumannChildIntegrateTime;
    // Charged only after a child has come out of the pool, so a failed attempt costs nothing. The
    // beam and m_EmissionEnd use the same duration and must be changed together.
    m_RUs -= g_VNeumannChildRUCost;
    m_State = THINK_INTEGRATECHILD;
}

void VonNeumannMom::ThinkIntegrateChild()
{
    if (Now() <= m_EmissionEnd)
        return;
    m_pBeam.reset();
    // The child may have been destroyed while the beam was on it; it is then not made ready, and
    // its price is not given back.
    if (auto* child = dynamic_cast<VonNeumannChild*>(m_EmittedChild.Get()))
        if (!child->HasDied() && !child->IsKilled())
            child->MakeReady();
    m_EmittedChild.Reset();
    m_State = THINK_COLLECT;
}

void VonNeumannMom::ThinkEmitMom()
{
    VonNeumannMom* spare = GetSpare();
    // Ownership passes from m_Spare to m_EmittedMom, so this mother's destructor no longer
    // destroys the new one.
    m_Spare.Reset();
    m_EmittedMom.Assign(spare);
    if (!spare) {
        m_State = THINK_COLLECT;
        return;
    }
    const RigidBody& body = GetRigidBody();
    // Two mother radii between the centres let the two spheres touch without overlapping.
    Place(*spare,
          Along(body.m_ActiveConfig.m_Centroid, AxisRow(AxesOf(*this), 1), 2.0f * g_VNeumannMomRadius),
          body.m_ActiveConfig.m_Orientation);
    spare->Spawn();
    std::vector<Frame*> emitters;
    FindSectionNodes(0, "Emitter", emitters);
    m_pBeam = std::make_unique<VonNeumannBeam>(*this, emitters.empty() ? nullptr : emitters.front(), spare,
                                               g_VNeumannIntegrateMomSound, VonNeumannBeam::MODE_EMIT, true,
                                               g_VNeumannMomIntegrateTime);
    m_EmissionEnd = Now() + g_VNeumannMomIntegrateTime;
    m_RUs -= g_VNeumannMomRUCost;
    m_State = THINK_INTEGRATEMOM;
}

void VonNeumannMom::ThinkIntegrateMom()
{
    if (Now() <= m_EmissionEnd)
        return;
    m_pBeam.reset();
    if (auto* mom = dynamic_cast<VonNeumannMom*>(m_EmittedMom.Get()))
        if (!mom->HasDied() && !mom->IsKilled()) {
            mom->ReleaseMotionLock();
            // The new mother goes straight to flight and never collects; without the released lock
            // she could not move. The builder flees as well, even if the new one was lost.
            mom->SetState(THINK_INITFLEE);
        }
    m_EmittedMom.Reset();
    m_State = THINK_INITFLEE;
}

void VonNeumannMom::ThinkInitFlee()
{
    m_nav.SetOrder(VonNeumannFleePoint(*this), 0);
    // Only this mother's own children are told to follow. A mother who came from the spare has
    // none, so for her the loop does nothing.
    for (VonNeumannChild* child : GetChildren())
        if (!child->HasDied() && !child->IsKilled())
            child->FleeWith(this);
    m_State = THINK_FLEE;
}

void VonNeumannMom::Damage(const DamageInfo& info)
{
    ShipBase::Damage(info);
    if (ShipWeapons* weapons = GetWeapons())
        weapons->SetHoldFireAll(false);
}

void VonNeumannMom::OnDeath()
{
    VonNeumannEncounter* encounter = GetEncounter();
    GameCombatSim* battle = GetBattle();
    // Two mothers can die in one battle, but the encounter's flag allows a single award.
    // Observers, the machines' own side and players whose relation to it is above 0 get nothing.
    if (encounter && battle && !encounter->IsSalvageAwarded()) {
        const CombatPlayer* npc = encounter->GetPlayer();
        const int32_t npcIndex = npc ? npc->m_PlayerIndex : -1;
        for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
            CombatPlayer* player = battle->GetPlayer(i);
            if (!player || i == npcIndex || player->m_Options.m_Role == PlayerLaunchParams::kRoleObserver ||
                battle->GetRelation(i, npcIndex) > 0)
                continue;
            player->m_Result.SetResearchBonus(g_VNeumannSalvageResearchBonus, 1);
        }
        encounter->SetSalvageAwarded();
    }
    ShipBase::OnDeath();
    // The children already released die with her. Those still in the pool are not in this list and
    // are dealt with by the destructor.
    for (VonNeumannChild* child : GetChildren())
        if (!child->HasDied() && !child->IsKilled())
            child->Damage(DamageInfo::kKill);
}

int VonNeumannMom::ParseKeys(ScriptReader& reader)
{
    ShipLaunchParams record;
    const int status = ParseCreationKeys(reader, *this, record, 3);
    GameCombatSim* battle = GetBattle();
    // The loadout goes between reading the keys and Load, so that health values from the script
    // get the turn bonus too. Outside a battle the turn is 0 and the bonus is nothing.
    ApplyVonNeumannLoadout(record, kPointDefenceWeapon, battle ? battle->GetStrategyTurn() : 0);
    if (!Load(record, kDefaultJoints, 2))
        LogPrint(2, "VonNeumannMom::ParseKeys: the mother \"%s\" was not built\n",
                 record.m_DesignName.c_str());
    // The same preparations the encounter makes for its own mother, but without a position, an
    // order or a spawn.
    PreparePool();
    ReleaseMotionLock();
    m_State = THINK_COLLECT;
    return status;
}

bool VonNeumannMom::ReadScriptBlock(ScriptReader& reader)
{
    // A status of 0 from ParseKeys means success. It comes from reading the keys alone, so a ship
    // that did not build is logged but does not make this false.
    return ParseKeys(reader) == 0;
}
