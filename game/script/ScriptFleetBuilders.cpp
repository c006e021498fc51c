// The alliance, fleet, transfer and game-setup builders of the script API.
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptApiBindings.h"
#include "game/script/ScriptBuilders.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerOrderEntries.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/ScriptGameSetup.h"
#include "game/strategy/server/StrategyServer.h"

#include <memory>
#include <set>

namespace {

// A member mask is an unsigned word with one bit per player index, and shifting 1u by 32 or more
// is undefined in C++. Code that turns an index into a bit therefore has to stay below this limit.
constexpr int32_t kMaskBits = 32;

// The id of the star system the ship's fleet is at; 0 when it is at none.
uint32_t ShipLocationId(const StarShip* ship)
{
    // A missing ship, a ship without a fleet and a location that is not a star map node all end
    // the same way: each cast passes null on and the last step turns it into 0.
    const auto* fleet = ship ? dynamic_cast<const StarFleet*>(ship->m_pFleet) : nullptr;
    const auto* node = fleet ? dynamic_cast<const StarMapNode*>(fleet->GetLocationSystem()) : nullptr;
    return node ? node->GetID() : 0u;
}

// Serves both sv_TransferShip and cl_TransferShip, which fill the same kind of state. Ids are
// stored instead of pointers, in the order of the calls, and a null ship leaves the list as it
// was.
void AddTransferShip(const StarShip* ship)
{
    ShipTransferState* state = APIContext::GetShipTransferState();
    if (!state || !ship)
        return;
    // The location is the first ship's: the move fails as a whole when a
    // later ship is elsewhere.
    if (state->m_ShipIds.empty())
        state->m_LocationId = ShipLocationId(ship);
    state->m_ShipIds.push_back(static_cast<int32_t>(ship->GetID()));
}

// Starts the build for both kinds of fleet. The owner must not be null, as it is dereferenced
// unchecked. A null system becomes id 0, which the later steps read as deep space, and a null name
// becomes an empty one, which makes sv_EndFleet leave the created fleet's name alone.
void BeginFleet(ServerPlayer* owner, const ServerSystem* system, const char* name, const Vec3& position)
{
    APIContext::BeginBuildFleetState();
    BuildFleetState* state = APIContext::GetBuildFleetState();
    state->m_OwnerId = owner->GetID();
    state->m_SystemId = system ? system->GetID() : 0u;
    state->m_Position[0] = position.x;
    state->m_Position[1] = position.y;
    state->m_Position[2] = position.z;
    state->m_Name = name ? Localize(name) : "";
}

// Hands a ship that the builder holds to a system's permanent fleet. The
// fleet takes it; when the system cannot make one the ship stays registered
// without a fleet, as a ship made outside any fleet does.
template <typename Add> void PlaceAtSystem(StarShip* ship, Add add)
{
    // The callback gets this pointer by reference and must move the ship out of it before
    // returning true. If the pointer were still set then, the ship would be deleted at the end of
    // this scope.
    std::unique_ptr<StarShip> owned(ship);
    if (!add(owned)) {
        LogWarningLevel(2, "sv_EndFleet: ship %u has no fleet at its system.\n", ship->GetID());
        // Giving up ownership keeps the ship alive; otherwise the unique_ptr would delete it on
        // return.
        owned.release();
    }
}

} // namespace

// Collects the ids in use, then counts up from 0 to the first gap: with 0, 1 and 3 taken the
// result is 2. Players with -1 are in no alliance and don't count. Without a server the set stays
// empty and the result is 0.
int32_t NextFreeAllianceID()
{
    StrategyServer* server = GetScriptServer();
    std::set<int32_t> used;
    for (int32_t i = 0; server && i < server->GetPlayerCount(); ++i)
        if (const StrategyPlayer* player = server->GetPlayerAt(i);
            player && player->m_Team.m_AllianceId != -1)
            used.insert(player->m_Team.m_AllianceId);
    int32_t next = 0;
    while (used.count(next) != 0)
        ++next;
    return next;
}

void sv_BeginAlliance()
{
    if (!GetScriptServer())
        return;
    APIContext::BeginAllianceState();
    // Picking the id reserves nothing. No player carries it until sv_EndAlliance writes it, so a
    // second begin before that finds the same number again.
    APIContext::GetAllianceState()->m_AllianceId = NextFreeAllianceID();
}

void sv_AllianceAddPlayer(const sv_Player* player)
{
    ScriptAllianceState* state = GetScriptServer() ? APIContext::GetAllianceState() : nullptr;
    const ServerPlayer* member = player ? player->Get() : nullptr;
    if (!state || !member)
        return;
    const int32_t index = member->GetPlayerIndex();
    // Player 3 sets bit 3, which is the value 8. Adding the same player twice changes nothing, and
    // an index outside 0 to 31 is dropped.
    if (index >= 0 && index < kMaskBits)
        state->m_MemberMask |= 1u << index;
}

// Works in three passes: copy each player's team state, rewrite the members and their former
// partners, then report the players whose state differs from the copy. The copy must come first,
// and must cover players outside the mask, because the second pass can change them too.
void sv_EndAlliance()
{
    StrategyServer* server = GetScriptServer();
    ScriptAllianceState* state = server ? APIContext::GetAllianceState() : nullptr;
    if (!state)
        return;
    std::vector<AllianceState> before;
    // An empty slot still gets a default entry, so that a position in the copy equals the player
    // index used in the last pass.
    for (int32_t i = 0; i < server->GetPlayerCount(); ++i)
        before.push_back(server->GetPlayerAt(i) ? server->GetPlayerAt(i)->m_Team : AllianceState());
    if (state->m_AllianceId != -1) {
        const int32_t count = server->GetPlayerCount() < kMaskBits ? server->GetPlayerCount() : kMaskBits;
        for (int32_t i = 0; i < count; ++i) {
            StrategyPlayer* player = server->GetPlayerAt(i);
            if (!player || (state->m_MemberMask & (1u << i)) == 0)
                continue;
            // The member's former partners let go of it too, so that
            // relations stay symmetric once its masks are overwritten.
            const uint32_t former =
                (player->m_Team.m_AllianceMask | player->m_Team.m_NonAggressionMask) & ~state->m_MemberMask;
            // Say the mask is 0b0011 and player 0 was allied with player 2. Then former is 0b0100,
            // so player 2 loses bit 0 from both of its masks, while player 1, a fellow member, is
            // left to its own round of the outer loop.
            for (int32_t j = 0; j < count; ++j) {
                StrategyPlayer* partner = server->GetPlayerAt(j);
                if (!partner || j == i || (former & (1u << j)) == 0)
                    continue;
                partner->m_Team.m_AllianceMask &= ~(1u << i);
                partner->m_Team.m_NonAggressionMask &= ~(1u << i);
            }
            // The old masks were needed to find the former partners, so they are overwritten only
            // now. Each member gets the same mask, its own bit included.
            player->m_Team.m_AllianceId = state->m_AllianceId;
            player->m_Team.m_AllianceMask = state->m_MemberMask;
            player->m_Team.m_NonAggressionMask = 0;
        }
    }
    // The host's alliance table decides every machine's alliances at the
    // turn barrier: it takes each changed row, or the change would not last.
    for (int32_t i = 0; i < static_cast<int32_t>(before.size()); ++i) {
        const StrategyPlayer* player = server->GetPlayerAt(i);
        // Comparing all three fields also catches a former partner that kept its alliance id and
        // lost only a mask bit, and it skips a member that already had these exact values.
        if (player && (player->m_Team.m_AllianceId != before[i].m_AllianceId ||
                       player->m_Team.m_AllianceMask != before[i].m_AllianceMask ||
                       player->m_Team.m_NonAggressionMask != before[i].m_NonAggressionMask))
            server->ReportScriptAlliance(player);
    }
    APIContext::EndAllianceState();
}

void sv_BeginFleet(const sv_Player* player, const sv_System* system, const char* name)
{
    ServerPlayer* owner = player ? player->Get() : nullptr;
    if (!GetScriptServer() || !owner)
        return;
    const ServerSystem* at = system ? system->Get() : nullptr;
    // Without a system the fleet starts at a default Vec3 with system id 0, so the remaining steps
    // treat it like a deep-space build.
    BeginFleet(owner, at, name, at ? at->GetPosition() : Vec3());
}

void sv_BeginFleetDeepSpace(const sv_Player* player, const char* name, double x, double y, double z)
{
    ServerPlayer* owner = player ? player->Get() : nullptr;
    if (!GetScriptServer() || !owner)
        return;
    BeginFleet(owner, nullptr, name,
               Vec3(ScriptNumberToFloat(x), ScriptNumberToFloat(y), ScriptNumberToFloat(z)));
}

// Makes the ship at once but leaves it outside any fleet. Only its id is kept in the build state;
// sv_EndFleet decides later where the ship goes.
void sv_FleetCreateShip(const sv_ShipDesign* design)
{
    StrategyServer* server = GetScriptServer();
    BuildFleetState* state = server ? APIContext::GetBuildFleetState() : nullptr;
    ShipDesign* made = design ? design->Get() : nullptr;
    if (!state || !made)
        return;
    // A platform needs a system to stand at: in deep space it would belong
    // to nothing that keeps it, so none is made.
    if (made->m_bDefencePlatform && state->m_SystemId == 0) {
        LogWarningLevel(2, "sv_FleetCreateShip: defence platform '%s' needs a star system.\n",
                        made->m_Blueprint.m_Name.c_str());
        return;
    }
    StarShip* ship = server->CreateShip(server->NextObjectID(),
                                        server->LookupObject<StrategyPlayer>(state->m_OwnerId), made);
    if (ship)
        state->m_ShipIds.push_back(ship->GetID());
}

// Sorts the ships made so far into three groups and places each group its own way. The returned
// handle names the new fleet of ordinary ships only, so a build made up of platforms alone returns
// a handle to no object.
sv_Fleet sv_EndFleet()
{
    StrategyServer* server = GetScriptServer();
    BuildFleetState* state = server ? APIContext::GetBuildFleetState() : nullptr;
    if (!state)
        return sv_Fleet();
    auto* system = server->LookupObject<ServerSystem>(state->m_SystemId);
    std::vector<StarShip*> ordinary;
    std::vector<StarShip*> platforms;
    std::vector<StarShip*> deployed;
    for (uint32_t id : state->m_ShipIds) {
        StarShip* ship = server->LookupObject<StarShip>(id);
        // The ids are looked up afresh because a ship may have gone, or joined a fleet, since it
        // was made. Taking one that already has a fleet would give it two owners.
        if (!ship || ship->m_pFleet)
            continue;
        const bool platform = ship->m_pDesign && ship->m_pDesign->m_bDefencePlatform;
        // Only a system keeps platforms and deployed ships; elsewhere a
        // deployed ship joins the new fleet so that something holds it.
        if (platform && state->m_SystemId != 0)
            platforms.push_back(ship);
        else if (ship->m_bDeployed && state->m_SystemId != 0)
            deployed.push_back(ship);
        else
            ordinary.push_back(ship);
    }
    StarFleet* fleet = nullptr;
    // With no ordinary ship no fleet is made, which avoids leaving an empty one on the map.
    if (!ordinary.empty()) {
        StrategyPlayer* owner = server->LookupObject<StrategyPlayer>(state->m_OwnerId);
        const Vec3 position(state->m_Position[0], state->m_Position[1], state->m_Position[2]);
        fleet = server->CreateFleet(server->NextObjectID(), owner, position, nullptr);
        if (fleet) {
            if (!state->m_Name.empty())
                fleet->m_Name = state->m_Name;
            // Each raw pointer is wrapped just as it is handed over, so from here on the fleet
            // owns the ship.
            for (StarShip* ship : ordinary)
                fleet->AddShip(std::unique_ptr<StarShip>(ship));
            if (system)
                system->AddFleet(fleet);
        }
    }
    if (!platforms.empty() && !system)
        LogWarningLevel(2, "sv_EndFleet: system %u is gone; its platforms stay unplaced.\n",
                        state->m_SystemId);
    // Platforms and deployed ships go through PlaceAtSystem one at a time, so a ship that the
    // system refuses doesn't keep the next one from being placed.
    for (StarShip* ship : platforms)
        if (system)
            PlaceAtSystem(ship,
                          [system](std::unique_ptr<StarShip>& s) { return system->AddToDefenceFleet(s); });
    for (StarShip* ship : deployed)
        if (system)
            PlaceAtSystem(ship,
                          [system](std::unique_ptr<StarShip>& s) { return system->AddDeployedShip(s); });
    APIContext::EndBuildFleetState();
    return sv_Fleet(fleet);
}

void sv_BeginTransfer(const sv_Player* player, const sv_Fleet* destination)
{
    const ServerPlayer* owner = player ? player->Get() : nullptr;
    if (!GetScriptServer() || !owner)
        return;
    APIContext::BeginShipTransferState(destination ? destination->Get() : nullptr);
    // The state is filled in after the begin call that sets it up. The player id is what
    // sv_SubmitTransfer later passes to the server as the one giving the order.
    APIContext::GetShipTransferState()->m_PlayerId = owner->GetID();
}

void sv_TransferShip(const sv_Ship* ship)
{
    if (GetScriptServer())
        AddTransferShip(ship ? ship->Get() : nullptr);
}

// Turns the collected ids into one order and runs it on the server directly. The state ends
// whether or not the ships moved, so a new attempt has to begin again.
sv_Fleet sv_SubmitTransfer()
{
    StrategyServer* server = GetScriptServer();
    ShipTransferState* state = server ? APIContext::GetShipTransferState() : nullptr;
    if (!state)
        return sv_Fleet();
    TransferOrder entry;
    entry.m_LocationId = static_cast<int32_t>(state->m_LocationId);
    // A new fleet takes a fresh id.
    entry.m_DestFleetId = static_cast<int32_t>(state->m_DestinationFleetId ? state->m_DestinationFleetId
                                                                           : server->NextObjectID());
    entry.m_ShipIds = state->m_ShipIds;
    StarFleet* moved = server->TransferShips(state->m_PlayerId, entry, true);
    // After a refused move the script gets the destination it named, if that still exists. A fresh
    // id is never written back to the state, so a refused move into a new fleet doesn't look that
    // id up.
    StarFleet* result = moved ? moved : server->LookupObject<StarFleet>(state->m_DestinationFleetId);
    APIContext::EndShipTransferState();
    return sv_Fleet(result);
}

// Follows the same steps as the server transfer, but for the client on top of the stack and only
// while its turn is open. No player id is recorded, since cl_SubmitTransfer doesn't use one.
void cl_BeginTransfer(const cl_Fleet* destination)
{
    StrategyClient* client = APIContext::GetTopClient();
    if (!client || client->HasEndedTurn())
        return;
    APIContext::BeginShipTransferState(destination ? destination->Get() : nullptr);
}

void cl_TransferShip(const cl_Ship* ship)
{
    StrategyClient* client = APIContext::GetTopClient();
    if (client && !client->HasEndedTurn())
        AddTransferShip(ship ? ship->Get() : nullptr);
}

// Checks the turn again, because it may have ended since cl_BeginTransfer. The stored ids are
// resolved in this client's view, and the order goes through OrderTransfer instead of changing the
// server.
cl_Fleet cl_SubmitTransfer()
{
    StrategyClient* client = APIContext::GetTopClient();
    ShipTransferState* state =
        client && !client->HasEndedTurn() ? APIContext::GetShipTransferState() : nullptr;
    if (!state)
        return cl_Fleet();
    auto* location = client->LookupObject<StarMapNode>(state->m_LocationId);
    auto* destination = client->LookupObject<StarFleet>(state->m_DestinationFleetId);
    StarFleet* moved = client->OrderTransfer(location, state->m_ShipIds, destination);
    const StarMapNode* result = moved ? moved : destination;
    APIContext::EndShipTransferState();
    // Only a node of kind 1, a fleet, is returned as a handle; anything else becomes an empty one.
    return result && result->GetNodeKind() == 1 ? cl_Fleet(result) : cl_Fleet();
}

// Stores its own copy of the record, so the caller's may go away afterwards. While the setup is
// open the last call wins: a second record replaces the first with just a debug line. Once it is
// closed the call returns false.
bool sv_AddMapGenImpl(const MapGenParams& record)
{
    if (!IsScriptGameSetupOpen())
        return false;
    if (GetScriptGameSetup())
        LogDebug("Replacing previously added mapgen in game setup.\n");
    return SetScriptGameSetup(std::make_unique<MapGenParams>(record));
}
