/*
 * Carries a monster from its start roll to the deletion of its fleet. TryStart draws the crossing,
 * stores the path and end point and spawns the fleet; AdvanceAlongPath then works on that stored
 * state turn by turn until the end point is reached. An id of 0 stands for no object, and a lookup
 * can also come back null, so each step tests what it fetched. SaveFields and LoadFields carry the
 * same state through a stream and need the same field order on both sides.
 */
#include "game/encounters/strategy/RoamingMonsterScript.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "game/encounters/strategy/RoamingMonster.h"
#include "game/encounters/strategy/SystemKillerScript.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptHandles.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/galaxy/StutterDrive.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <string>

// These stay 0 until the constants file sets them. Odds of 0 keep a monster from starting, since
// RollStart's comparison is strict.
float g_PuppetMasterOdds = 0.0f;
int32_t g_PuppetMasterMinTurn = 0;
int32_t g_PuppetMasterMinSystems = 0;
float g_SystemKillerOdds = 0.0f;
int32_t g_SystemKillerMinTurn = 0;
int32_t g_SystemKillerMinSystems = 0;

namespace {

const char kTunablesFile[] = "Data/encounters.txt";

GlobalConstEntry s_PuppetMasterOdds(&g_PuppetMasterOdds, "PUPPETMASTER_ODDS", ParseConstFloat, kTunablesFile);
GlobalConstEntry s_PuppetMasterMinTurn(&g_PuppetMasterMinTurn, "PUPPETMASTER_MINTURN", ParseConstInt,
                                       kTunablesFile);
GlobalConstEntry s_PuppetMasterMinSystems(&g_PuppetMasterMinSystems, "PUPPETMASTER_MINSYS", ParseConstInt,
                                          kTunablesFile);
GlobalConstEntry s_SystemKillerOdds(&g_SystemKillerOdds, "SYSTEMKILLER_ODDS", ParseConstFloat, kTunablesFile);
GlobalConstEntry s_SystemKillerMinTurn(&g_SystemKillerMinTurn, "SYSTEMKILLER_MINTURN", ParseConstInt,
                                       kTunablesFile);
GlobalConstEntry s_SystemKillerMinSystems(&g_SystemKillerMinSystems, "SYSTEMKILLER_MINSYS", ParseConstInt,
                                          kTunablesFile);

// The end point as its child object: three unlabelled floats.
class PointObject : public ISerializable {
public:
    explicit PointObject(Vec3& point) : m_Point(point) {}
    void Save(IDataStream& stream) override { m_Point.Write(stream); }
    void Load(IDataStream& stream) override { m_Point.Read(stream); }

private:
    Vec3& m_Point;
};

} // namespace

// The settings are copied but their pointers are not followed here: the tunables must outlive the
// script and be set before RollStart reads through them. Reading them late lets values from the
// constants file count even if they arrive after construction.
RoamingMonsterScript::RoamingMonsterScript(int32_t kind, const Settings& settings, StrategyServer* server)
    : EncounterScript(kind), m_Settings(settings), m_pServer(server)
{
}

// A server given at construction wins over the script server; the result may still be null.
StrategyServer* RoamingMonsterScript::Server() const
{
    return m_pServer ? m_pServer : GetScriptServer();
}

StarSystem* RoamingMonsterScript::FindSystem(int32_t id) const
{
    const StrategyServer* server = Server();
    return server && id > 0 ? server->LookupObject<StarSystem>(static_cast<uint32_t>(id)) : nullptr;
}

ShipDesign* RoamingMonsterScript::GetDesign() const
{
    const StrategyServer* server = Server();
    return server && m_DesignId > 0 ? server->LookupObject<ShipDesign>(static_cast<uint32_t>(m_DesignId))
                                    : nullptr;
}

StarFleet* RoamingMonsterScript::GetFleet() const
{
    const StrategyServer* server = Server();
    return server && m_FleetId > 0 ? server->LookupObject<StarFleet>(static_cast<uint32_t>(m_FleetId))
                                   : nullptr;
}

void RoamingMonsterScript::SetPath(std::vector<int32_t> path, const Vec3& endPoint)
{
    m_Path = std::move(path);
    m_EndPoint = endPoint;
}

void RoamingMonsterScript::SetFleet(StarFleet* fleet)
{
    m_FleetId = fleet ? static_cast<int32_t>(fleet->GetID()) : 0;
}

void RoamingMonsterScript::SetDesign(ShipDesign* design)
{
    m_DesignId = design ? static_cast<int32_t>(design->GetID()) : 0;
}

// Deletions of other fleets are ignored. Once the id is 0, GetFleet gives null and
// AdvanceAlongPath does nothing.
void RoamingMonsterScript::OnFleetDeleted(StarFleet* fleet)
{
    if (fleet && m_FleetId != 0 && static_cast<int32_t>(fleet->GetID()) == m_FleetId)
        m_FleetId = 0;
}

void RoamingMonsterScript::RemoveFromPath(int32_t systemId)
{
    std::erase(m_Path, systemId);
}

// The gates come before the draw, so a turn that fails them uses up no random number; moving the
// draw up would shift the later ones. With a rate of 2 and odds of 10 the product is 20, and a
// draw below 0.2 starts the monster.
bool RoamingMonsterScript::RollStart()
{
    const StrategyServer* server = Server();
    if (!server)
        return false;
    const float rate = server->m_RandomEncOdds;
    if (rate <= 0.0f || server->GetSystemCount() < *m_Settings.m_pMinSystems ||
        server->GetCurrentTurn() < *m_Settings.m_pMinTurn)
        return false;
    return static_cast<double>(rate * *m_Settings.m_pOdds) > sv_Random() * 100.0;
}

// A design set earlier is reused while it can still be looked up. If none can be made, the
// crossing is still drawn and the path stored, but no fleet appears and the result is false, with
// the script marked as started.
bool RoamingMonsterScript::TryStart()
{
    StrategyServer* server = Server();
    if (!server || m_bStarted || !RollStart())
        return false;
    StrategyPlayer* npc = server->GetNPCPlayer();
    if (!GetDesign())
        SetDesign(BuildMonsterDesign(npc, MonsterLabelText(m_Settings.m_DesignLabel).c_str(),
                                     m_Settings.m_Section, "IND_AdmAly;IND_ImpRfCt"));
    // The roll is made once, whether or not a design could be made.
    m_bStarted = true;

    const CrossingPath crossing = GalaxyCrossingPath(*server);
    std::vector<const IStarSystem*> systems;
    for (int32_t i = 0; i < server->GetSystemCount(); ++i)
        if (const StarSystem* system = server->GetStarSystem(i))
            systems.push_back(system);
    std::vector<const IStarSystem*> near;
    SystemsNearSegment(near, systems, crossing.m_Start, crossing.m_End, kPathRadius);
    // Squared distances order the systems just as true ones would, without a square root.
    const auto distance = [&crossing](const IStarSystem* system) {
        const Vec3 p = system->GetPosition();
        const double dx = static_cast<double>(p.x) - crossing.m_Start.x;
        const double dy = static_cast<double>(p.y) - crossing.m_Start.y;
        const double dz = static_cast<double>(p.z) - crossing.m_Start.z;
        return dx * dx + dy * dy + dz * dz;
    };
    // Stable, so systems equally far from the start keep the order they came in and the path is
    // the same on every machine.
    std::stable_sort(near.begin(), near.end(),
                     [&](const IStarSystem* a, const IStarSystem* b) { return distance(a) < distance(b); });
    m_Path.clear();
    for (const IStarSystem* system : near)
        m_Path.push_back(static_cast<int32_t>(system->GetSystemID()));
    m_EndPoint = crossing.m_End;

    StarFleet* fleet = SpawnMonsterFleet(npc, MonsterLabelText(m_Settings.m_FleetLabel).c_str(), GetDesign(),
                                         crossing.m_Start, GetEncounterKind());
    SetFleet(fleet);
    return fleet != nullptr;
}

// With a path of A, B, C the fleet heads for C first. The call that brings it there leaves C on
// the path; with dropReached the next call removes C and moves toward B at once. Without
// dropReached the path is not shortened here, so the target stays the same until something else,
// such as RemoveFromPath, takes it off.
void RoamingMonsterScript::AdvanceAlongPath(bool dropReached)
{
    StrategyServer* server = Server();
    StarFleet* fleet = GetFleet();
    if (!server || !fleet)
        return;
    if (dropReached && !m_Path.empty()) {
        const IStarSystem* at = fleet->GetLocationSystem();
        if (at && static_cast<int32_t>(at->GetSystemID()) == m_Path.back())
            m_Path.pop_back();
    }
    // Worked from the back: the farthest system from the start first.
    if (!m_Path.empty()) {
        if (StarSystem* target = FindSystem(m_Path.back())) {
            MoveFleetToSystem(*server, *fleet, *target);
            // One move per call: the leg to the end point must not run in the same turn.
            return;
        }
    }
    if (MoveFleetToward(*server, *fleet, m_EndPoint)) {
        const sv_Fleet handle(fleet);
        sv_DeleteFleet(&handle, false);
        // Clearing the id ends the monster's run. m_bStarted stays true, so TryStart does not send
        // another one.
        m_FleetId = 0;
    }
}

// The given order is the order in the stream, so a kind that changes its own can no longer read
// its earlier records in sequence.
void RoamingMonsterScript::SaveFields(IDataStream& stream, const Field* order, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        switch (order[i]) {
        case FIELD_INIT:
            stream.WriteBool("Init", m_bStarted);
            break;
        case FIELD_END: {
            PointObject point(m_EndPoint);
            stream.WriteObject("End", &point);
            break;
        }
        case FIELD_DESIGN:
            // An id whose object is gone is written as 0, so a loaded script does not hold on to a
            // dead one.
            stream.WriteInt("Des", GetDesign() ? m_DesignId : 0);
            break;
        case FIELD_FLEET:
            stream.WriteInt("Flt", GetFleet() ? m_FleetId : 0);
            break;
        case FIELD_PATH:
            stream.WriteInt("NSys", static_cast<int32_t>(m_Path.size()));
            for (int32_t id : m_Path)
                stream.WriteInt("SID", id);
            break;
        }
    }
}

// Everything is read into locals and copied to the members at the very end, so a short or broken
// record changes nothing. A field that the order leaves out falls back to its default here, such
// as an empty path.
void RoamingMonsterScript::LoadFields(IDataStream& stream, const Field* order, int32_t count, const char* who)
{
    bool started = false;
    Vec3 end;
    int32_t design = 0;
    int32_t fleet = 0;
    std::vector<int32_t> path;
    for (int32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        switch (order[i]) {
        case FIELD_INIT:
            stream.ReadBool("Init", started);
            break;
        case FIELD_END: {
            PointObject point(end);
            stream.ReadObject("End", &point);
            break;
        }
        case FIELD_DESIGN:
            stream.ReadInt("Des", design);
            break;
        case FIELD_FLEET:
            stream.ReadInt("Flt", fleet);
            break;
        case FIELD_PATH: {
            int32_t systems = 0;
            // If the count cannot be read the path stays empty, and the test after the loop
            // decides whether the record stands.
            if (!stream.ReadInt("NSys", systems))
                break;
            // Checked before the ids are read, so a broken count cannot make the loop grow the
            // path without bound.
            if (systems < 0 || systems > kMaxSavedSystems) {
                LogWarning("%s: the saved path holds %d systems; the script is left as it was\n", who,
                           systems);
                return;
            }
            for (int32_t s = 0; s < systems && !stream.HasFailed(); ++s) {
                int32_t id = 0;
                stream.ReadInt("SID", id);
                path.push_back(id);
            }
            break;
        }
        }
    }
    if (stream.HasFailed()) {
        LogWarning("%s: the saved script ends early; its state is left as it was\n", who);
        return;
    }
    m_bStarted = started;
    m_EndPoint = end;
    m_DesignId = design;
    m_FleetId = fleet;
    m_Path = std::move(path);
}

void RegisterRoamingMonsterLabels()
{
    // The constants are picked by source path, so this call belongs in the same source as their
    // GlobalConstEntry objects.
    RegisterConstantsDeclaredIn(__FILE__);
    RegisterSystemKillerLabels();
}
