/*
 * Builds one-section spawn records, stands monsters in the battle, equips carriers with craft and
 * runways, and credits the savings bonus. Both placement helpers end in StandShip, which gives the
 * body, the waypoint and the navigation order the same pose. Clean-up after a failed build
 * differs: CreateCarriedCraft destroys the craft it made, while PlaceAt leaves the ship to its
 * caller.
 */
#include "game/encounters/combat/SwarmPlacement.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/encounters/combat/SwarmTunables.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

constexpr int32_t kNonPlayerSpecies = 4;

} // namespace

// A null player is allowed and gives player index -1.
ShipLaunchParams MonsterSpawnRecord(const CombatPlayer* player, const char* sectionPath)
{
    ShipLaunchParams record;
    record.m_CombatPlayerIndex = player ? player->m_PlayerIndex : -1;
    record.m_Species = player ? player->m_Options.m_Species : kNonPlayerSpecies;
    ShipSectionEntry section;
    section.m_SectionPath = sectionPath;
    record.m_Sections.push_back(section);
    return record;
}

ShipLaunchParams MonsterSpawnRecord(GameCombatSim& battle, int32_t playerIndex, const char* sectionPath)
{
    ShipLaunchParams record = MonsterSpawnRecord(battle.GetPlayer(playerIndex), sectionPath);
    // The index is written again because the other overload stores -1 when there is no such
    // player. Asking for index 7 without a player there gives species 4 but still owner 7.
    record.m_CombatPlayerIndex = playerIndex;
    return record;
}

void StandShip(ShipBase& ship, const Vec3& position, const Vec3& forward)
{
    Mat3 axes;
    // One orientation serves both the body and the waypoint, so the stay order asks for no turn.
    Mat3FromDirUp(axes, forward, Vec3(0.0f, 0.0f, 1.0f));
    Quat orientation;
    QuatFromMat3(orientation, axes);
    RigidBody& body = ship.GetRigidBody();
    body.m_ActiveConfig.m_Centroid = position;
    body.m_ActiveConfig.m_Orientation = orientation;
    CombatWaypoint stay;
    stay.Position = position;
    stay.Orientation = orientation;
    ship.SetWaypoint(stay);
    ship.m_nav.SetOrder(stay, 0);
    // The pose was written straight into the body's configuration, so the root frame is refreshed
    // after it, not before.
    ship.RefreshRootFrame();
}

// The direction has to be of unit length, since it is scaled by the range as it stands. With a
// range of 5000, (0, 1, 0) puts the ship at (0, 5000, 0) facing (0, -1, 0).
void PlaceAtArrival(ShipBase& ship, const Vec3& direction)
{
    const float range = g_SwarmHiveArriveAtRange;
    StandShip(ship, Vec3(direction.x * range, direction.y * range, direction.z * range),
              Vec3(-direction.x, -direction.y, -direction.z));
}

bool PlaceAt(ShipBase& ship, const ShipLaunchParams& record, const Vec3& point)
{
    if (!ship.Spawn(record)) {
        LogWarning("PlaceAt: \"%s\" did not build\n",
                   record.m_Sections.empty() ? "" : record.m_Sections.front().m_SectionPath.c_str());
        return false;
    }
    Vec3 outward;
    // A point at the centre has no outward direction, so +y stands in for it.
    if (Vec3Normalize(outward, point) <= 0.0f)
        outward = Vec3(0.0f, 1.0f, 0.0f);
    StandShip(ship, point, outward);
    return true;
}

// The first failure ends the batch, and craft already handed over stay with the carrier: a count
// of 5 that fails on the third returns 2.
int32_t CreateCarriedCraft(int32_t count, int32_t group, Carrier& carrier, const ShipLaunchParams& record,
                           const ClassDesc& craftClass)
{
    CombatSim* world = carrier.GetWorld();
    if (!world)
        return 0;
    int32_t made = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The craft is created unspawned because the record must build it before the carrier takes
        // it.
        auto* craft = dynamic_cast<Ship*>(world->CreateEntity(&craftClass, CombatSim::CREATE_NO_SPAWN));
        if (!craft) {
            LogWarning("CreateCarriedCraft: no \"%s\" was made\n", craftClass.Name());
            return made;
        }
        if (!craft->Spawn(record)) {
            LogWarning("CreateCarriedCraft: \"%s\" did not build\n", craftClass.Name());
            world->DestroyEntity(craft);
            return made;
        }
        carrier.AddFighter(craft, group, nullptr);
        ++made;
    }
    return made;
}

std::vector<std::string> FindFramesByPrefix(const ShipBase& ship, int32_t section, const char* prefix)
{
    std::vector<std::string> names;
    const ShipSectionInstance* instance = ship.GetSection(section);
    const Model* model = instance ? instance->GetCurrentModel() : nullptr;
    // A missing section, model or prefix gives an empty list, which a caller sees just like a
    // model without matching frames.
    if (!model || !prefix)
        return names;
    // Only this many characters are compared, so "swarmer_01" matches "Swarmer", and an empty
    // prefix would match each frame.
    const size_t length = std::strlen(prefix);
    for (const std::unique_ptr<NamedFrame>& frame : model->GetFrames())
        if (strncasecmp(frame->m_Name.c_str(), prefix, length) == 0)
            names.push_back(frame->m_Name);
    return names;
}

int32_t AddRunwaysAtFrames(Carrier& carrier, const std::vector<std::string>& frames, float launchRange,
                           int32_t group)
{
    int32_t added = 0;
    for (const std::string& frame : frames)
        if (carrier.AddRunway(0, frame.c_str(), launchRange, group))
            ++added;
    return added;
}

void AwardMonsterSavingsBonus(GameCombatSim& battle, const CombatPlayer* npc, int32_t bonus)
{
    // Without a non-player one the index is -1, which equals no loop index, so nobody is skipped
    // on that account.
    const int32_t npcIndex = npc ? npc->m_PlayerIndex : -1;
    for (int32_t i = 0; i < battle.GetPlayerCount(); ++i) {
        CombatPlayer* player = battle.GetPlayer(i);
        if (!player || i == npcIndex || player->m_Options.m_Role == PlayerLaunchParams::kRoleObserver)
            continue;
        // The bonus is not shared out: with 3000 and two eligible players, each gets 3000 on top
        // of what its result already holds.
        if (battle.GetRelation(i, npcIndex) <= 0)
            player->m_Result.m_SavingsBonus += bonus;
    }
}

bool IsLiveActor(const Actor* actor)
{
    // Null is accepted, so callers can pass the result of a dynamic_cast directly.
    return actor && !actor->IsKilled() && !actor->HasDied();
}
