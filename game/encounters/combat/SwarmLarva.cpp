/*
 * Steers a ship away from its enemies by working out a new flee point on each update. The waypoint
 * and the navigation order both receive that flight before ShipBase::Update runs, so the base
 * update already works with the new course.
 */
#include "game/encounters/combat/SwarmLarva.h"

#include "game/combat/entities/Steering.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"

#include <cmath>

namespace {

const EntityFactoryOf<SwarmLarva> s_SwarmLarvaFactory;

} // namespace

ClassDesc SwarmLarva::s_ClassDesc("SwarmLarva", "Ship", &s_SwarmLarvaFactory);

Vec3 SwarmLarva::ComputeFleePoint() const
{
    const Vec3& at = m_RigidBody.m_ActiveConfig.m_Centroid;
    const GameCombatSim* battle = GetBattle();
    if (!battle)
        return at;
    Vec3 sum;
    int32_t players = 0;
    for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
        const CombatPlayer* player = battle->GetPlayer(i);
        // A relation of 0 counts as hostile here, just like a negative one.
        if (!player || battle->GetRelation(i, GetPlayerIndex()) > 0)
            continue;
        Vec3 centre;
        int32_t ships = 0;
        for (const ShipBase* ship : player->m_Ships) {
            if (!ship || ship == this || ship->IsKilled())
                continue;
            const Vec3& p = ship->GetRigidBody().m_ActiveConfig.m_Centroid;
            centre = Vec3(centre.x + p.x, centre.y + p.y, centre.z + p.z);
            ++ships;
        }
        if (ships == 0)
            continue;
        // Each enemy player weighs the same however many ships it has. Ten ships centred at x = 0
        // and another player's single ship at x = 100 give a mean of 50, not about 9.
        const float share = 1.0f / static_cast<float>(ships);
        sum = Vec3(sum.x + centre.x * share, sum.y + centre.y * share, sum.z + centre.z * share);
        ++players;
    }
    if (players == 0)
        return at;
    const float share = 1.0f / static_cast<float>(players);
    const Vec3 away(at.x - sum.x * share, at.y - sum.y * share, 0.0f);
    const float length = std::sqrt(away.x * away.x + away.y * away.y);
    // With the larva at (300, 400, 50) and the mean at x = y = 0, the length is 500, the direction
    // (0.6, 0.8) and the flee point (2700, 3600, 50).
    const Vec3 direction =
        length < 0.00001f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(away.x / length, away.y / length, 0.0f);
    return Vec3(at.x + kFleeDistance * direction.x, at.y + kFleeDistance * direction.y, at.z);
}

void SwarmLarva::Update()
{
    CombatWaypoint flight = m_Waypoint;
    MakeWaypoint(flight, m_RigidBody.m_ActiveConfig.m_Centroid, ComputeFleePoint(), 0.0f);
    SetStance(STANCE_NORMAL);
    SetWaypoint(flight);
    m_nav.SetOrder(flight, 0);
    ShipBase::Update();
}
