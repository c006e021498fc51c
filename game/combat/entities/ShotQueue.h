#pragma once
// Hits on their way: a shot fired now reaches its target after the flight
// time of its payload. Hits wait here in (due time, shot number) order and
// the battle delivers the due ones at the start of each frame, so every
// machine damages the same parts in the same order.
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/TargetRef.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CombatSim;
class GameCombatSim;

struct QueuedShot {
    float m_DueTime = 0.0f;
    uint32_t m_ShotNumber = 0;
    // The aimed point on the target (moves with it).
    TargetRef m_Target;
    // Where the shot left the muzzle, for the ray that picks the hit part.
    Vec3 m_Origin;
    float m_Damage = 0.0f;
    int32_t m_AttackerPlayer = -1;
    // The shooting entity (weak).
    NetworkObjectRef m_Source;
    uint32_t m_Flags = 0;
    // A bolt's hit counts in the two players' reports.
    bool m_bBolt = false;
};

class ShotQueue {
public:
    // Queues a hit; the shot number is given here. False, with a log line,
    // for a target without an actor.
    bool Add(QueuedShot shot);
    // Delivers every hit due at or before now to its still living target.
    void DeliverDue(GameCombatSim& battle, float now);
    void Clear();
    size_t GetCount() const { return m_Shots.size(); }
    // Hits handed to a living target so far.
    uint32_t GetDeliveredCount() const { return m_DeliveredCount; }
    const std::vector<QueuedShot>& GetShots() const { return m_Shots; }
    uint32_t SyncLogState() const;

private:
    void Deliver(GameCombatSim& battle, const QueuedShot& shot);

    // Sorted by due time, then shot number.
    std::vector<QueuedShot> m_Shots;
    uint32_t m_NextShotNumber = 1;
    uint32_t m_DeliveredCount = 0;
};
