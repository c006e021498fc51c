/*
 * Brings ships into a running battle as timed sequences and chooses where each one appears.
 * SpawnShips takes a released group, finds a transform for each ship from the field template or
 * the freighter ring, and passes a SpawnInfo to AddShip, which has a species factory build the
 * sequence. Think then updates the sequences and drops the finished ones, keeping the first-wave
 * counters in step. The manager registers itself with the battle in OnCreate, and SpawnShips does
 * nothing until that has happened.
 */
#include "game/combat/session/ArrivalManager.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/StringTable.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/Orbit.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/CombatFieldTemplate.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/NodeDriveTube.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <algorithm>
#include <cmath>

namespace {

const EntityFactoryOf<ArrivalManager> s_ArrivalManagerFactory;

// Matrices here hold points as rows, so the translation is in row 3.
Vec3 Translation(const Mat4& m)
{
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

// a × b with points as rows (world = local × parent).
Mat4 Compose(const Mat4& a, const Mat4& b)
{
    // Mat4Multiply is given the operands in reverse to get a × b; swapping them would apply the
    // parent before the local transform.
    Mat4 out;
    Mat4Multiply(out, b, a);
    return out;
}

} // namespace

ClassDesc ArrivalManager::s_ClassDesc("ArrivalManager", "InfoEntity", &s_ArrivalManagerFactory);

ArrivalManager::ArrivalManager()
{
    for (int32_t slot = 0; slot < kFactories; ++slot)
        m_Factories[slot] = MakeSpawnedShipFactory(slot);
}

ArrivalManager::~ArrivalManager()
{
    // The sequences still running finish their ships as they go.
    m_SpawnedShips.clear();
    // The registration is cleared only if it still points here, so a manager that has since taken
    // over stays registered.
    if (auto* battle = GameCombatSim::Of(GetWorld())) {
        battle->RemoveRenderable(this);
        if (battle->GetArrivalManager() == this)
            battle->SetArrivalManager(nullptr);
    }
}

void ArrivalManager::OnCreate()
{
    if (auto* battle = GameCombatSim::Of(GetWorld())) {
        battle->SetArrivalManager(this);
        battle->AddRenderable(this);
    }
}

Sphere ArrivalManager::GetRenderBounds() const
{
    // The tubes stand anywhere on the field.
    return Sphere{Vec3(), GameCombatSim::kFieldHalfSize * 2.0f};
}

float ArrivalManager::GetVisibleDistance() const
{
    return GameCombatSim::kFieldHalfSize * 4.0f;
}

void ArrivalManager::Render(SceneRenderContext& context)
{
    for (const std::unique_ptr<SpawnedShip>& sequence : m_SpawnedShips) {
        // Only node-drive sequences own a tube, and GetTube may return null, so both are tested on
        // each draw.
        if (auto* drive = dynamic_cast<SpawnedShipNodeDrive*>(sequence.get())) {
            if (NodeDriveTube* tube = drive->GetTube())
                tube->Render();
        }
    }
}

// Slots do not follow species numbers throughout: species 5 uses slot 4 and species 4 uses slot 5.
// Unknown species share slot 5.
int32_t ArrivalManager::FactorySlotFor(int32_t species, const ShipBase* ship)
{
    switch (species) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 3;
    case 5:
        return 4;
    case 4: {
        // A species 4 ship is told apart by comparing its design name with the string table's
        // entry. With no ship or no such entry it takes slot 5 like the rest of its species.
        std::string slaver;
        if (ship && StringTable::Find(slaver, "MISC_SLAVER_SHIPDESIGNNAME") &&
            ship->GetDesignName() == slaver)
            return 0;
        return 5;
    }
    default:
        return 5;
    }
}

void ArrivalManager::AddShip(const SpawnInfo& info)
{
    const int32_t slot = FactorySlotFor(info.m_Species, info.GetShip());
    std::unique_ptr<SpawnedShip> sequence =
        m_Factories[slot] ? m_Factories[slot]->Create(info, static_cast<int32_t>(m_SpawnedShips.size()))
                          : nullptr;
    // A ship without a sequence is dropped before the counters are touched; otherwise the first
    // wave would wait for a ship that can never finish.
    if (!sequence) {
        LogWarning("ArrivalManager::AddShip: no arrival sequence for a ship of species %i\n", info.m_Species);
        return;
    }
    m_SpawnedShips.push_back(std::move(sequence));
    // Adding a first-wave ship reopens the wave even if it had already been reported as arrived. A
    // battle with no first-wave ships keeps the initial true.
    if (info.m_bFirstWave) {
        m_bFirstWaveArrived = false;
        ++m_NumFirstWaveShipsRemaining;
        ++m_NumFirstWaveShips;
    }
}

void ArrivalManager::AddShipFromValues(int32_t species, int32_t transport, bool arriving, bool firstWave,
                                       bool leaving, const Vec3& position, const Quat& orientation,
                                       ShipBase* ship)
{
    SpawnInfo info;
    info.m_Species = species;
    info.m_Transport = transport;
    info.m_bArriving = arriving;
    info.m_bFirstWave = firstWave;
    info.m_Position = position;
    info.m_Orientation = orientation;
    info.m_pShip.Assign(ship);
    info.m_NetworkID = 0;
    info.m_Direction = leaving ? SpawnInfo::kLeaving : SpawnInfo::kEntering;
    AddShip(info);
}

// Sequences added with m_bArriving false do not count, even while they are still running.
bool ArrivalManager::HasArrivingShips(int32_t playerIndex) const
{
    for (const std::unique_ptr<SpawnedShip>& sequence : m_SpawnedShips) {
        const ShipBase* ship = sequence->GetInfo().GetShip();
        if (sequence->GetInfo().m_bArriving && ship && ship->GetPlayerIndex() == playerIndex)
            return true;
    }
    return false;
}

void ArrivalManager::Think()
{
    // 1.
    std::vector<std::unique_ptr<SpawnedShip>> finished;
    // The index moves on only past a running sequence: erasing element i slides the next one into
    // its place, and advancing then would skip that one's update.
    for (size_t i = 0; i < m_SpawnedShips.size();) {
        SpawnedShip& sequence = *m_SpawnedShips[i];
        sequence.Update();
        if (!sequence.IsDone()) {
            ++i;
            continue;
        }
        // Only first-wave sequences reach the decrement, thanks to the short circuit. With three
        // such ships the count goes 2, 1, 0, and the last one sets the arrived flag.
        if (sequence.IsFirstWave() && --m_NumFirstWaveShipsRemaining == 0)
            m_bFirstWaveArrived = true;
        // Finished sequences are parked and destroyed after the loop, so their destructors run
        // when the list and counters are already settled.
        finished.push_back(std::move(m_SpawnedShips[i]));
        m_SpawnedShips.erase(m_SpawnedShips.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // 2. Their destructors clear the ships' arriving flags.
    finished.clear();
    // 3.
    SetNextThink(kThinkInterval);
}

// The sum is kept unsigned so that it may wrap on overflow. Sequences are logged in list order,
// which is the order they were added.
uint32_t ArrivalManager::SyncLogState()
{
    uint32_t sum = static_cast<uint32_t>(SyncLog::LogInt(m_bFirstWaveArrived ? 1 : 0, "m_bFirstWaveArrived"));
    sum +=
        static_cast<uint32_t>(SyncLog::LogInt(m_NumFirstWaveShipsRemaining, "m_NumFirstWaveShipsRemaining"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_NumFirstWaveShips, "m_NumFirstWaveShips"));
    for (const std::unique_ptr<SpawnedShip>& sequence : m_SpawnedShips)
        sum += SyncLog::LogChild([&] { return sequence->SyncLogState(); }, "*pSpawnedShip");
    return sum;
}

// Species 1 gets 4, the same value SpawnShips reads as gate transport; species not listed get 0.
int32_t LeavingTransportFor(int32_t species)
{
    switch (species) {
    case 0:
    case 5:
        return 3;
    case 1:
        return 4;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

// Touching counts as overlapping: radii 4 and 6 overlap with centres exactly 10 apart.
bool SpheresOverlap(const Vec3& a, float radiusA, const Vec3& b, float radiusB)
{
    Vec3 d;
    Vec3Subtract(d, a, b);
    return Vec3Length(d) <= radiusA + radiusB;
}

// Searches outward from a point on the freighter orbit in the direction of start until a free
// place is found, and records it in spots. The caller owns spots and passes it to later calls,
// which keeps apart ships that are not on the field yet. Only the translation of start is
// replaced; its rotation is kept.
Mat4 TacReserveFreighterSpawnPoint(GameCombatSim& battle, ShipBase& ship, const Mat4& start,
                                   std::vector<FreighterSpot>& spots)
{
    // 1.
    Vec3 direction = Translation(start);
    // A start at the origin has no direction to normalise, so +Y stands in for it.
    if (Vec3Length(direction) <= 1e-6f)
        direction = Vec3(0.0f, 1.0f, 0.0f);
    else
        Vec3Normalize(direction, direction);
    // Used when the battle has no freighter orbit; otherwise the distance is measured from the
    // planet's centre, hence both radii are added.
    float distance = 9500.0f;
    if (const Orbit* orbit = battle.GetOrbit(ORBIT_FREIGHTER * kOrbitTransports))
        distance = orbit->m_Radius + orbit->m_PlanetRadius;
    Vec3 centre;
    Vec3Scale(centre, direction, distance);
    // 2.
    const float radius = ClassRadius(FieldPointTypeOf(&ship));
    // 3.
    static const Vec3 kOffsets[9] = {{0, 0, 0},  {1, 0, 0},   {1, 1, 0},  {0, 1, 0}, {-1, 1, 0},
                                     {-1, 0, 0}, {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}};
    // The centre is tried first, then eight points around it in the XY plane, on squares that grow
    // by one ship radius. For radius 100 that is (100, 0), (100, 100), (0, 100) and so on, then
    // the same at 200. The limit of 4000 attempts reaches about 499 radii out.
    float ring = 0.0f;
    int32_t index = 0;
    for (int32_t attempt = 0; attempt < 4000; ++attempt) {
        const Vec3 candidate(centre.x + ring * kOffsets[index].x, centre.y + ring * kOffsets[index].y,
                             centre.z + ring * kOffsets[index].z);
        // One result slot is enough, since only whether something is there matters.
        PhysicalEntity* found[1] = {};
        bool taken = battle.RadiusQuery(candidate, radius, 0, 0, found, 1) > 0;
        // The ship's own earlier reservation is passed over, so asking again may return the same
        // place.
        for (const FreighterSpot& spot : spots) {
            if (!taken && spot.m_ShipId != ship.GetID() &&
                SpheresOverlap(spot.m_Position, spot.m_Radius, candidate, radius))
                taken = true;
        }
        if (taken) {
            if (++index > 8) {
                // The index restarts at 1, not 0, because the centre does not move with the ring.
                ring += radius;
                index = 1;
            }
            continue;
        }
        // A ship holds at most one entry: an existing one is moved to the new place, which frees
        // the old.
        FreighterSpot* own = nullptr;
        for (FreighterSpot& spot : spots) {
            if (spot.m_ShipId == ship.GetID())
                own = &spot;
        }
        if (!own) {
            spots.emplace_back();
            own = &spots.back();
        }
        own->m_ShipId = ship.GetID();
        own->m_Position = candidate;
        own->m_Radius = radius;
        Mat4 out = start;
        out(3, 0) = candidate.x;
        out(3, 1) = candidate.y;
        out(3, 2) = candidate.z;
        return out;
    }
    // 4.
    LogWarning("TacReserveFreighterSpawnPoint: All points reserved, ships will be overlapped!\n");
    // No free place was found, so the centre is returned and nothing is recorded in spots.
    Mat4 out = start;
    out(3, 0) = centre.x;
    out(3, 1) = centre.y;
    out(3, 2) = centre.z;
    return out;
}

Orbit* FindSpawnOrbit(GameCombatSim& battle, int32_t driveType, int32_t orbitType)
{
    // 1. and 2.
    if (orbitType == ORBIT_MEETINGENCOUNTER)
        driveType = 0;
    // These four types have one orbit each, kept under drive 0, whatever drive the caller names.
    const bool single = orbitType == ORBIT_DEFENDER || orbitType == ORBIT_MEETINGENCOUNTER ||
                        orbitType == ORBIT_RAIDER || orbitType == ORBIT_FREIGHTER;
    const int32_t drive = single ? 0 : std::clamp(driveType, 0, kOrbitTransports - 1);
    // Checked before the slot is computed, so a bad type returns null instead of indexing another
    // type's slots.
    if (orbitType < 0 || orbitType >= ORBIT_TYPE_COUNT)
        return nullptr;
    const int32_t slot = orbitType * kOrbitTransports + drive;
    if (Orbit* orbit = battle.GetOrbit(slot))
        return orbit;
    // 3.
    LogWarning("No matching orbit (%s,%s)\n", OrbitTypeName(orbitType), OrbitTransportName(driveType));
    // The new orbit is given the slot's type and drive, the same pair the lookup above uses.
    auto* orbit = dynamic_cast<Orbit*>(battle.CreateEntity(&Orbit::s_ClassDesc, 0));
    if (!orbit)
        return nullptr;
    orbit->SetSlot(orbitType, drive);
    return orbit;
}

// Places a group in order, one sequence per ship, then hands its ships to the player's AI if there
// is one. Field points are released for reuse only when none of this player's ships is still
// arriving, since those ships have yet to reach theirs.
void SpawnShips(GameCombatSim& battle, int32_t playerIndex, bool firstPass, std::vector<CombatReserve>& group,
                CombatFieldTemplate& fieldTemplate, std::vector<FreighterSpot>& spots, const Mat4& start,
                const Mat4& gateStart, int32_t playerSpecies)
{
    ArrivalManager* arrival = battle.GetArrivalManager();
    if (!arrival)
        return;
    const CombatPlayer* player = battle.GetPlayer(playerIndex);
    const int32_t role = player ? player->m_Options.m_Role : 0;
    // 1.
    if (!arrival->HasArrivingShips(playerIndex))
        fieldTemplate.ReleaseReservations();
    // 2.
    for (CombatReserve& entry : group) {
        ShipBase* ship = entry.GetShip();
        if (!ship)
            continue;
        // a. The asteroid monitors place themselves with the encounters.
        // b.
        const int32_t pointType = entry.m_FieldPointType;
        int32_t transport = entry.m_Transport;
        bool gateTransport = transport == 4;
        // c.
        if (ship->GetSpecies() == 1) {
            // Species 1 needs a ship of this player with a deployed gate. Without one the
            // transport falls back to 0, whatever the reserve entry asked for.
            bool hasGate = false;
            if (player) {
                for (const ShipBase* other : player->m_Ships)
                    hasGate = hasGate || (other && other->m_bDeployedGate);
            }
            if (!hasGate) {
                gateTransport = false;
                transport = 0;
            }
        }
        const Mat4& base = ship->GetSpecies() == 1 && gateTransport ? gateStart : start;
        // d. and e.
        Mat4 world = base;
        // Freighters and escorts take ring places; the others take a template point, which is
        // local to base. If no point can be assigned the ship appears at base itself.
        if (ship->m_SpawnRole == ShipLaunchParams::kRoleFreighter ||
            ship->m_SpawnRole == ShipLaunchParams::kRoleEscort) {
            world = TacReserveFreighterSpawnPoint(battle, *ship, base, spots);
        } else if (const CombatFieldTemplate::Point* point =
                       fieldTemplate.AssignPoint(battle, firstPass, ship, base, pointType, role == 1)) {
            world = Compose(point->m_TM, base);
        }
        // f.
        const Vec3 position = Translation(world);
        Quat orientation;
        QuatFromMat4(orientation, world);
        // g.
        LogPrint(
            2,
            "SpawnShips: Adding ship to arrival mgr (player index=%i, player species=%s, ship species=%s).\n",
            ship->GetPlayerIndex(), SpeciesName(playerSpecies), SpeciesName(ship->GetSpecies()));
        // h.
        SpawnInfo info;
        // The player's species picks the arrival style, so a ship of a foreign design arrives like
        // the rest of its owner's fleet. The gate test above goes by the ship's own species.
        info.m_Species = playerSpecies;
        info.m_Transport = transport;
        // Ships of a role 1 player are marked as arriving only when they come through a gate.
        info.m_bArriving = entry.m_bArriving && (role != 1 || gateTransport);
        info.m_bFirstWave = firstPass;
        info.m_Position = position;
        info.m_Orientation = orientation;
        info.m_pShip.Assign(ship);
        arrival->AddShip(info);
    }
    // 3. A computer player sorts the wave into its squads as it comes in.
    CombatPlayerAI* ai = player ? player->GetAI() : nullptr;
    if (!ai)
        return;
    // Only entities that are a Ship and also say so through IsShip are sorted into squads; other
    // ShipBase kinds in the group are left out.
    std::vector<Ship*> wave;
    for (CombatReserve& entry : group) {
        auto* ship = dynamic_cast<Ship*>(entry.GetShip());
        if (ship && ship->IsShip())
            wave.push_back(ship);
    }
    if (wave.empty())
        return;
    ai->AssignShips(wave);
    ai->AbsorbRecruits();
}
