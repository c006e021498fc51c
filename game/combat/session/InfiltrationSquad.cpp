/*
 * Moves a squad in formation to one orbit point, fixed when it first has members, then gives up
 * its ships once a scan finds them seen or they are all near their waypoints. Tactic does this
 * over repeated calls: it latches the goal, moves, scans at intervals through IsSeen and disbands.
 * The engaged flag carries that state from call to call.
 */
#include "game/combat/session/InfiltrationSquad.h"

#include "engine/core/FloatVec.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatPlayerAI.h"
#include "game/combat/session/GameCombatSim.h"

void InfiltrationSquad::Tactic()
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (!battle)
        return;
    const float now = battle->GetTime();
    if (!m_bEngaged && !GetMembers().empty()) {
        m_bEngaged = true;
        m_EngageTime = now;
        const Vec3 centre = GetCentroid();
        // The height is dropped before the orbit point is derived: a centroid of (300, 40, -25)
        // rallies at (300, 40, 0).
        m_RallyCentre = Vec3(centre.x, centre.y, 0.0f);
        m_OrbitPoint = GetOrbitPoint(m_RallyCentre);
    }
    if (!m_bEngaged)
        return;
    MoveFormation(m_OrbitPoint, nullptr, nullptr);
    bool seen = false;
    if (now >= m_NextScanTime) {
        m_NextScanTime = now + kScanPeriod;
        seen = IsSeen();
        if (seen)
            GetAI().SetDetected();
    }
    // Starts true, so an engaged squad whose member list has become empty disbands as well; null
    // entries do not hold it back.
    bool arrived = true;
    for (const Ship* member : GetMembers()) {
        if (member && fvec::Length(fvec::Sub(member->m_Waypoint.Position,
                                             CombatPlayer::SensedPosition(const_cast<Ship&>(*member)))) >
                          kArrivedDistance) {
            arrived = false;
            break;
        }
    }
    if (arrived || seen) {
        // A copy: the abandon list only collects, the members stay until the AI removes them.
        const std::vector<Ship*> members = GetMembers();
        for (Ship* member : members)
            Abandon(member);
        m_bEngaged = false;
    }
}

bool InfiltrationSquad::IsSeen() const
{
    // Used without a null test: Tactic calls this only after it has found a battle.
    GameCombatSim* battle = GameCombatSim::GetInstance();
    const CombatPlayer& owner = GetOwner();
    for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
        const CombatPlayer* other = battle->GetPlayer(i);
        if (!other || i == owner.m_PlayerIndex || battle->GetRelation(owner.m_PlayerIndex, i) >= 1 ||
            other->m_Options.m_Role == PlayerLaunchParams::kRoleObserver)
            continue;
        for (Ship* member : GetMembers()) {
            if (!member || !member->IsSpawned())
                continue;
            // A player without ships answers every visibility test with yes;
            // only its sensors' reach counts then.
            const bool sees = other->m_NumShipsFielded > 0 && other->IsIgnoredActor(member);
            if (sees || other->IsExcludedTarget(member, true))
                return true;
        }
    }
    return false;
}
