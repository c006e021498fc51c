/*
 * Numbers each accepted shot, inserts it by due time and later turns the due ones into damage.
 * DeliverDue cuts the due front off the vector and passes each entry to Deliver, which judges the
 * target afresh at impact. Finding the due shots as a prefix relies on Add keeping the vector
 * sorted.
 */
#include "game/combat/entities/ShotQueue.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/session/BattleResults.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>
#include <bit>

bool ShotQueue::Add(QueuedShot shot)
{
    if (!shot.m_Target.GetActor()) {
        LogPrint(3, "ShotQueue: shot without a target actor dropped.\n");
        return false;
    }
    // Numbered only after the target check, so a dropped shot uses up no number.
    shot.m_ShotNumber = m_NextShotNumber++;
    // Later shot numbers go after equal due times: insertion keeps the order.
    auto at = std::upper_bound(m_Shots.begin(), m_Shots.end(), shot.m_DueTime,
                               [](float due, const QueuedShot& queued) { return due < queued.m_DueTime; });
    m_Shots.insert(at, std::move(shot));
    return true;
}

void ShotQueue::DeliverDue(GameCombatSim& battle, float now)
{
    // A hit may kill and so queue nothing new here, but take the due ones
    // first so the queue is never changed while walked.
    size_t count = 0;
    // With due times 1.0, 1.5 and 2.0 and now at 1.5, count ends at 2.
    while (count < m_Shots.size() && m_Shots[count].m_DueTime <= now)
        ++count;
    if (count == 0)
        return;
    std::vector<QueuedShot> due(std::make_move_iterator(m_Shots.begin()),
                                std::make_move_iterator(m_Shots.begin() + static_cast<ptrdiff_t>(count)));
    // Erased before the first Deliver, so a shot added while damage is being applied waits in
    // m_Shots for the next call, even if it is already due.
    m_Shots.erase(m_Shots.begin(), m_Shots.begin() + static_cast<ptrdiff_t>(count));
    for (const QueuedShot& shot : due)
        Deliver(battle, shot);
}

void ShotQueue::Deliver(GameCombatSim& battle, const QueuedShot& shot)
{
    // Checked per shot, because an earlier hit of the same batch may have killed the target; such
    // a shot is discarded and not counted as delivered.
    Actor* target = shot.m_Target.GetActor();
    if (!target || target->HasDied() || target->IsKillQueued() || !target->IsSpawned())
        return;
    // The part under the aimed point, seen from where the shot left.
    const Vec3 aim = shot.m_Target.GetWorldPosition();
    Vec3 d;
    Vec3Subtract(d, aim, shot.m_Origin);
    Vec3 direction;
    const float length = Vec3Normalize(direction, d);
    void* hitPart = nullptr;
    // With muzzle and aimed point together there is no direction to cast along. Then, as when the
    // ray misses, hitPart stays null and the damage is still dealt.
    if (length > kFloatEpsilon) {
        RayCastQuery ray;
        ray.m_Origin = shot.m_Origin;
        ray.m_Direction = direction;
        // Past the aimed point: a point inside the hull still finds its surface.
        ray.m_Length = length + target->GetReach();
        RayCastResult result;
        if (battle.RayCastEntity(target, &result, ray))
            hitPart = result.m_pObject;
    }
    DamageInfo info;
    info.attacker = battle.GetPlayer(shot.m_AttackerPlayer);
    info.source = static_cast<EntityBase*>(shot.m_Source.GetAs<EntityBase>());
    info.amount = shot.m_Damage;
    info.hitPart = hitPart;
    info.flags = shot.m_Flags;
    ++m_DeliveredCount;
    if (shot.m_bBolt)
        RecordBoltHit(battle, shot.m_AttackerPlayer, target->GetPlayerIndex());
    target->Damage(info);
}

void ShotQueue::Clear()
{
    m_Shots.clear();
}

uint32_t ShotQueue::SyncLogState() const
{
    uint32_t sum = SyncLog::LogUInt(m_NextShotNumber, "m_NextShotNumber");
    for (const QueuedShot& shot : m_Shots) {
        sum += SyncLog::LogChild(
            [&] {
                // Floats are logged by bit pattern, so values that differ only in the last bit
                // still show up as different.
                uint32_t s = SyncLog::LogPointer(std::bit_cast<uint32_t>(shot.m_DueTime), "m_DueTime");
                s += SyncLog::LogUInt(shot.m_ShotNumber, "m_ShotNumber");
                s += SyncLog::LogChild([&] { return shot.m_Target.SyncLogState(); }, "m_Target");
                s += SyncLog::LogPointer(std::bit_cast<uint32_t>(shot.m_Damage), "m_Damage");
                s += static_cast<uint32_t>(SyncLog::LogInt(shot.m_AttackerPlayer, "m_AttackerPlayer"));
                s += SyncLog::LogUInt(shot.m_Flags, "m_Flags");
                return s;
            },
            "shot");
    }
    return sum;
}
