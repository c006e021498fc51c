// The server's small helpers of the fleet movement and of the battle results:
// regrouping ships into a new fleet, the retreat destinations, whether a
// moving fleet passes a node, must stop or meets another on a node line, node
// path traffic, and the names handed out from the server's name table.
// Systems, fleets and ships are walked in the server's order and every chance
// is drawn from the server's random source, so all machines agree.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/Log.h"
#include "game/defs/ShipClass.h"
#include "game/strategy/galaxy/NodePath.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/FleetNames.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// Drive types of a leg.
constexpr int32_t kNodeDrive = 3;
constexpr int32_t kTeleportDrive = 4;
constexpr int32_t kFarcastDrive = 5;
// A fleet in an encounter this turn is held at its node.
constexpr uint32_t kHeldForEncounter = StarFleet::FLAG_ENCOUNTER_TURN;
// Meeting odds rise with the square of the strength ratio, by this factor.
constexpr float kMeetingOddsFactor = 1.4285715f;
constexpr float kNoMeeting = FLT_MAX;
constexpr float kSameStart = 0.0001f;
constexpr float kMinClosingSpeed = 1.1920929e-7f;

float DistanceSquaredTo(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

bool BothRelated(const StrategyPlayer* a, const StrategyPlayer* b)
{
    return a && b && a->RelationTo(b) > 0 && b->RelationTo(a) > 0;
}

} // namespace

StarFleet* StrategyServer::GatherShipsIntoNewFleet(StarShip* const* ships, int32_t count,
                                                   StarMapNode* location)
{
    if (!ships || count <= 0 || !ships[0])
        return nullptr;
    StrategyPlayer* owner = ships[0]->m_pOwner;
    StarMapNode* place = location;
    if (!place) {
        auto* first = dynamic_cast<StarFleet*>(ships[0]->m_pFleet);
        if (first)
            place = first->GetLocation() ? first->GetLocation() : first;
    }
    const Vec3 position = place ? place->GetPosition() : Vec3(0.0f, 0.0f, 0.0f);
    // The place may be a fleet the gathering empties and deletes: its kind
    // is all that is needed afterwards.
    StarSystem* system = place ? dynamic_cast<StarSystem*>(place) : nullptr;
    StarMapNode* otherLocation =
        place && place->GetNodeKind() == StarMapNode::KIND_LOCATION ? place : nullptr;

    StarFleet* fleet = CreateFleet(NextObjectID(), owner, position, nullptr);
    if (!fleet)
        return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        StarShip* ship = ships[i];
        if (!ship || ship->m_pOwner != owner)
            continue;
        auto* from = dynamic_cast<StarFleet*>(ship->m_pFleet);
        if (!from || from == fleet)
            continue;
        std::unique_ptr<StarShip> moved = from->RemoveShip(ship);
        if (!moved)
            continue;
        if (from->GetShipCount() == 0)
            DeleteFleet(from, false, 0);
        fleet->AddShip(std::move(moved));
    }
    if (fleet->GetShipCount() == 0) {
        DeleteFleet(fleet, false, 0);
        return nullptr;
    }
    if (system)
        system->AddFleet(fleet);
    else if (otherLocation)
        fleet->SetLocation(otherLocation);
    return fleet;
}

void StrategyServer::FindRetreatSystems(const Vec3& position, const IStarSystem* exclude,
                                        const StrategyPlayer* player, StarSystem** outOwn,
                                        StarSystem** outFree, StarSystem** outAny) const
{
    StarSystem* own = nullptr;
    StarSystem* friendly = nullptr;
    StarSystem* any = nullptr;
    float ownDistance = FLT_MAX;
    float friendlyDistance = FLT_MAX;
    float anyDistance = FLT_MAX;
    const uint32_t strangers = player ? player->GetUnrelatedMask() : ~0u;
    for (const auto& entry : m_Systems) {
        StarSystem* system = entry.get();
        if (system == exclude)
            continue;
        const float distance = DistanceSquaredTo(position, system->GetPosition());
        // Strictly nearer only: on a tie the earlier system stays.
        if (!any || distance < anyDistance) {
            any = system;
            anyDistance = distance;
        }
        if (player && system->GetOwner() == player && (!own || distance < ownDistance)) {
            own = system;
            ownDistance = distance;
        }
        if (player && !system->HasAnyPlayerBits(strangers) && (!friendly || distance < friendlyDistance)) {
            friendly = system;
            friendlyDistance = distance;
        }
    }
    if (outOwn)
        *outOwn = own;
    if (outFree)
        *outFree = friendly;
    if (outAny)
        *outAny = any;
}

bool StrategyServer::CanPassNode(const StarFleet* fleet, const StarMapNode* node) const
{
    if (!fleet || fleet->HasFlags(kHeldForEncounter))
        return false;
    if (!node || Vec3NotEqual(fleet->GetPosition(), node->GetPosition()))
        return true;
    switch (node->GetNodeKind()) {
    case StarMapNode::KIND_FLEET: {
        auto* other = dynamic_cast<const StarFleet*>(node);
        return other && fleet->m_pOwner && fleet->m_pOwner->RelationTo(other->m_pOwner) > 0;
    }
    case StarMapNode::KIND_LOCATION:
        return true;
    default: {
        auto* system = dynamic_cast<const StarSystem*>(node);
        if (!system)
            return false;
        const uint32_t strangers = fleet->m_pOwner ? fleet->m_pOwner->GetUnrelatedMask() : ~0u;
        return !system->HasAnyPlayerBits(strangers);
    }
    }
}

bool StrategyServer::MustStopMoving(const StarFleet* fleet) const
{
    if (!fleet || fleet->m_FlightPlan.IsEmpty())
        return false;
    const int32_t drive = fleet->m_FlightPlan.m_Waypoints.front().GetTransport();
    // Teleports and farcasts need neither engines nor fuel.
    if (drive == kTeleportDrive || drive == kFarcastDrive)
        return false;
    return fleet->AnyShipEngineDestroyed() || fleet->GetMinShipRange(0.0f) <= 0.0f;
}

int32_t StrategyServer::PathRelation(const StarFleet* fleet, const StarMapNode* node) const
{
    if (!fleet || !node || fleet->m_FlightPlan.IsEmpty() || !fleet->m_FlightPlan.HasWaypoint(node->GetID()))
        return 0;
    const Waypoint& first = fleet->m_FlightPlan.m_Waypoints.front();
    if (first.GetDestID() == node->GetID())
        return 3;
    return first.GetTransport() == kNodeDrive ? 2 : 1;
}

float StrategyServer::LineMeetingFraction(const NodeLineMove& a, const NodeLineMove& b)
{
    if (!a.m_pFleet || !b.m_pFleet)
        return kNoMeeting;
    if (BothRelated(a.m_pFleet->m_pOwner, b.m_pFleet->m_pOwner))
        return kNoMeeting;

    // The weaker side slips past more often; a chaser always finds a target
    // no stronger than itself.
    const float strengthA = static_cast<float>(a.m_pFleet->SumClassValue());
    const float strengthB = static_cast<float>(b.m_pFleet->SumClassValue());
    float ratio = 0.0f;
    if (a.m_pFleet->GetFirstDestinationFleet() == b.m_pFleet)
        ratio = strengthA / strengthB;
    else if (b.m_pFleet->GetFirstDestinationFleet() == a.m_pFleet)
        ratio = strengthB / strengthA;
    else
        ratio = std::min(strengthA, strengthB) / std::max(strengthA, strengthB);
    // A fleet without strength (no ships) meets nobody; without this the
    // ratio would be undefined.
    if (std::isnan(ratio))
        ratio = 0.0f;
    if (!RandomChanceU32(*m_pRNG, ratio * ratio * kMeetingOddsFactor))
        return kNoMeeting;

    // Two fleets that set out from the same point do not meet there.
    if (a.m_bMoved || b.m_bMoved || a.m_bReversed || b.m_bReversed ||
        std::fabs(a.m_Start - b.m_Start) >= kSameStart) {
        const float closing = (a.m_End - a.m_Start) - (b.m_End - b.m_Start);
        if (std::fabs(closing) >= kMinClosingSpeed)
            return (b.m_Start - a.m_Start) / closing;
    }
    return kNoMeeting;
}

void StrategyServer::AddNodePathTraffic(const StarFleet* fleet)
{
    if (!fleet || fleet->m_FlightPlan.IsEmpty() || !m_pNodeGraph)
        return;
    const int32_t pathId = fleet->m_FlightPlan.m_Waypoints.front().GetPathID();
    if (pathId == -1)
        return;
    NodePath* path = m_pNodeGraph->FindPathById(pathId);
    if (!path)
        return;
    int64_t traffic = path->m_Traffic;
    for (const auto& ship : fleet->m_Ships)
        if (ship->m_pDesign)
            traffic += ShipClass::Get(ship->m_pDesign->GetShipClass()).m_RipDriveTraffic;
    path->m_Traffic = static_cast<int32_t>(std::min<int64_t>(traffic, INT32_MAX));
}

std::string StrategyServer::PickName(const char* category, const StrategyPlayer* player)
{
    if (!player)
        return std::string();
    return PickFreshName(&m_NameTable, category, player->GetPlayerIndex(), m_pRNG.get());
}

void StrategyServer::UpdateAllKnownPaths()
{
    if (!m_pNodeGraph)
        return;
    for (const auto& system : m_Systems)
        for (const auto& player : m_Players)
            m_pNodeGraph->UpdateKnownPaths(system.get(), player.get(), false);
}
