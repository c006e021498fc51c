/*
 * Keeps a queue of waiting ships for each player and feeds them into the battle as the command
 * quota allows. Ships enter through the AddReserve calls; BuildTemplate marks those of the first
 * wave, and Init, which uses these marks and the template radii, sorts the queues, places the
 * players and forms the first squads. Think then runs Deploy for the players at intervals, taking
 * entries off the queues and spawning them. MoveReserves and PickReserves reorder what is still
 * waiting, and changes to the local player's queue reach the listener.
 */
#include "game/combat/session/Reserves.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/DefencePlatform.h"
#include "game/combat/entities/Orbit.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/Formation.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeechEvents.h"
#include "game/strategy/model/EncounterBattleTunables.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <map>

namespace {

const EntityFactoryOf<Reserves> s_ReservesFactory;

// The test is strictly greater: a rating of 12 is an ordinary ship, 13 a command ship. Deploy
// compares the player's own quota with the same number.
constexpr int32_t kCommandShipCapacity = 12;
constexpr int32_t kStanceRetreat = 5;
constexpr int32_t kSpeechReinforcement = 59;
constexpr float kDegrees = 0.017453292f;

bool IsCommandShip(const ShipBase* ship)
{
    return CommandCapacityOf(ship) > kCommandShipCapacity;
}

int32_t CostOf(const ShipBase* ship)
{
    return ship ? ship->GetCommandCost() : 0;
}

// Sort key, lowest first: entries that cost nothing or have no ship (-2), the first wave (-1),
// ordinary ships (0), then command ships. Subtracting the rating from INT_MAX puts the larger
// command ship ahead: a rating of 30 gives INT_MAX - 30, which sorts before INT_MAX - 20. Deploy
// reaches past the ordinary ships when it needs a command ship.
int32_t ReserveOrderKey(const CombatReserve& entry)
{
    const ShipBase* ship = entry.GetShip();
    if (CostOf(ship) == 0)
        return -2;
    if (entry.m_bInFirstWave)
        return -1;
    if (IsCommandShip(ship))
        return INT_MAX - CommandCapacityOf(ship);
    return 0;
}

// 0 stands for an entry without a ship as well as for a ship whose id is 0, which is why
// BuildTemplate keeps it out of the first wave.
int32_t StrategyIdOf(const CombatReserve& entry)
{
    const ShipBase* ship = entry.GetShip();
    return ship ? ship->m_StrategyId : 0;
}

// The position sits in row 3 of the matrix, the cells that SeparateStartPoints writes when it
// moves a start point.
Vec3 Translation(const Mat4& m)
{
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

} // namespace

ClassDesc Reserves::s_ClassDesc("Reserves", "InfoEntity", &s_ReservesFactory);

void CombatPlayerSpeech(const CombatPlayer& player, int32_t event)
{
    PlaySpeechEvent(player.m_Options.m_Species, event);
}

int32_t CommandCapacityOf(const ShipBase* ship)
{
    return ship ? ship->GetCommandRating() : 0;
}

// Player order until PlacePlayers sorts it. Slots beyond the player count keep these values, so
// the sync log reads defined numbers there.
Reserves::Reserves()
{
    for (int32_t i = 0; i < kMaxPlayers; ++i)
        m_PlayerByApproach[i] = i;
}

// The battle's pointer is cleared just when it still names this object, so that destroying one
// Reserves does not unhook another registered since.
Reserves::~Reserves()
{
    if (GameCombatSim* battle = Battle(); battle && battle->GetReserves() == this)
        battle->SetReserves(nullptr);
}

void Reserves::OnCreate()
{
    if (GameCombatSim* battle = Battle())
        battle->SetReserves(this);
}

GameCombatSim* Reserves::Battle() const
{
    return GameCombatSim::Of(GetWorld());
}

const std::vector<CombatReserve>& Reserves::GetQueue(int32_t playerIndex) const
{
    return m_Reserve[Clamp(playerIndex)];
}

// Free ships go to the head, where they do not wait behind a ship the quota holds back; the newest
// free one comes first. An index out of range queues nothing and returns null. The player hears of
// the ship before the queue's listener does.
ShipBase* Reserves::AddReserve(const CombatReserve& entry, int32_t playerIndex)
{
    if (playerIndex < 0 || playerIndex >= kMaxPlayers)
        return nullptr;
    ShipBase* ship = entry.GetShip();
    std::vector<CombatReserve>& queue = m_Reserve[playerIndex];
    if (CostOf(ship) == 0)
        queue.insert(queue.begin(), entry);
    else
        queue.push_back(entry);
    if (GameCombatSim* battle = Battle()) {
        if (CombatPlayer* player = battle->GetPlayer(playerIndex))
            player->OnReserveAdded(ship);
    }
    NotifyQueueChanged(playerIndex);
    return ship;
}

namespace {

// Shared by all Reserves objects. While it is null, CreateReserveShip treats a monitor's section
// like the others.
Reserves::MonitorMaker s_MonitorMaker = nullptr;

} // namespace

void Reserves::SetMonitorMaker(MonitorMaker maker)
{
    s_MonitorMaker = maker;
}

// Builds the ship of a launch record without fielding it. The first section alone picks the class;
// with no sections, no definitions or no dictionary entry it becomes a plain Ship. A ship that
// fails to load is destroyed again and null returned, so that no half-built ship gets into a
// queue.
ShipBase* Reserves::CreateReserveShip(GameCombatSim& battle, const ShipLaunchParams& record)
{
    const ClassDesc* desc = &Ship::s_ClassDesc;
    bool platform = false;
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const SectionDictionary* dictionary = definitions ? definitions->GetSectionDictionary() : nullptr;
    const SectionDictionary::Section* first =
        dictionary && !record.m_Sections.empty() ? dictionary->FindSection(record.m_Sections[0].m_SectionPath)
                                                 : nullptr;
    if (first) {
        // The maker's result goes back as it is: the load and move order steps below do not touch
        // it.
        if (first->m_Name == "_AsteroidMonitor" && s_MonitorMaker)
            return s_MonitorMaker(battle, record);
        if (first->m_Name == "DEWraith")
            desc = &Wraith::s_ClassDesc;
        else if (first->IsDefencePlatform())
            platform = true;
    }
    if (platform)
        desc = &DefencePlatform::s_ClassDesc;
    // CREATE_NO_SPAWN keeps the ship out of play while it waits; it enters when Deploy fields its
    // entry.
    auto* ship = dynamic_cast<ShipBase*>(battle.CreateEntity(desc, CombatSim::CREATE_NO_SPAWN));
    if (!ship)
        return nullptr;
    // A platform is built without section joints and never takes move orders.
    auto* defencePlatform = dynamic_cast<DefencePlatform*>(ship);
    const bool loaded =
        defencePlatform ? defencePlatform->Load(record) : ship->Load(record, ShipBase::kDefaultJoints, 2);
    if (!loaded) {
        LogWarning("Reserves::CreateReserveShip: \"%s\" did not build\n", record.m_DesignName.c_str());
        battle.DestroyEntity(ship);
        return nullptr;
    }
    // A deployed gate refuses move orders, other ships take them.
    if (!defencePlatform)
        ship->SetAcceptsMoveOrders(!ship->m_bDeployedGate);
    return ship;
}

ShipBase* Reserves::AddReserveFromParams(const ShipLaunchParams& record)
{
    GameCombatSim* battle = Battle();
    ShipBase* ship = battle ? CreateReserveShip(*battle, record) : nullptr;
    if (!ship)
        return nullptr;
    CombatReserve entry;
    // Membership of the first wave is decided later, by BuildTemplate.
    entry.m_bInFirstWave = false;
    entry.m_bArriving = record.m_bArriving;
    entry.m_Transport = record.m_Transport;
    entry.m_pPrecachedShipBase.Assign(ship);
    entry.UpdatePointType();
    return AddReserve(entry, record.m_CombatPlayerIndex);
}

ShipBase* Reserves::AddReserveShip(ShipBase* ship)
{
    if (!ship)
        return nullptr;
    CombatReserve entry;
    entry.m_pPrecachedShipBase.Assign(ship);
    entry.UpdatePointType();
    return AddReserve(entry, ship->GetPlayerIndex());
}

void Reserves::SortQueue(int32_t playerIndex)
{
    std::vector<CombatReserve>& queue = m_Reserve[Clamp(playerIndex)];
    // The sort is stable so that entries of equal key keep their queue order. An unstable sort
    // could order them differently from one library to another, and so between machines.
    std::stable_sort(queue.begin(), queue.end(), [](const CombatReserve& a, const CombatReserve& b) {
        return ReserveOrderKey(a) < ReserveOrderKey(b);
    });
}

// Lays the player's queue out on the given positions and marks the entries that got a point as
// first wave. It has to run before Init for the marks to count, since sorting, orbit choice,
// spacing and squads use them or the template's radius. With no positions the earlier marks and
// template stay.
void Reserves::BuildTemplate(int32_t playerIndex, const std::vector<FleetTemplatePosition>& positions)
{
    if (playerIndex < 0 || playerIndex >= kMaxPlayers || positions.empty())
        return;
    CombatFieldTemplate& fieldTemplate = m_FieldTemplate[playerIndex];
    fieldTemplate.Build(m_Reserve[playerIndex], positions);
    for (CombatReserve& entry : m_Reserve[playerIndex]) {
        entry.m_bInFirstWave =
            fieldTemplate.FindPoint(static_cast<uint32_t>(StrategyIdOf(entry))) != nullptr &&
            StrategyIdOf(entry) != 0;
        if (entry.m_bInFirstWave)
            LogPrint(3, "Ship is in first wave.\n");
    }
}

// The order matters. PlacePlayers may take the transport of a queue's front entry, so the queues
// are sorted first; the squads turn template points into places with the start transforms that
// PlacePlayers sets, so they come last.
void Reserves::Init()
{
    GameCombatSim* battle = Battle();
    // 1.
    for (int32_t i = 0; i < kMaxPlayers; ++i)
        SortQueue(i);
    // 2.
    PlacePlayers();
    // 3. The computer players' group sets rebuild their templates once the
    // computer players form squads.
    // 4.
    for (int32_t i = 0; battle && i < std::min(battle->GetPlayerCount(), kMaxPlayers); ++i) {
        if (!m_Reserve[i].empty())
            FormInitialSquads(i);
    }
}

void Reserves::FormInitialSquads(int32_t playerIndex)
{
    GameCombatSim* battle = Battle();
    CombatPlayer* player = battle ? battle->GetPlayer(playerIndex) : nullptr;
    if (!player)
        return;
    // An ordered map: squads are created by ascending number, in the same order on each machine.
    std::map<int32_t, std::vector<FormationMember>> squads;
    for (const CombatReserve& entry : m_Reserve[playerIndex]) {
        ShipBase* ship = entry.GetShip();
        // The cast gives null for a missing ship too, so the uses of ship below need no test of
        // their own.
        if (!entry.m_bInFirstWave || !dynamic_cast<Ship*>(ship))
            continue;
        const CombatFieldTemplate::Point* point =
            m_FieldTemplate[playerIndex].FindPoint(static_cast<uint32_t>(ship->m_StrategyId));
        if (!point) {
            LogWarning("Player %i: No CombatFieldTemplate::Point for ship (strat ID=%i)\n", playerIndex + 1,
                       ship->m_StrategyId);
            continue;
        }
        Vec3 offset;
        // Template points are relative to the fleet; the start transform turns them into places in
        // the battle. The slot keeps x and y and drops the height.
        Mat4TransformPoint(offset, m_StartPoint[playerIndex], Translation(point->m_TM));
        FormationMember member;
        member.m_SlotOffset[0] = offset.x;
        member.m_SlotOffset[1] = offset.y;
        member.m_pShip = ship;
        squads[point->m_InitialSquad].push_back(member);
    }
    for (auto& [squad, members] : squads) {
        // Largest class first; ties keep queue order, the same everywhere.
        std::stable_sort(members.begin(), members.end(),
                         [](const FormationMember& a, const FormationMember& b) {
                             return a.m_pShip->GetShipClass() > b.m_pShip->GetShipClass();
                         });
        // The local player gets this formation in addition to the one made for the other players
        // as well.
        if (playerIndex == battle->GetLocalPlayerIndex())
            player->CreateLocalFormation(members, squad);
        player->CreateFormation(members, squad);
    }
}

// The first marked entry speaks for the whole fleet. With none marked the head of the queue does,
// and an empty queue gives 0.
int32_t Reserves::FirstWaveTransport(int32_t playerIndex) const
{
    const std::vector<CombatReserve>& queue = m_Reserve[Clamp(playerIndex)];
    for (const CombatReserve& entry : queue) {
        if (entry.m_bInFirstWave)
            return entry.m_Transport;
    }
    return queue.empty() ? 0 : queue.front().m_Transport;
}

Orbit* Reserves::GetPlayerOrbit(int32_t playerIndex)
{
    GameCombatSim* battle = Battle();
    const CombatPlayer* player = battle ? battle->GetPlayer(playerIndex) : nullptr;
    if (!player || playerIndex >= kMaxPlayers)
        return nullptr;
    const bool meeting = (battle->GetFlags() & GameCombatSim::FLAG_ARRIVAL) != 0;
    // Anyone who is not an attacker counts as defending here, whatever the role.
    const bool defends = player->m_Options.m_Role != PlayerLaunchParams::kRoleAttacker;
    // No player is a raider until the trade raids name their raiders; a
    // player's fleet is never a satellite.
    const bool raider = false;
    const int32_t orbitType = OrbitTypeFor(defends, raider, false, meeting);
    return FindSpawnOrbit(*battle, FirstWaveTransport(playerIndex), orbitType);
}

// Settles the start points in steps that build on one another: choose the orbits, adjust the
// approach angles, spread players on a shared orbit, derive the transforms from the angles, then
// push apart fleets that are still too close. An angle changed after step 4 would not reach
// m_StartPoint.
void Reserves::PlacePlayers()
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    const int32_t count = std::min(battle->GetPlayerCount(), kMaxPlayers);
    const bool meeting = (battle->GetFlags() & GameCombatSim::FLAG_ARRIVAL) != 0;
    auto role = [&](int32_t i) { return battle->GetPlayer(i)->m_Options.m_Role; };
    // 1.
    std::vector<Orbit*> orbits(static_cast<size_t>(count), nullptr);
    for (int32_t i = 0; i < count; ++i) {
        // With the arrival flag set, the approach angles are dropped and step 2 is skipped:
        // everyone starts from 0, and step 3 spreads those who share an orbit.
        if (meeting)
            m_Approach[i] = 0.0f;
        if (role(i) != PlayerLaunchParams::kRoleObserver)
            orbits[static_cast<size_t>(i)] = GetPlayerOrbit(i);
    }
    // 2. Allies of the defender come in on its side.
    if (!meeting) {
        int32_t defender = -1;
        for (int32_t i = 0; i < count && defender < 0; ++i) {
            if (role(i) == PlayerLaunchParams::kRoleDefender)
                defender = i;
        }
        for (int32_t j = 0; defender >= 0 && j < count; ++j) {
            if (j == defender || role(j) == PlayerLaunchParams::kRoleObserver ||
                battle->GetRelation(j, defender) <= 0)
                continue;
            // A cosine of 0 or less means that the ally is 90 degrees or more away from the
            // defender. It is then set 60 degrees off, on the side it was coming from: with the
            // defender at 0, an ally at 120 degrees moves to 60 and one at 200 moves to -60.
            const float d = m_Approach[j] - m_Approach[defender];
            if (std::cos(d) <= 0.0f)
                m_Approach[j] = m_Approach[defender] + (std::sin(d) > 0.0f ? 60.0f : -60.0f) * kDegrees;
        }
    }
    // 3. Players sharing an orbit spread apart on it.
    for (int32_t i = 0; i < count; ++i) {
        Orbit* orbit = orbits[static_cast<size_t>(i)];
        bool first = true;
        // If a player of lower index has the same orbit, the group was already handled at that
        // player's turn; spreading it again could shift the angles once more.
        for (int32_t k = 0; k < i; ++k)
            first = first && orbits[static_cast<size_t>(k)] != orbit;
        if (!orbit || !first)
            continue;
        std::vector<int32_t> members;
        for (int32_t k = i; k < count; ++k) {
            if (orbits[static_cast<size_t>(k)] == orbit)
                members.push_back(k);
        }
        std::vector<float> angles, sizes;
        for (int32_t k : members) {
            angles.push_back(m_Approach[k]);
            sizes.push_back(m_FieldTemplate[k].m_Radius);
        }
        // The angles are changed in place. members, angles and sizes run in parallel, so the loop
        // below can write the results back by position. The added 0.01 asks for slightly more than
        // the gap SeparateStartPoints tests for.
        orbit->SpreadAngles(angles.data(), sizes.data(), static_cast<int32_t>(members.size()),
                            g_EncounterStartPointSeparation + 0.01f);
        for (size_t k = 0; k < members.size(); ++k)
            m_Approach[members[k]] = angles[k];
    }
    // 4.
    for (int32_t i = 0; i < count; ++i) {
        // The orbit is null for observers and for players without a matching one; their start
        // point stays as it was.
        if (const Orbit* orbit = orbits[static_cast<size_t>(i)])
            orbit->StartTransform(m_Approach[i], role(i), m_StartPoint[i]);
    }
    // 5.
    SeparateStartPoints(g_EncounterStartPointSeparation);
    // The players by approach angle, for the sync log.
    std::vector<int32_t> order;
    for (int32_t i = 0; i < count; ++i)
        order.push_back(i);
    // Angles are wrapped to one turn before comparing, so -0.1 counts as about 6.18 and comes
    // after 3. Equal angles keep player order.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return WrapToRange(m_Approach[a], 0.0f, 6.2831855f) < WrapToRange(m_Approach[b], 0.0f, 6.2831855f);
    });
    for (size_t i = 0; i < order.size(); ++i)
        m_PlayerByApproach[i] = order[i];
}

// Pushes fleets outward until no two, measured between their radii, are closer than gap. Each
// round makes one move and then tests afresh, since a move may crowd another pair. With gap 50 and
// radii of 10, starts at y 100 and y 60 leave 40 - 20 = 20, so the outer one moves by 25 + 10 to y
// 135, which leaves 55. The limit of 500 rounds ends the search even if a pair is still too close.
void Reserves::SeparateStartPoints(float gap)
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    const int32_t count = std::min(battle->GetPlayerCount(), kMaxPlayers);
    for (int32_t round = 0; round < 500; ++round) {
        bool moved = false;
        for (int32_t i = 0; i < count && !moved; ++i) {
            if (battle->GetPlayer(i)->m_Options.m_Role == PlayerLaunchParams::kRoleObserver)
                continue;
            for (int32_t j = i + 1; j < count && !moved; ++j) {
                if (battle->GetPlayer(j)->m_Options.m_Role == PlayerLaunchParams::kRoleObserver)
                    continue;
                const Vec3 a = Translation(m_StartPoint[i]);
                const Vec3 b = Translation(m_StartPoint[j]);
                Vec3 d;
                Vec3Subtract(d, a, b);
                const float ri = m_FieldTemplate[i].m_Radius, rj = m_FieldTemplate[j].m_Radius;
                if (Vec3Length(d) - ri - rj >= gap)
                    continue;
                // The fleet farther from the origin moves, the lower index on a tie, so pushes
                // lead away from the middle.
                const int32_t k = Vec3Length(a) >= Vec3Length(b) ? i : j;
                const float rk = k == i ? ri : rj;
                Vec3 out = Translation(m_StartPoint[k]);
                Vec3 direction = out;
                // A start at the origin has no outward direction and its vector cannot be
                // normalised, so +y is taken.
                if (Vec3Length(direction) <= 1e-6f)
                    direction = Vec3(0.0f, 1.0f, 0.0f);
                Vec3Normalize(direction, direction);
                const float step = gap * 0.5f + rk;
                m_StartPoint[k](3, 0) = out.x + direction.x * step;
                m_StartPoint[k](3, 1) = out.y + direction.y * step;
                m_StartPoint[k](3, 2) = out.z + direction.z * step;
                moved = true;
            }
        }
        if (!moved)
            return;
    }
}

// SetNextThink arms the next pass. m_bFirstPass falls after the loop, so that the players all get
// the treatment of a first pass: the start points as placed and no reinforcement speech.
void Reserves::Think()
{
    GameCombatSim* battle = Battle();
    const int32_t count = battle ? std::min(battle->GetPlayerCount(), kMaxPlayers) : 0;
    for (int32_t i = 0; i < count; ++i)
        Deploy(i);
    SetNextThink(kDeployInterval);
    m_bFirstPass = false;
}

// Records where an enemy ship was, once per defender. Later calls return at m_bFound, so the
// reference does not follow the ship; until such a ship is found, each Deploy searches again.
void Reserves::FindStartReference(int32_t playerIndex)
{
    GameCombatSim* battle = Battle();
    const CombatPlayer* player = battle ? battle->GetPlayer(playerIndex) : nullptr;
    EnemyReference& reference = m_EnemyReference[playerIndex];
    if (!player || player->m_Options.m_Role != PlayerLaunchParams::kRoleDefender || reference.m_bFound)
        return;
    // The first hostile ship in play gives the reference; the players' target
    // tests narrow this once the sensor picture exists.
    for (const ShipBase* ship : battle->GetFieldShips()) {
        if (!ship || battle->GetRelation(ship->GetPlayerIndex(), playerIndex) > 0)
            continue;
        reference.m_bFound = true;
        reference.m_Position = ship->GetRigidBody().m_ActiveConfig.m_Centroid;
        return;
    }
}

// Both transforms begin as the placed start point and stay so on the first pass, for players who
// do not defend and while no enemy reference exists. After that a defender's start moves along its
// orbit to the enemy's bearing from the planet plus SHIP_STARTPOINT_ROTATE_BY. gateStart keeps the
// placed point, shifted in z for species 1.
void Reserves::ComputeStartTransforms(bool firstPass, int32_t playerIndex, Mat4& start, Mat4& gateStart)
{
    start = gateStart = m_StartPoint[playerIndex];
    GameCombatSim* battle = Battle();
    const CombatPlayer* player = battle ? battle->GetPlayer(playerIndex) : nullptr;
    if (firstPass || !player || !m_EnemyReference[playerIndex].m_bFound ||
        player->m_Options.m_Role != PlayerLaunchParams::kRoleDefender)
        return;
    if (player->m_Options.m_Species == 1)
        gateStart(3, 2) += SHIP_STARTPOINT_REZID_OFFSET;
    if (const Orbit* orbit = GetPlayerOrbit(playerIndex)) {
        Vec3 centre;
        if (const Planet* planet = battle->GetCombatPlanet())
            centre = planet->GetPosition();
        const Vec3& enemy = m_EnemyReference[playerIndex].m_Position;
        // Height is left out, so the bearing is taken in the xy plane.
        const float angle =
            HeadingOf(Vec3(enemy.x - centre.x, enemy.y - centre.y, 0.0f)) + SHIP_STARTPOINT_ROTATE_BY;
        orbit->StartTransform(angle, PlayerLaunchParams::kRoleDefender, start);
    }
}

void Reserves::RetreatReserves(int32_t playerIndex)
{
    // Queued ships follow their fleet out once ships take retreat orders.
    (void)playerIndex;
}

// Platforms get no start transform here, unlike the ships that go through SpawnShips. Entries
// without a ship are passed over.
void Reserves::FieldPlatforms(std::vector<CombatReserve>& group)
{
    for (CombatReserve& entry : group) {
        ShipBase* ship = entry.GetShip();
        if (ship && ship->IsDefencePlatform()) {
            ship->RefreshRootFrame();
            ship->Spawn();
        }
    }
}

// Picks entries for one player while the quota lasts, then spawns the picks together. limit, used
// and fielded are running totals on local copies, because ships picked earlier in the pass must
// count against the quota before they are in battle.
void Reserves::Deploy(int32_t playerIndex)
{
    GameCombatSim* battle = Battle();
    CombatPlayer* player = battle ? battle->GetPlayer(playerIndex) : nullptr;
    if (!player || playerIndex >= kMaxPlayers)
        return;
    // 1.
    FindStartReference(playerIndex);
    // 2.
    if (player->m_FleetStance == kStanceRetreat) {
        RetreatReserves(playerIndex);
        // A retreating player fields nothing; returning before the loop leaves its queue as it is.
        return;
    }
    // 3.
    std::vector<CombatReserve>& queue = m_Reserve[playerIndex];
    int32_t limit = player->m_CommandQuota;
    int32_t used = player->m_CommandFielded;
    int32_t fielded = player->m_NumShipsFielded;
    // The bonus is taken off first, so that a quota raised by the bonus alone does not pass for a
    // command ship: 20 with a bonus of 10 counts as 10.
    bool commandPresent = limit - player->m_CommandQuotaFieldBonus > kCommandShipCapacity;
    std::vector<CombatReserve> ships, platforms;
    // The first entry that does not fit ends the pass, and cheaper ones behind it wait too, so a
    // costly ship is not overtaken for ever. With limit 20, 18 used and a cost of 4, 20 - 22 is
    // below 0, and the ship stays queued if another is already fielded.
    while (!queue.empty()) {
        // a.
        size_t candidate = 0;
        // While no command ship is present, the first one in the queue jumps ahead of a front
        // entry that costs something. A free front entry goes first, and the search is made again
        // on the next turn. If no command ship is queued, the front entry is tried.
        if (CostOf(queue.front().GetShip()) > 0 && !commandPresent) {
            for (size_t i = 0; i < queue.size(); ++i) {
                if (IsCommandShip(queue[i].GetShip())) {
                    candidate = i;
                    break;
                }
            }
        }
        const ShipBase* ship = queue[candidate].GetShip();
        // b.
        used += CostOf(ship);
        // The ship's own rating counts before the quota is tested, so a command ship can pay for
        // itself. The larger value holds, not the sum: limit 20 and rating 30 give 30.
        limit = std::max(limit, CommandCapacityOf(ship));
        // c. A player with no ordinary ship in battle always gets this one.
        // One that costs nothing never waits: it adds nothing to an overdraft
        // (after a command ship is lost, or when the battle's script fielded
        // ships beyond the quota).
        if (limit - used < 0 && fielded > 0 && CostOf(ship) > 0)
            break;
        // d.
        if (IsCommandShip(ship))
            commandPresent = true;
        // e.
        CombatReserve entry = queue[candidate];
        // The entry was copied first, since this destroys the one in the queue. Every turn of the
        // loop either removes an entry or breaks, so it ends.
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(candidate));
        if (ship && ship->IsDefencePlatform())
            platforms.push_back(entry);
        else
            ships.push_back(entry);
        ++fielded;
    }
    // 4.
    if (!ships.empty()) {
        Mat4 start, gateStart;
        ComputeStartTransforms(m_bFirstPass, playerIndex, start, gateStart);
        SpawnShips(*battle, playerIndex, m_bFirstPass, ships, m_FieldTemplate[playerIndex],
                   m_FreighterSpots[playerIndex], start, gateStart, player->m_Options.m_Species);
    }
    FieldPlatforms(platforms);
    // The events go out after both spawning steps, so a handler is not called halfway through the
    // batch.
    for (const std::vector<CombatReserve>* group : {&ships, &platforms}) {
        for (const CombatReserve& entry : *group) {
            if (ShipBase* ship = entry.GetShip())
                battle->OnShipEvent(ship, SHIP_EVENT_RESERVE_FIELDED);
        }
    }
    // 5.
    NotifyQueueChanged(playerIndex);
    // The first pass brings in the opening fleet and stays silent, as does a pass that fielded
    // nothing.
    if (playerIndex == battle->GetLocalPlayerIndex() && !m_bFirstPass &&
        !(ships.empty() && platforms.empty()))
        battle->PlayCombatSpeech(kSpeechReinforcement);
}

// Moves the ships named by ids to just before insertionId; 0 means the end, an id not in the queue
// the head. They land in the order of ids, not of the queue: with 5, 6, 7, 8 queued, moving 8 and
// 6 to 6 anchors on 7 and gives 5, 8, 6, 7. First-wave entries stay where they are, and ids that
// are not found are passed over.
void Reserves::MoveReserves(int32_t playerIndex, int32_t insertionId, const std::vector<int32_t>& ids)
{
    // 1.
    if (playerIndex < 0 || playerIndex >= kMaxPlayers) {
        LogWarningLevel(2, "Reserves::MoveReserves: player out of range\n");
        return;
    }
    std::vector<CombatReserve>& queue = m_Reserve[playerIndex];
    auto moved = [&](int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    // 2. The insertion point: the end, the head, or a remaining entry (by
    // its id, which is not among those moved, so it stays in the queue).
    enum { kEnd, kHead, kBefore } where = kEnd;
    int32_t anchor = 0;
    if (insertionId != 0) {
        size_t at = queue.size();
        for (size_t i = 0; i < queue.size(); ++i) {
            if (StrategyIdOf(queue[i]) == insertionId) {
                at = i;
                break;
            }
        }
        if (at == queue.size()) {
            where = kHead;
        } else {
            // If everything from the insertion point on is among the moved, no anchor is left and
            // the ships go to the end.
            while (at < queue.size() && moved(StrategyIdOf(queue[at])))
                ++at;
            if (at < queue.size()) {
                where = kBefore;
                // Kept as an id and not as an index, because the removals in step 3 shift the
                // positions.
                anchor = StrategyIdOf(queue[at]);
            }
        }
    }
    // 3.
    std::vector<CombatReserve> taken;
    for (int32_t id : ids) {
        for (size_t i = 0; i < queue.size(); ++i) {
            if (StrategyIdOf(queue[i]) == id && !queue[i].m_bInFirstWave) {
                taken.push_back(queue[i]);
                queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    // 4.
    size_t at = where == kHead ? 0 : queue.size();
    if (where == kBefore) {
        for (size_t i = 0; i < queue.size(); ++i) {
            if (StrategyIdOf(queue[i]) == anchor) {
                at = i;
                break;
            }
        }
    }
    queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(at), taken.begin(), taken.end());
    // 5.
    NotifyQueueChanged(playerIndex);
}

// Brings one waiting ship to the head of the queue, so that the next Deploy tries it first unless
// it has to fetch a command ship. The entries it passes keep their order. A first-wave entry or an
// unknown id logs a warning and changes nothing.
void Reserves::PickReserves(int32_t playerIndex, int32_t id)
{
    // 1.
    LogDebug("Player %i picks CombatReserve id=%i...\n", playerIndex + 1, id);
    // 2.
    if (playerIndex < 0 || playerIndex >= kMaxPlayers) {
        LogWarningLevel(2, "Reserves::PickReserve: player out of range\n");
        return;
    }
    std::vector<CombatReserve>& queue = m_Reserve[playerIndex];
    for (size_t i = 0; i < queue.size(); ++i) {
        if (StrategyIdOf(queue[i]) != id)
            continue;
        // 4.
        if (queue[i].m_bInFirstWave) {
            LogWarning("Reserves::PickReserves: cannot move this CombatReserve (player %i, id=%i)\n",
                       playerIndex + 1, id);
            return;
        }
        // 5.
        CombatReserve entry = queue[i];
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        queue.insert(queue.begin(), entry);
        NotifyQueueChanged(playerIndex);
        return;
    }
    // 3.
    LogWarning("Reserves::PickReserves: CombatReserve strat ID not found (player %i, id=%i)\n",
               playerIndex + 1, id);
}

// The listener hears of the local player's queue alone, and of nothing while there is no battle.
void Reserves::NotifyQueueChanged(int32_t playerIndex)
{
    GameCombatSim* battle = Battle();
    if (m_pListener && battle && playerIndex == battle->GetLocalPlayerIndex())
        m_pListener->OnReservesChanged();
}

// Entries with no ship, or with one that is not a Ship, are left out, so the counts built on this
// list can be lower than the queue's size.
std::vector<ShipBase*> Reserves::GetReserveShips(int32_t playerIndex) const
{
    std::vector<ShipBase*> out;
    if (playerIndex < 0 || playerIndex >= kMaxPlayers)
        return out;
    for (const CombatReserve& entry : m_Reserve[playerIndex]) {
        if (auto* ship = dynamic_cast<Ship*>(entry.GetShip()))
            out.push_back(ship);
    }
    return out;
}

int32_t Reserves::CountReserveShips(int32_t playerIndex) const
{
    return static_cast<int32_t>(GetReserveShips(playerIndex).size());
}

int32_t Reserves::CountAllReserveShips() const
{
    int32_t count = 0;
    for (int32_t i = 0; i < kMaxPlayers; ++i)
        count += CountReserveShips(i);
    return count;
}

bool Reserves::HasQueuedCommandShip(int32_t playerIndex) const
{
    if (playerIndex < 0 || playerIndex >= kMaxPlayers)
        return false;
    for (const CombatReserve& entry : m_Reserve[playerIndex]) {
        if (IsCommandShip(entry.GetShip()))
            return true;
    }
    return false;
}

// The bounding sphere is relative to the fleet's template, so its centre goes through the start
// transform, while the radius is taken over unscaled. When false is returned, out has not been
// written.
bool Reserves::GetIntroView(int32_t playerIndex, IntroView& out) const
{
    if (playerIndex < 0 || playerIndex >= kMaxPlayers)
        return false;
    const Sphere sphere = m_FieldTemplate[playerIndex].GetBoundingSphere();
    Mat4TransformPoint(out.m_Centre, m_StartPoint[playerIndex], sphere.center);
    out.m_Radius = sphere.radius;
    QuatFromMat4(out.m_Orientation, m_StartPoint[playerIndex]);
    return true;
}

// Logs in a fixed order, by player index and then queue position, so that the logs of two machines
// can be compared entry by entry. The sum is unsigned and wraps on overflow.
uint32_t Reserves::SyncLogState()
{
    uint32_t sum = 0;
    for (int32_t i = 0; i < kMaxPlayers; ++i)
        sum += SyncLog::LogChild([&] { return m_FieldTemplate[i].SyncLogState(); }, "fieldTemplate");
    for (int32_t i = 0; i < kMaxPlayers; ++i)
        sum += static_cast<uint32_t>(SyncLog::LogInt(m_PlayerByApproach[i], "playerByApproach"));
    for (int32_t i = 0; i < kMaxPlayers; ++i) {
        for (const CombatReserve& entry : m_Reserve[i])
            sum += SyncLog::LogChild([&] { return entry.SyncLogState(); }, "reserve");
    }
    for (int32_t i = 0; i < kMaxPlayers; ++i) {
        sum += SyncLog::LogChild(
            [&] {
                uint32_t s = 0;
                // The raw bits of the floats are logged, so a difference in the last bit shows,
                // which rounded text could hide.
                for (float value : m_StartPoint[i].m)
                    s += SyncLog::LogPointer(std::bit_cast<uint32_t>(value), "m");
                return s;
            },
            "startPoint");
    }
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bFirstPass ? 1 : 0, "m_bFirstPass"));
    return sum;
}
