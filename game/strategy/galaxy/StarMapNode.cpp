/*
 * Implements what all map nodes share: streaming the position, the lockstep checksum part, and
 * queries that tell systems, fleets and other locations apart. The queries go by the stored kind
 * number and accept null, so callers can chain them without checks. Looking up a saved node id
 * applies the same kind test after the cast.
 */
#include "game/strategy/galaxy/StarMapNode.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/LockstepMath.h"
#include "engine/core/MathOps.h"
#include "engine/net/NetworkCast.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/net/SyncLog.h"
#include "engine/net/SyncLogState.h"
#include "game/strategy/galaxy/StarFleet.h"

namespace {
DECLARE_LOCALIZED_STRING(s_LocationAt, "LOCATION_AT");
DECLARE_LOCALIZED_STRING(s_LocationIn, "LOCATION_IN");
} // namespace

template <class F> void StarMapNode::Fields(F& f)
{
    f.Object("Pos", m_Position);
}
DEFINE_FIELD_SAVE_LOAD(StarMapNode)

void StarMapNode::ReadPosition(IDataStream& stream)
{
    ReadFields(stream, *this, {"StarMapNode", false});
}

void StarMapNode::WritePosition(IDataStream& stream)
{
    WriteFields(stream, *this);
}

// The sum is unsigned, so overflow wraps the same way on each machine. Both the logged values and
// their order have to match between machines for their logs to compare.
uint32_t StarMapNode::NodeSyncLogState() const
{
    uint32_t sum = SyncLog::LogChild([this] { return SyncLogId(); }, "NetworkObject");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Kind, "m_Type"));
    sum += SyncLog::LogChild([this] { return Vec3SyncLogState(m_Position); }, "m_Position");
    return sum;
}

StarMapNode* StarMapNode::AsSystem(StarMapNode* node)
{
    return node && node->m_Kind == KIND_STARSYSTEM ? node : nullptr;
}

const StarMapNode* StarMapNode::AsSystem(const StarMapNode* node)
{
    // The cast away from const is harmless because the other overload just reads the kind, and the
    // result is const again.
    return AsSystem(const_cast<StarMapNode*>(node));
}

StarMapNode* StarMapNode::AsFleet(StarMapNode* node)
{
    return node && node->m_Kind == KIND_FLEET ? node : nullptr;
}

const StarMapNode* StarMapNode::AsFleet(const StarMapNode* node)
{
    return AsFleet(const_cast<StarMapNode*>(node));
}

StarMapNode* StarMapNode::GetLocationNode(StarMapNode* node)
{
    if (!node)
        return nullptr;
    switch (node->m_Kind) {
    case KIND_STARSYSTEM:
    case KIND_LOCATION:
        return node;
    case KIND_FLEET: {
        const StarFleet* fleet = node->AsGalaxyFleet();
        // A fleet in flight has no location and gives null, as does a node of fleet kind that is
        // not a galaxy fleet.
        return fleet ? fleet->GetLocation() : nullptr;
    }
    default:
        return nullptr;
    }
}

const char* StarMapNode::GetLocationPreposition(const StarMapNode* node)
{
    // The null test comes first, so a missing node takes the "in" text.
    return node && node->m_Kind == KIND_STARSYSTEM ? s_LocationAt : s_LocationIn;
}

float StarMapNode::Distance(const StarMapNode* a, const StarMapNode* b)
{
    // A result of 0 can therefore mean a missing node as well as two nodes at one place.
    if (!a || !b)
        return 0.0f;
    // The fleets' travel times measure with this: keep the lockstep arithmetic.
    return Vec3Length(lockstep::Sub(b->GetPosition(), a->GetPosition()));
}

void RegisterMapNodeLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

StarMapNode* ResolveMapNode(const NetworkIDMap& ids, uint32_t id, int32_t expectedKind)
{
    if (id == INVALID_NETWORK_ID)
        return nullptr;
    // The cast yields null for an object that is no map node, and the kind test below then rejects
    // nodes of the wrong sort, such as a fleet id where a system is expected.
    StarMapNode* node = NetworkCast<StarMapNode>(ids.Find(id));
    return node && node->m_Kind == expectedKind ? node : nullptr;
}
