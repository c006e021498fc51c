/*
 * Draws the political star map: a sky, territory surfaces or fleet threat sprites, and the system
 * cores on top. RebuildAll gathers systems and fleets into m_Locations, and RebuildSurfaces turns
 * the owned systems into one worker job per shown player and one per alliance. Update drives the
 * worker and swaps finished meshes in, so Draw keeps showing the previous mesh while a newer job
 * is pending. Alliance membership is cached in m_Slots, which has to be refreshed before jobs are
 * made, and sets of players are passed around as 32-bit masks. Draw also sorts m_Locations in
 * place, so a location is remembered by its id and not by its index.
 */
#include "game/ui/starmap/PoliticalMap.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/RefCounted.h"
#include "engine/fx/CombatStarPainter.h"
#include "engine/fx/HsvColor.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Sprite.h"
#include "game/ai/AIForce.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/starmap/PoliticalMapJob.h"
#include "game/ui/starmap/StarMapScene.h"
#include "game/ui/starmap/StarMapSurfaceWorker.h"
#include "game/ui/starmap/StarMapViewAccess.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const char kStarMapFile[] = "Data/Strategy/starmap.txt";
// The initial values are the defaults; each entry below ties a variable to its name in the star
// map file and to the parser for its type. The type of the variable and the parser must agree,
// because the entry is handed only an address.
float s_CoreSize = 1.0f;
float s_Unexplored[4] = {0.5f, 0.5f, 0.5f, 1.0f};
float s_SubduedFactor = 0.44f;
float s_IdleAlpha = 0.74f;
float s_RadiusSystem = 1.0f;
int32_t s_ThreatSystem = 1;
int32_t s_ThreatDE = 1;
int32_t s_ThreatCR = 4;
int32_t s_ThreatDN = 16;
GlobalConstEntry s_CoreSizeEntry(&s_CoreSize, "POLMAP_CORE_SIZE", ParseConstFloat, kStarMapFile);
GlobalConstEntry s_UnexploredEntry(s_Unexplored, "POLMAP_SYSCOLOR_UNEXPLORED", ParseConstColor, kStarMapFile);
GlobalConstEntry s_SubduedFactorEntry(&s_SubduedFactor, "POLMAP_SYSCOLOR_SUBDUED_FACTOR", ParseConstFloat,
                                      kStarMapFile);
GlobalConstEntry s_IdleAlphaEntry(&s_IdleAlpha, "POLMAP_SYSCOLOR_IDLE_ALPHA", ParseConstFloat, kStarMapFile);
GlobalConstEntry s_RadiusSystemEntry(&s_RadiusSystem, "POLMAP_MILITARY_RADIUS_SYSTEM", ParseConstFloat,
                                     kStarMapFile);
GlobalConstEntry s_ThreatSystemEntry(&s_ThreatSystem, "POLMAP_MILITARY_THREAT_SYSTEM", ParseConstInt,
                                     kStarMapFile);
GlobalConstEntry s_ThreatDEEntry(&s_ThreatDE, "POLMAP_MILITARY_THREAT_DE", ParseConstInt, kStarMapFile);
GlobalConstEntry s_ThreatCREntry(&s_ThreatCR, "POLMAP_MILITARY_THREAT_CR", ParseConstInt, kStarMapFile);
GlobalConstEntry s_ThreatDNEntry(&s_ThreatDN, "POLMAP_MILITARY_THREAT_DN", ParseConstInt, kStarMapFile);

// The sprites every political map shares, loaded by the first and released by the last.
enum SharedSprite { CORE_OWNED, CORE_EXPLORED, CORE_UNEXPLORED, HALO, MILITARY_THREAT, SHARED_COUNT };
// The order must match SharedSprite, whose values index both this table and s_SharedSprites.
constexpr const char* kSharedNames[SHARED_COUNT] = {"POLMAP_CORE_OWNED", "POLMAP_CORE_EXPLORED",
                                                    "POLMAP_CORE_UNEXPLORED", "POLMAP_HALO",
                                                    "POLMAP_MILITARY_THREAT"};
// A plain counter without a lock, so political maps have to be created and destroyed on one
// thread.
int32_t s_SharedUsers = 0;
std::unique_ptr<Sprite> s_SharedSprites[SHARED_COUNT];

constexpr const char* kSceneEffect = "Render/DefaultScene.fx";
constexpr const char* kSolidEffect = "Render/StarMapBlobs_Solid.fx";
constexpr const char* kGlowEffect = "Render/StarMapBlobs_Glow.fx";

// Reads one row of the camera's world matrix: row 0 is right, row 1 forward and row 2 up.
Vec3 Axis(const Camera& camera, int row)
{
    const Mat4& world = camera.GetViewInverse();
    return Vec3(world(row, 0), world(row, 1), world(row, 2));
}

// Player 3 gives 8. A null player or an index outside 0 to 31 gives 0, which adds nothing to a
// mask and matches no mask, and also keeps the shift within the width of the type.
uint32_t BitOf(const StrategyPlayer* player)
{
    const int32_t index = player ? player->GetPlayerIndex() : -1;
    return index >= 0 && index < 32 ? 1u << index : 0u;
}

} // namespace

void RegisterPoliticalMapLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

PoliticalMap::PoliticalMap(StrategyClient* client, DrawDevice* device)
    : m_pWorker(std::make_unique<StarMapSurfaceWorker>()), m_pClient(client),
      m_pSky(std::make_unique<CombatStarPainter>())
{
    // The slot numbers 0 to 4 are used again by the SetRaw calls in DrawSurface, so both places
    // must change together.
    m_MaterialParams.Resize(5);
    m_MaterialParams.AddParam(0, nullptr, "MATERIALDIFFUSE", EP_VECTOR4, true);
    m_MaterialParams.AddParam(1, nullptr, "MATERIALSPECULAR", EP_VECTOR4, true);
    m_MaterialParams.AddParam(2, nullptr, "MATERIALPOWER", EP_FLOAT, true);
    m_MaterialParams.AddParam(3, nullptr, "MATERIALEMISSIVE", EP_VECTOR4, true);
    m_MaterialParams.AddParam(4, nullptr, "MATERIALAMBIENT", EP_VECTOR4, true);
    m_pDevice = device;
    // Without a device there is no library, and the effect pointers stay null; the drawing code
    // tests for that, so the map can still gather locations and run jobs.
    EffectLibrary* library = device ? GetEffectLibrary() : nullptr;
    if (library) {
        if (library->GetEffect(kSceneEffect, &m_pSceneEffect))
            m_SceneParams.Bind(m_pSceneEffect);
        if (!library->GetEffect(kSolidEffect, &m_pSolidEffect))
            LogWarning("PoliticalMap: the effect %s did not load\n", kSolidEffect);
        if (library->GetEffect(kGlowEffect, &m_pGlowEffect)) {
            m_MaterialParams.Bind(m_pGlowEffect);
            m_TransformParams.Bind(m_pGlowEffect);
        } else {
            LogWarning("PoliticalMap: the effect %s did not load\n", kGlowEffect);
        }
    }
    // The count goes up whether or not sprites are loaded, because the destructor lowers it in
    // every case.
    if (s_SharedUsers++ == 0 && device && AreSpritesReady())
        for (int32_t i = 0; i < SHARED_COUNT; ++i)
            if (!CreateSpriteFromTable(kSharedNames[i], s_SharedSprites[i]))
                LogWarning("PoliticalMap: the sprite %s is missing\n", kSharedNames[i]);
    if (library)
        InitSky();
    InitLights();
}

PoliticalMap::~PoliticalMap()
{
    // The worker is stopped before anything else is torn down, so no job is running while the rest
    // of the map goes away.
    m_pWorker->Stop();
    // DrawSurface makes the vertex array and both buffers together, so the array's handle stands
    // for all three.
    if (m_VertexArray) {
        glDeleteBuffers(1, &m_VertexBuffer);
        glDeleteBuffers(1, &m_IndexBuffer);
        glDeleteVertexArrays(1, &m_VertexArray);
    }
    m_pSky.reset();
    SafeRelease(m_pSceneEffect);
    SafeRelease(m_pSolidEffect);
    SafeRelease(m_pGlowEffect);
    if (--s_SharedUsers == 0)
        for (auto& sprite : s_SharedSprites)
            sprite.reset();
}

void PoliticalMap::InitSky()
{
    InitStarMapSky(*m_pSky, 1.0f, RandomSeedFromTime());
}

void PoliticalMap::InitLights()
{
    m_Lights = GetStarMapLightRig();
    m_SceneParams.SetLights(m_Lights);
}

// Adds up a weight per ship. With the default weights, one ship each of classes 0, 1 and 2 gives 1
// + 4 + 16 = 21. A null fleet or one without ships gives 0, and Draw then leaves it out.
int32_t PoliticalMap::MilitaryThreat(const StarFleet* fleet)
{
    if (!fleet)
        return 0;
    int32_t threat = 0;
    for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
        const StarShip* ship = fleet->GetShip(i);
        // A ship without a design is counted as class 0.
        const int32_t shipClass = ship && ship->m_pDesign ? ship->m_pDesign->GetShipClass() : 0;
        switch (shipClass) {
        case 0:
            threat += s_ThreatDE;
            break;
        case 1:
            threat += s_ThreatCR;
            break;
        case 2:
            threat += s_ThreatDN;
            break;
        default:
            LogWarningLevel(2, "No political map military threat defined for ship class %s.\n",
                            ShipClassName(shipClass));
            threat += s_ThreatDE;
            break;
        }
    }
    return threat;
}

// The fleet's reach is that of its farthest-reaching ship, taking the larger of the two ranges for
// each. An empty or null fleet gives 0, which Draw skips.
float PoliticalMap::MilitaryRadius(const StarFleet* fleet)
{
    float radius = 0.0f;
    if (fleet)
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
            if (const StarShip* ship = fleet->GetShip(i))
                radius = std::max({radius, ship->m_Range, ship->m_CurrentMaxRange});
    return radius;
}

// Maps threat onto 0 to 1, where a threat of 1 is the bottom and kThreatScale the top. The alpha
// factor then runs from 0.3 to 0.8 and the brightness from 0.5 to 1. The clamp holds greater
// threats at the top values and keeps a threat of 0 at the bottom ones.
void PoliticalMap::ThreatShade(int32_t threat, float& outAlphaFactor, float& outBrightness)
{
    const float h = std::clamp((float(threat) - 1.0f) / (kThreatScale - 1.0f), 0.0f, 1.0f);
    outAlphaFactor = 0.3f + 0.5f * h;
    outBrightness = 0.5f + 0.5f * h;
}

// Only the HSV value and the alpha are scaled, so a weak fleet looks darker and thinner but keeps
// its owner's hue.
void PoliticalMap::ThreatColour(const float colour[4], int32_t threat, float out[4])
{
    float alphaFactor = 0.0f, brightness = 0.0f;
    ThreatShade(threat, alphaFactor, brightness);
    float hue = 0.0f, saturation = 0.0f, value = 0.0f;
    RgbToHsv(colour[0], colour[1], colour[2], hue, saturation, value);
    HsvToRgb(out[0], out[1], out[2], hue, saturation, value * brightness);
    out[3] = colour[3] * alphaFactor;
}

// Width in pixels of a sprite of the given world size. A viewport 1000 wide, size 4, distance 100
// and a field of view whose tangent is 1 give 2 * 1000 * 4 / 100 = 80.
float PoliticalMap::WorldSpriteWidth(float viewportWidth, float size, float eyeDistance, float fov)
{
    const float t = std::tan(fov);
    // FLT_MAX is the distance Draw gives to locations behind the camera. The negated comparisons
    // are also true for NaN, so a bad distance or angle ends as width 0 instead of reaching the
    // division.
    if (!(eyeDistance > 0.0f) || eyeDistance == FLT_MAX || !(std::fabs(t) > 0.0f))
        return 0.0f;
    return std::round(2.0f * viewportWidth * size / (eyeDistance * t));
}

bool PoliticalMap::IsShownPlayer(const StrategyPlayer* player) const
{
    if (!player || player->IsEliminated())
        return false;
    // Non-player actors show only as the local player's teammates.
    return !player->IsNPC() || IsPlayerTeammate(m_pClient, player->GetPlayerIndex());
}

// The player's own bit together with the bits of its alliance. The result is only as fresh as
// m_Slots, so RefreshSlots has to run first; without a slot entry it is just the player's bit.
uint32_t PoliticalMap::OwnerMask(const StrategyPlayer* player) const
{
    const int32_t index = player ? player->GetPlayerIndex() : -1;
    const uint32_t members = index >= 0 && index < kSlotCount ? m_Slots[index].m_MemberMask : 0u;
    return BitOf(player) | members;
}

// Starts the location list over: first one entry per system, then the fleets, which join the entry
// at their position or open a new one. Without a client the list is left empty. The entries keep
// borrowed pointers to systems and owners, so the list must be rebuilt before those objects go
// away.
void PoliticalMap::RebuildAll()
{
    m_Locations.clear();
    if (!m_pClient)
        return;
    m_Locations.reserve(size_t(m_pClient->GetSystemCount()));
    auto newId = [this] {
        const int32_t id = m_NextLocationId++;
        // The id -1 is passed over because m_HoveredLocation uses it for no location. The counter
        // runs on across rebuilds, so an id hovered before a rebuild does not pick out an
        // unrelated new location.
        if (m_NextLocationId == -1)
            m_NextLocationId = 0;
        return id;
    };
    for (int32_t i = 0; i < m_pClient->GetSystemCount(); ++i)
        if (const StarSystem* system = m_pClient->GetSystem(i)) {
            Location location;
            location.m_Id = newId();
            location.m_pSystem = system;
            location.m_MapPosition = system->GetPosition();
            location.m_WorldPosition = Vec3(location.m_MapPosition.x * 2, location.m_MapPosition.y * 2,
                                            location.m_MapPosition.z * 2);
            m_Locations.push_back(location);
        }
    for (int32_t i = 0; i < m_pClient->GetFleetCount(); ++i) {
        const StarFleet* fleet = m_pClient->GetStarFleet(i);
        if (!fleet || fleet->GetLocationOther())
            continue;
        const Vec3 at = fleet->GetPosition();
        // Positions are compared exactly, so a fleet joins a system only when it stands at
        // precisely the same coordinates. A fleet elsewhere gets a location with no system, which
        // carries threats but has no core and feeds no surface.
        auto found = std::find_if(m_Locations.begin(), m_Locations.end(), [&](const Location& l) {
            return l.m_MapPosition.x == at.x && l.m_MapPosition.y == at.y && l.m_MapPosition.z == at.z;
        });
        if (found == m_Locations.end()) {
            Location location;
            location.m_Id = newId();
            location.m_MapPosition = at;
            location.m_WorldPosition = Vec3(at.x * 2, at.y * 2, at.z * 2);
            m_Locations.push_back(location);
            // push_back can move the whole vector, so the iterator is taken again from the end.
            // The owner list below needs the same.
            found = m_Locations.end() - 1;
        }
        auto owner = std::find_if(found->m_Owners.begin(), found->m_Owners.end(),
                                  [&](const OwnerEntry& e) { return e.m_pOwner == fleet->m_pOwner; });
        if (owner == found->m_Owners.end()) {
            found->m_Owners.push_back(OwnerEntry{fleet->m_pOwner, {}});
            owner = found->m_Owners.end() - 1;
        }
        // A fleet with no path is drawn with the fixed system radius; one under way is drawn with
        // its ships' reach. Each fleet adds its own pair, so several fleets of one owner at one
        // place are drawn one over the other.
        const bool stationary = fleet->IsPathEmpty();
        owner->m_Threats.emplace_back(stationary ? s_RadiusSystem : MilitaryRadius(fleet),
                                      MilitaryThreat(fleet));
    }
    RebuildSurfaces();
}

// Works out each player slot's alliance, its member mask and the player whose colour stands for
// it. The new slots are built in a local array and compared with the old ones, so m_bDirty is
// raised here only by a real change. The client must not be null.
void PoliticalMap::RefreshSlots()
{
    Slot slots[kSlotCount];
    const StrategyPlayer* local = m_pClient->GetLocalPlayer();
    // The local player's alliance goes first, and all its members are represented by the local
    // player rather than by the alliance leader. If the local player 0 is allied with player 3,
    // slots 0 and 3 both name player 0, with mask 1 | 8 = 9.
    if (local && local->m_Team.m_AllianceId >= 0)
        for (int32_t i = 0; i < m_pClient->GetPlayerCount(); ++i) {
            const StrategyPlayer* member = m_pClient->GetPlayer(i);
            const int32_t index = member ? member->GetPlayerIndex() : -1;
            if (member && index >= 0 && index < kSlotCount &&
                member->m_Team.m_AllianceId == local->m_Team.m_AllianceId)
                slots[index] =
                    Slot{local->m_Team.m_AllianceId, local, local->m_Team.m_AllianceMask | BitOf(local)};
        }
    for (int32_t i = 0; i < m_pClient->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = m_pClient->GetPlayer(i);
        const int32_t index = player ? player->GetPlayerIndex() : -1;
        // Slots filled by the first pass are left alone, and players without an alliance keep the
        // default slot, whose group id is negative.
        if (!player || index < 0 || index >= kSlotCount || slots[index].m_GroupId >= 0 ||
            player->m_Team.m_AllianceId < 0)
            continue;
        // An alliance without a leader falls back to the player itself, so the slot still has a
        // colour to show. The player's own bit is added to the mask in case the alliance mask
        // lacks it.
        const StrategyPlayer* leader = m_pClient->GetAllianceLeader(player->m_Team.m_AllianceId);
        slots[index] = Slot{player->m_Team.m_AllianceId, leader ? leader : player,
                            player->m_Team.m_AllianceMask | BitOf(player)};
    }
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (!(slots[i] == m_Slots[i])) {
            m_Slots[i] = slots[i];
            m_bDirty = true;
        }
}

// Packs what the surface needs into a job. Owners are reduced to positions, bit masks and a flag,
// so the sources themselves hold no pointers into the game's state. The iso value passed in is
// where the job starts from.
std::unique_ptr<PoliticalMapJob> PoliticalMap::MakeJob(const StrategyPlayer* player, bool alliance,
                                                       float isoValue) const
{
    auto job = std::make_unique<PoliticalMapJob>();
    job->SetOwner(BitOf(player), OwnerMask(player), player && player->IsNPC(), alliance);
    job->m_IsoValue = isoValue;
    // A halo size that is zero or negative is replaced by 4, which gives cells of 0.25; the cell
    // size is therefore always above zero.
    const float halo = g_PolMapHaloSize > 0.0f ? g_PolMapHaloSize : 4.0f;
    job->m_CellSize = halo / 16.0f;
    std::vector<PoliticalMapSource> sources;
    for (const Location& location : m_Locations) {
        const StrategyPlayer* owner = location.m_pSystem ? location.m_pSystem->GetOwner() : nullptr;
        if (!owner)
            continue;
        // Every owned system goes in, not just those of the job's player, with masks that let the
        // job tell own, allied and foreign sources apart.
        sources.push_back(
            PoliticalMapSource{location.m_MapPosition, BitOf(owner), OwnerMask(owner), owner->IsNPC()});
    }
    job->AddSources(sources);
    return job;
}

void PoliticalMap::Submit(std::map<int32_t, Surface>& surfaces, int32_t key,
                          std::unique_ptr<PoliticalMapJob> job)
{
    // The index operator creates the entry for a new key. An existing entry keeps its mesh, which
    // stays on screen until the new result is taken.
    Surface& surface = surfaces[key];
    // A newer job replaces one still pending.
    m_pWorker->CancelJob(surface.m_JobId);
    surface.m_JobId = m_pWorker->AddJob(std::move(job));
    surface.m_bPending = true;
}

// Queues a fresh surface for each shown player and for each alliance with a shown member, then
// drops the surfaces nobody claimed. The two built sets record what was claimed during this run,
// so they are cleared first.
void PoliticalMap::RebuildSurfaces()
{
    if (!m_pClient)
        return;
    RefreshSlots();
    m_BuiltPlayers.clear();
    m_BuiltGroups.clear();
    for (int32_t i = 0; i < m_pClient->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = m_pClient->GetPlayer(i);
        if (!player)
            continue;
        const int32_t index = player->GetPlayerIndex();
        if (!IsShownPlayer(player))
            continue;
        // The last result's iso value is the starting point for the next job, and kIsoStart serves
        // when there is none yet. The count test keeps the lookup from creating an empty surface.
        const float iso = m_PlayerSurfaces.count(index) ? m_PlayerSurfaces[index].m_IsoValue : kIsoStart;
        Submit(m_PlayerSurfaces, index, MakeJob(player, false, iso));
        m_BuiltPlayers.insert(index);
        const int32_t group = index < kSlotCount ? m_Slots[index].m_GroupId : -1;
        // An alliance is submitted once, by the first of its shown members in the player list;
        // later members find the group in the set.
        if (group >= 0 && !m_BuiltGroups.count(group)) {
            const float groupIso =
                m_AllianceSurfaces.count(group) ? m_AllianceSurfaces[group].m_IsoValue : kIsoStart;
            Submit(m_AllianceSurfaces, group, MakeJob(player, true, groupIso));
            m_BuiltGroups.insert(group);
        }
    }
    // Surfaces of players and groups that are gone go with their jobs.
    for (auto it = m_PlayerSurfaces.begin(); it != m_PlayerSurfaces.end();)
        if (!m_BuiltPlayers.count(it->first)) {
            // The job is cancelled before the erase because the surface holds its only id here.
            // erase returns the next iterator, so the loop steps forward only in the other branch.
            m_pWorker->CancelJob(it->second.m_JobId);
            it = m_PlayerSurfaces.erase(it);
        } else {
            ++it;
        }
    for (auto it = m_AllianceSurfaces.begin(); it != m_AllianceSurfaces.end();)
        if (!m_BuiltGroups.count(it->first)) {
            m_pWorker->CancelJob(it->second.m_JobId);
            it = m_AllianceSurfaces.erase(it);
        } else {
            ++it;
        }
    m_bDirty = true;
}

// Has to run every frame, even when the map is not drawn, as it moves the clock on, hands out jobs
// and collects results. The clock counts microseconds, so a frame of 0.25 seconds adds 250000.
void PoliticalMap::Update(float frameSeconds, bool battleExists)
{
    m_PulseTicks += int64_t(double(frameSeconds) * 1.0e6);
    // The pause state is set before Dispatch, so a battle that has just begun is already taken
    // into account in this frame.
    m_pWorker->SetPaused(battleExists);
    m_pWorker->Dispatch();
    TakeResults(m_PlayerSurfaces);
    TakeResults(m_AllianceSurfaces);
    m_pWorker->UpdatePriority(SecondsSinceDrawn());
}

void PoliticalMap::TakeResults(std::map<int32_t, Surface>& surfaces)
{
    for (auto& [key, surface] : surfaces) {
        std::unique_ptr<PoliticalMapJob> job;
        if (!surface.m_JobId || !m_pWorker->TakeResult(surface.m_JobId, job) || !job)
            continue;
        // The swap passes the old mesh to the job, which is destroyed at the end of this turn of
        // the loop and frees it. No vertices are copied.
        std::swap(surface.m_Mesh, job->m_Mesh);
        surface.m_IsoValue = job->m_IsoValue;
        // An id of 0 means that no job is outstanding, so the surface is not asked about again
        // until Submit gives it a new one.
        surface.m_JobId = 0;
        surface.m_bPending = false;
    }
}

// Returns -1 until the first Draw. Afterwards 2500000 ticks since the last one give 2.5.
double PoliticalMap::SecondsSinceDrawn() const
{
    return m_LastDrawTicks < 0 ? -1.0 : double(m_PulseTicks - m_LastDrawTicks) / 1.0e6;
}

void PoliticalMap::PlayerColor(const StrategyPlayer* player, float out[4]) const
{
    if (!player) {
        std::copy(g_PolMapSysColorSubdued, g_PolMapSysColorSubdued + 4, out);
        return;
    }
    GetSystemDisplayColor(player, out);
}

// Uses the colour of the slot's representative, so all members of an alliance come out the same. A
// player without an alliance, or a null one, gets what PlayerColor gives.
void PoliticalMap::GroupColor(const StrategyPlayer* player, float out[4]) const
{
    const int32_t index = player ? player->GetPlayerIndex() : -1;
    if (index >= 0 && index < kSlotCount && m_Slots[index].m_GroupId >= 0 &&
        m_Slots[index].m_pRepresentative) {
        PlayerColor(m_Slots[index].m_pRepresentative, out);
        return;
    }
    PlayerColor(player, out);
}

bool PoliticalMap::IsSubdued(const StrategyPlayer* player) const
{
    if (!player)
        return false;
    const int32_t index = player->GetPlayerIndex();
    // In the alliance view a group is subdued only when every member is. With members 9 and a
    // subdued mask of 1 the masked value is 1, not 9, so the group stays bright; a subdued mask of
    // 9 or 13 dims it.
    if (m_bAllianceView && index >= 0 && index < kSlotCount && m_Slots[index].m_GroupId >= 0)
        return (m_Slots[index].m_MemberMask & m_SubduedMask) == m_Slots[index].m_MemberMask;
    return (BitOf(player) & m_SubduedMask) != 0;
}

void PoliticalMap::PulseColor(const float a[4], const float b[4], float periodSeconds, float out[4]) const
{
    // A period of zero or less would break fmod, so the phase is held at 0 instead. There the
    // cosine is 1 and the result is exactly b.
    const double t = periodSeconds > 0.0f ? std::fmod(PulseSeconds(), double(periodSeconds)) : 0.0;
    const float q = float((std::cos(2.0 * std::numbers::pi * t) + 1.0) / 2.0);
    for (int i = 0; i < 4; ++i)
        out[i] = a[i] + q * (b[i] - a[i]);
}

// Does nothing while no player is subdued. Once some are, they are dimmed and everyone else pulses
// towards transparent, so the highlighted players stand out in two ways.
void PoliticalMap::AdjustColor(const StrategyPlayer* player, float colour[4]) const
{
    if (IsSubdued(player)) {
        for (int i = 0; i < 4; ++i)
            colour[i] *= s_SubduedFactor;
    } else if (m_SubduedMask != 0) {
        static constexpr float kClear[4] = {0, 0, 0, 0};
        float pulsed[4];
        PulseColor(colour, kClear, 2.0f, pulsed);
        std::copy(pulsed, pulsed + 4, colour);
    }
}

// A recent battle seen by the local player outranks ownership, but only in the combat view.
// Unowned systems share one colour whether explored or not; Draw tells those apart by the sprite.
void PoliticalMap::CoreColor(const Location& location, float out[4]) const
{
    const StarSystem* system = location.m_pSystem;
    const StrategyPlayer* local = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    if (m_bCombatView && system && local && system->GetRecentBattle(local) != 0) {
        static constexpr float kDark[4] = {0, 0, 0, 1};
        static constexpr float kRed[4] = {1, 0, 0, 1};
        PulseColor(kDark, kRed, 0.2f, out);
        return;
    }
    if (system && system->GetOwner()) {
        PlayerColor(system->GetOwner(), out);
        return;
    }
    std::copy(s_Unexplored, s_Unexplored + 4, out);
}

void PoliticalMap::DrawSurface(const IndexedSurface& mesh, const float colour[4])
{
    if (!m_pGlowEffect || mesh.m_Indices.empty())
        return;
    // The GL objects are made on the first surface drawn and then shared by all of them, each call
    // refilling the buffers with its own mesh.
    if (!m_VertexArray) {
        glGenVertexArrays(1, &m_VertexArray);
        glGenBuffers(1, &m_VertexBuffer);
        glGenBuffers(1, &m_IndexBuffer);
    }
    // The caller's vertex array is remembered and bound again at the end, so other renderers do
    // not find this one in its place.
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.m_Vertices.size() * sizeof(SurfaceVertex)),
                 mesh.m_Vertices.data(), GL_STREAM_DRAW);
    // The index buffer binding is stored in the vertex array, so this must come after the array is
    // bound. The attribute pointers below likewise take the array buffer bound at that moment.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.m_Indices.size() * sizeof(uint32_t)),
                 mesh.m_Indices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SurfaceVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(SurfaceVertex),
                          reinterpret_cast<const void*>(offsetof(SurfaceVertex, m_Normal)));
    // The highlight is a brighter version of the same colour and the ambient part a darker one, so
    // the shading stays within the owner's hue.
    const float specular[4] = {colour[0] * 1.3f, colour[1] * 1.3f, colour[2] * 1.3f, colour[3] * 1.3f};
    const float ambient[4] = {colour[0] * 0.8f, colour[1] * 0.8f, colour[2] * 0.8f, colour[3] * 0.8f};
    const float emissive[4] = {0, 0, 0, 1};
    const float power = 40.0f;
    m_MaterialParams.SetRaw(0, colour);
    m_MaterialParams.SetRaw(1, specular);
    m_MaterialParams.SetRaw(2, &power);
    m_MaterialParams.SetRaw(3, emissive);
    m_MaterialParams.SetRaw(4, ambient);
    m_TransformParams.SetRaw(TransformParams::WORLD, Mat4().m);
    m_pGlowEffect->SetParams(&m_MaterialParams);
    m_pGlowEffect->SetParams(&m_TransformParams);
    // In batches the device can take: a third of the largest index count per draw.
    constexpr size_t kMaxTriangles = 1u << 20;
    const unsigned passes = m_pGlowEffect->Begin(0);
    for (unsigned pass = 0; pass < passes; ++pass) {
        if (m_pGlowEffect->BeginPass(pass))
            for (size_t first = 0; first < mesh.m_Indices.size(); first += kMaxTriangles * 3) {
                const size_t count = std::min(kMaxTriangles * 3, mesh.m_Indices.size() - first);
                // With an index buffer bound, the last argument is an offset in bytes, hence the
                // multiplication by the index size.
                glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(first * sizeof(uint32_t)));
            }
        m_pGlowEffect->EndPass();
    }
    m_pGlowEffect->End();
    glBindVertexArray(GLuint(previous));
    ++m_DrawnSurfaces;
}

void PoliticalMap::DrawWorldSprite(const Sprite* sprite, const Location& location, float size,
                                   const float colour[4], const Camera& camera, const Viewport& viewport,
                                   int32_t* outRect)
{
    // The rectangle is emptied first, so each early return below leaves one that no cursor
    // position can hit.
    if (outRect)
        std::fill(outRect, outRect + 4, 0);
    if (!sprite || sprite->IsEmpty() || !location.m_bVisible)
        return;
    Vec3 screen;
    camera.Project(viewport, &screen, &location.m_WorldPosition, 1);
    const float width =
        WorldSpriteWidth(float(viewport.width), size, location.m_EyeDistance, camera.GetFov());
    const int32_t* rect = sprite->GetRect();
    // The height follows the proportions of the sprite's own rectangle; without a usable width the
    // sprite is drawn square.
    const float height = rect[2] > 0 ? std::round(width * float(rect[3]) / float(rect[2])) : width;
    if (width <= 0.0f)
        return;
    // The sprite is centred on the point and placed relative to the viewport, while outRect is in
    // window coordinates. With the viewport at x 100, a point at 500 and a width of 80, the sprite
    // is drawn at 360 and outRect starts at 460.
    const Rect destination{int32_t(screen.x - float(viewport.x) - width / 2.0f),
                           int32_t(screen.y - float(viewport.y) - height / 2.0f), int32_t(width),
                           int32_t(height)};
    sprite->Draw(destination, colour, 0);
    if (outRect) {
        outRect[0] = destination.x + int32_t(viewport.x);
        outRect[1] = destination.y + int32_t(viewport.y);
        outRect[2] = destination.width;
        outRect[3] = destination.height;
    }
}

// Draws back to front in fixed stages that build on each other: the first one sets the visibility
// and distance that the sprites depend on. The sort order gives nearer sprites the last word where
// they overlap.
void PoliticalMap::Draw(const Camera& camera, const Viewport& viewport)
{
    m_LastDrawTicks = m_PulseTicks; // the surface thread keeps normal priority for a second
    m_DrawnSurfaces = m_DrawnCores = m_DrawnThreats = 0;
    // 1. Visibility and distance, far to near; the key light.
    const Vec3 eye = camera.GetPosition();
    for (Location& location : m_Locations) {
        location.m_bVisible = camera.IsInFront(location.m_WorldPosition);
        Vec3 delta;
        Vec3Subtract(delta, location.m_WorldPosition, eye);
        // Locations behind the camera get the largest distance, so they sort to the front of the
        // list and WorldSpriteWidth gives them no size.
        location.m_EyeDistance = location.m_bVisible ? Vec3Length(delta) : FLT_MAX;
    }
    // A stable sort keeps locations at equal distance in the same order from frame to frame, so
    // overlapping sprites do not swap places.
    std::stable_sort(m_Locations.begin(), m_Locations.end(),
                     [](const Location& a, const Location& b) { return a.m_EyeDistance > b.m_EyeDistance; });
    const Vec3 right = Axis(camera, 0);
    const Vec3 up = Axis(camera, 2);
    const float c = std::cos(-0.25f * std::numbers::pi_v<float>);
    const float s = std::sin(-0.25f * std::numbers::pi_v<float>);
    // Turns the camera's up axis by 45 degrees towards its left, about 0.71 up minus 0.71 right.
    // The light therefore follows the camera and keeps its direction on the screen.
    const Vec3 key(up.x * c + right.x * s, up.y * c + right.y * s, up.z * c + right.z * s);
    m_SceneParams.SetCamera(camera);
    m_SceneParams.SetVector(SceneParams::LIGHT1_DIR, &key.x);
    const float time = 0.0f;
    m_SceneParams.SetValue(SceneParams::TIME, &time);
    if (m_pSceneEffect)
        m_pSceneEffect->SetParams(&m_SceneParams);

    // 2. The sky.
    if (m_pDevice)
        m_pSky->Render(camera);

    // 3. Surfaces, unless the military view is on.
    if (!m_bMilitaryView && m_pClient) {
        uint32_t drawnGroups = 0;
        for (int32_t i = 0; i < m_pClient->GetPlayerCount(); ++i) {
            const StrategyPlayer* player = m_pClient->GetPlayer(i);
            if (!player)
                continue;
            const int32_t index = player->GetPlayerIndex();
            const Slot* slot = index >= 0 && index < kSlotCount ? &m_Slots[index] : nullptr;
            const Surface* surface = nullptr;
            float colour[4];
            if (m_bAllianceView && slot && slot->m_GroupId >= 0) {
                // The members of all alliances drawn so far are collected in one mask, so the
                // second member of a group finds its bit set and the shared surface is drawn once.
                // Blending it twice would make it denser.
                if (slot->m_MemberMask & drawnGroups)
                    continue;
                drawnGroups |= slot->m_MemberMask;
                auto it = m_AllianceSurfaces.find(slot->m_GroupId);
                surface = it != m_AllianceSurfaces.end() ? &it->second : nullptr;
                GroupColor(player, colour);
            } else {
                auto it = m_PlayerSurfaces.find(index);
                surface = it != m_PlayerSurfaces.end() ? &it->second : nullptr;
                PlayerColor(player, colour);
            }
            // A surface whose first job has not finished has no indices yet and is passed over.
            if (!surface || surface->m_Mesh.m_Indices.empty())
                continue;
            AdjustColor(player, colour);
            if (m_pDevice)
                DrawSurface(surface->m_Mesh, colour);
        }
        if (m_pDevice)
            m_pDevice->Clear(nullptr, CLEAR_ZBUFFER);
    }

    // 4. Threats, military view only.
    if (m_bMilitaryView)
        for (const Location& location : m_Locations)
            for (const OwnerEntry& owner : location.m_Owners)
                for (const auto& [radius, threat] : owner.m_Threats) {
                    if (!(radius > 1.1920929e-7f) || threat <= 0)
                        continue;
                    float colour[4];
                    if (m_bAllianceView)
                        GroupColor(owner.m_pOwner, colour);
                    else
                        PlayerColor(owner.m_pOwner, colour);
                    AdjustColor(owner.m_pOwner, colour);
                    float shaded[4];
                    // The shading comes after AdjustColor, so the dimming or pulse and the
                    // threat's own darkening multiply together.
                    ThreatColour(colour, threat, shaded);
                    DrawWorldSprite(s_SharedSprites[MILITARY_THREAT].get(), location, 4.0f * radius, shaded,
                                    camera, viewport, nullptr);
                    ++m_DrawnThreats;
                }

    // 5. Cores.
    const StrategyPlayer* local = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    for (Location& location : m_Locations) {
        const StarSystem* system = location.m_pSystem;
        if (!system)
            continue;
        const StrategyPlayer* owner = system->GetOwner();
        float colour[4];
        CoreColor(location, colour);
        AdjustColor(owner, colour);
        // Ownership decides first; an unowned system shows as explored only if the local player
        // has explored it. With no local player it counts as unexplored.
        const Sprite* sprite =
            owner ? s_SharedSprites[CORE_OWNED].get()
                  : (local && system->HasExplored(local) ? s_SharedSprites[CORE_EXPLORED].get()
                                                         : s_SharedSprites[CORE_UNEXPLORED].get());
        // Owned cores are slightly faded while nothing is subdued. When something is, AdjustColor
        // already sets the difference and the fade is left out.
        if (owner && m_SubduedMask == 0)
            colour[3] *= s_IdleAlpha;
        if (location.m_Id == m_HoveredLocation) {
            static constexpr float kWhite[4] = {1, 1, 1, 1};
            float pulsed[4];
            // The hover pulse is mixed in last, so it starts from the finished colour and brings
            // even a dimmed core up towards opaque white.
            PulseColor(colour, kWhite, 0.2f, pulsed);
            std::copy(pulsed, pulsed + 4, colour);
        }
        if (!location.m_bVisible) {
            // A core behind the camera must not keep last frame's rectangle, or the cursor could
            // still hit it.
            std::fill(location.m_CoreRect, location.m_CoreRect + 4, 0);
            continue;
        }
        DrawWorldSprite(sprite, location, 4.0f * s_CoreSize, colour, camera, viewport, location.m_CoreRect);
        ++m_DrawnCores;
        if (location.m_Id == m_HoveredLocation) {
            const int32_t* r = location.m_CoreRect;
            // The rectangle has just been redrawn at its new place, so a core that moved away from
            // a resting cursor loses its hover. The right and bottom edges are outside: a start of
            // 460 and a width of 80 cover 460 to 539.
            if (m_CursorX < r[0] || m_CursorX >= r[0] + r[2] || m_CursorY < r[1] || m_CursorY >= r[1] + r[3])
                m_HoveredLocation = -1;
        }
    }
}
