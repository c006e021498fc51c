// The farcast jump: a fleet flying a farcast leg lands on its destination in
// one jump or misses it by a random distance in a random direction.
//
// Lockstep: the miss distance is the first draw from the server's random
// source, the direction's seed the second, drawn only on a miss.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/Random.h"
#include "engine/core/StringTable.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kFarcastSuccessSummary = "EVENTSUM_FLEET_FARCAST_SUCCESS";
constexpr const char* kFarcastFailedSummary = "EVENTSUM_FLEET_FARCAST_FAILED";
constexpr const char* kFarcastSuccessSystem = "EVENTMSG_FLEET_FARCAST_SUCCESS_SYSTEM";
constexpr const char* kFarcastSuccessGeneric = "EVENTMSG_FLEET_FARCAST_SUCCESS_GENERIC";
constexpr const char* kFarcastFailedSystem = "EVENTMSG_FLEET_FARCAST_FAILED_SYSTEM";
constexpr const char* kFarcastFailedGeneric = "EVENTMSG_FLEET_FARCAST_FAILED_GENERIC";

constexpr double kTwoToThe32 = 4294967296.0;

// The text of a label; the server's label list registers them all.
std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

} // namespace

void StrategyServer::Farcast(StarFleet* fleet, StarMapNode* destination)
{
    if (!fleet || !destination)
        return;
    const StrategyPlayer* owner = fleet->m_pOwner;
    const double largest = owner ? static_cast<double>(owner->m_CostE) : 0.0;
    const double tolerance = owner ? static_cast<double>(owner->m_CostT) : 0.0;
    const double miss = largest * static_cast<double>(m_pRNG->GetGenerator().NextUInt32()) / kTwoToThe32;

    StarSystem* system = destination->GetNodeKind() == StarMapNode::KIND_STARSYSTEM
                             ? dynamic_cast<StarSystem*>(destination)
                             : nullptr;
    const char* systemName = system ? system->m_Name.c_str() : "";
    const Vec3 there = destination->GetPosition();
    const char* label = nullptr;
    std::string summary;
    std::string message;
    if (miss <= tolerance) {
        fleet->m_Position = there;
        label = "EVENT_FARCAST_SUCCESS";
        summary = FormatEventText(Text(kFarcastSuccessSummary).c_str(), fleet->m_Name.c_str());
        message = FormatEventText(Text(system ? kFarcastSuccessSystem : kFarcastSuccessGeneric).c_str(),
                                  fleet->m_Name.c_str(), systemName);
        // The arrival is told here, not again among the fleet arrivals.
        if (system)
            m_ReportedArrivals.insert({fleet->GetID(), system->GetID()});
    } else {
        uint32_t seed = m_pRNG->GetGenerator().NextUInt32();
        Vec3 direction;
        RandomUnitVector(direction, seed);
        fleet->m_Position = Vec3(static_cast<float>(there.x + direction.x * miss),
                                 static_cast<float>(there.y + direction.y * miss),
                                 static_cast<float>(there.z + direction.z * miss));
        FleetReachedSystem(fleet, nullptr);
        char distance[32];
        std::snprintf(distance, sizeof(distance), "%.1f", miss);
        label = "EVENT_FARCAST_FAILED";
        summary = FormatEventText(Text(kFarcastFailedSummary).c_str(), fleet->m_Name.c_str());
        message = FormatEventText(Text(system ? kFarcastFailedSystem : kFarcastFailedGeneric).c_str(),
                                  fleet->m_Name.c_str(), distance, systemName);
    }
    PostEventToPlayer(fleet->m_pOwner, label, summary, message, fleet);
}
