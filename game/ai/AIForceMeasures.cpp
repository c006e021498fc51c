// What a force would cost to build, how a task asks an ally to join an
// attack or a defence, how gathered ships from several fleets are regrouped
// into fleets of their own, and a system's defence requirements.
#include "engine/core/Log.h"
#include "game/ai/AIComposeShipBlueprint.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"
#include "game/script/ScriptBuilders.h"
#include "game/script/ScriptHandles.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <climits>

namespace {

// Requests to the same player at least this many turns apart.
constexpr int32_t kAllyRequestGap = 15;

int32_t TurnOf(const AIPlayerContext& context)
{
    return context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
}

// A fleet without waypoints gives INT32_MAX, so it can never be the earliest when the caller takes
// the minimum.
int32_t ArrivalTurns(const StarFleet& fleet)
{
    const std::vector<Waypoint>* waypoints = fleet.GetWaypoints();
    if (!waypoints || waypoints->empty())
        return INT32_MAX;
    return fleet.TotalTurns(waypoints->data(), static_cast<int32_t>(waypoints->size()));
}

} // namespace

// Turns the points still lacking into whole ships of each class and prices them with a design
// composed for that requirement. For 20 points wanted, 6 in hand and class 1 at 4 points a ship,
// 14 are lacking, which gives 3 ships; the odd 2 points are not priced.
double AIForceBuildCost(AIPlayerContext& context, int32_t pass, const AIRequirementList& requirements,
                        const AIGatheredList* records)
{
    StrategyClient* client = context.GetClient();
    if (!client)
        return 0.0;
    double total = 0.0;
    // Has to be matched by PopScriptClient below. The loop therefore leaves an entry with continue
    // and never returns from inside.
    PushScriptClient(client);
    for (size_t i = 0; i < requirements.size(); ++i) {
        const AIForceRequirement& r = requirements[i];
        const int32_t wanted = pass == 0 ? r.m_Pass0Points : r.m_Pass1Points;
        // Without records, or for an index beyond them, nothing counts as gathered and the full
        // amount is priced.
        const int32_t have = records && i < records->size() ? AIGatheredPoints((*records)[i]) : 0;
        const int32_t missing = std::max(0, wanted - have);
        // AIForcePoints gives at least 1, so the division is always defined.
        const int32_t s = AIForcePoints(r.m_ShipClass);
        if (missing / s == 0)
            continue;
        AIDesignRequest request;
        request.m_ShipClass = r.m_ShipClass;
        request.m_Role = r.m_Role;
        request.m_Flags = static_cast<uint32_t>(r.m_DesignFlags);
        ResolvedBlueprint blueprint;
        // A requirement for which no design can be composed adds nothing, so a total of 0 does not
        // prove that the requirements are met.
        if (AIComposeShipBlueprintForClasses(&context, request, false, blueprint) != AICOMPOSE_DONE)
            continue;
        ShipBlueprintSummary summary;
        ShipBlueprintSummarize(&summary, &blueprint, context.GetOwnPlayer(), false);
        total += static_cast<double>(summary.m_Cost) * (missing / s);
    }
    PopScriptClient();
    return total;
}

// Asks at most one player per call: the one with positive relations who has the most points in
// reach of the target, leaving out those asked too recently. Any mode but 1 does nothing.
void AIAskAllyForHelp(AIPlayerContext& context, int32_t mode, int32_t kind, int32_t ignored, int32_t turns,
                      StarMapNode* target)
{
    (void)ignored;
    StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (mode != 1 || !client || !own || !target)
        return;
    const int32_t turn = TurnOf(context);
    auto& requests = context.EditAllyRequestTurns();
    const StrategyPlayer* best = nullptr;
    // Starts below 0 so that a player with no points in reach can still be chosen when nobody does
    // better.
    int32_t bestValue = -1;
    for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = client->GetPlayerAt(i);
        if (!player || player == own || own->RelationTo(player) <= 0)
            continue;
        auto it = std::find_if(requests.begin(), requests.end(),
                               [player](const auto& entry) { return entry.first == player->GetID(); });
        // A player asked on turn 40 is passed over until turn 55, when the difference reaches 15.
        if (it != requests.end() && turn - it->second < kAllyRequestGap)
            continue;
        // The search looks at least one turn ahead, even for a request with 0 turns. The request
        // sent below still carries the original number.
        const int32_t value = AIPlayerPointsInReach(context, player, target, 1000.0f, std::max(turns, 1));
        if (value > bestValue) {
            best = player;
            bestValue = value;
        }
    }
    if (!best)
        return;
    client->SendCommRequest(best, kind == 0 ? 7 : 8, target, turns);
    auto it = std::find_if(requests.begin(), requests.end(),
                           [best](const auto& entry) { return entry.first == best->GetID(); });
    // One entry per player is kept: an earlier request has its turn overwritten, so the gap runs
    // from the latest one.
    if (it != requests.end())
        it->second = turn;
    else
        requests.emplace_back(best->GetID(), turn);
}

// Asks for help only once the own force is committed. Ships at the target ask with 0 turns;
// otherwise the earliest arrival is used, if it lies within the limit. With a limit of 10 and
// arrivals in 12 and 7 turns, the request goes out with 7.
void AIAskAlliesAfterGathering(AIPlayerContext& context, int32_t pass, StarMapNode* target, int32_t turnLimit,
                               const AIGatherResult& gathered)
{
    if (pass != 1)
        return;
    if (!gathered.m_AtTarget.empty()) {
        AIAskAllyForHelp(context, 1, 0, 0, 0, target);
        return;
    }
    if (gathered.m_ToTarget.empty())
        return;
    int32_t soonest = INT32_MAX;
    for (const StarFleet* fleet : gathered.m_ToTarget)
        soonest = std::min(soonest, ArrivalTurns(*fleet));
    if (turnLimit >= soonest)
        AIAskAllyForHelp(context, 1, 0, 0, soonest, target);
}

// Moves the ships into the given fleet, or opens the transfer without a destination if fleet is
// null. Returns the fleet the transfer yields, which callers must expect to be null.
StarFleet* AITransferShips(AIPlayerContext& context, const std::vector<StarShip*>& ships, StarFleet* fleet)
{
    StrategyClient* client = context.GetClient();
    if (!client || ships.empty())
        return nullptr;
    PushScriptClient(client);
    const cl_Fleet destination(fleet);
    // The begin, transfer and submit calls form one sequence and have to stay between the push and
    // the pop of the script client.
    cl_BeginTransfer(fleet ? &destination : nullptr);
    for (const StarShip* ship : ships) {
        const cl_Ship handle(ship);
        cl_TransferShip(&handle);
    }
    const cl_Fleet made = cl_SubmitTransfer();
    PopScriptClient();
    StarFleet* result = made.Get();
    if (result) {
        client->OrderAutoSupport(result, 0, true);
        client->OrderAutoSupport(result, 1, true);
    }
    return result;
}

// Works system by system, since ships can be joined only where they stand together. Null ships,
// ships without a fleet and fleets outside a system fall into no group and are left alone.
void AIRegroupShips(AIPlayerContext& context, const std::vector<StarShip*>& ships)
{
    const StrategyClient* client = context.GetClient();
    if (!client)
        return;
    for (int32_t i = 0; i < client->GetSystemCount(); ++i) {
        const StarSystem* system = client->GetStarSystem(i);
        if (!system || system->IsDestroyed())
            continue;
        std::vector<StarShip*> group;
        for (StarShip* ship : ships) {
            const auto* fleet = ship ? GalaxyFleetOf(ship->m_pFleet) : nullptr;
            if (fleet && fleet->GetLocationSystem() == static_cast<const IStarSystem*>(system))
                group.push_back(ship);
        }
        if (group.empty())
            continue;
        // The largest whole fleet of the group (a leaving fleet does not count).
        StarFleet* whole = nullptr;
        std::vector<StarFleet*> fleets;
        AIFleetsOfShips(group, fleets);
        for (StarFleet* fleet : fleets) {
            if (fleet->GetWaypoints())
                continue;
            // Only a fleet made up entirely of the given ships may receive the others; otherwise
            // ships outside the list would be drawn into the new force. If A has 3 ships, all
            // listed, and B has 4 with 2 listed, A is chosen and B keeps its other 2.
            const bool all =
                std::all_of(fleet->m_Ships.begin(), fleet->m_Ships.end(), [&group](const auto& held) {
                    return std::find(group.begin(), group.end(), held.get()) != group.end();
                });
            if (all && (!whole || fleet->m_Ships.size() > whole->m_Ships.size()))
                whole = fleet;
        }
        // The group already is one complete fleet, so there is nothing to transfer.
        if (whole && whole->m_Ships.size() == group.size())
            continue;
        AITransferShips(context, group, whole);
    }
}

void AIRegroupGatheredShips(AIPlayerContext& context, int32_t pass, const AIGatheredList& records,
                            std::vector<StarFleet*>& out)
{
    if (pass != 1)
        return;
    std::vector<StarShip*> ships;
    for (const AIForceGathered& record : records)
        ships.insert(ships.end(), record.m_Ships.begin(), record.m_Ships.end());
    // The regrouping has to come first: it changes which fleet a ship belongs to, and out must
    // name the fleets as they are afterwards.
    AIRegroupShips(context, ships);
    AIFleetsOfShips(ships, out);
}

void AIResetDefenceRequirements(AIPlayerContext& context, const StarSystem& system, AIRequirementList& out,
                                int32_t& word)
{
    // The builder below only appends, so without this the old entries would be doubled on a
    // repeated call.
    out.clear();
    word = 0;
    AIOrbitalDefenceRequirements(context, system, out);
    word = 0;
}
