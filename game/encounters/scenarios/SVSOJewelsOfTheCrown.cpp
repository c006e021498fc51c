/*
 * Runs a scenario built around a set of jewels whose place is one network id, m_JewelLocation: a
 * star system while they lie free or are stored, or the carrying fleet, with m_JewelShip then
 * naming the ship. HandleEvent drives the flow, from building the map and hiding the jewels to the
 * work at each turn's end: track them, refresh the objectives, test for victory. Between turns,
 * ship moves, ship losses and finished projects change the same state. Id 0 means none throughout,
 * and the m_Prev fields remember the last tracked state so that changes can be reported.
 */
#include "game/encounters/scenarios/SVSOJewelsOfTheCrown.h"

#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StringUtil.h"
#include "game/ai/AIPlayerContext.h"
#include "game/defs/SpeciesInfo.h"
#include "game/encounters/scenarios/ScenarioIds.h"
#include "game/encounters/scenarios/ScenarioSupport.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/FleetGroup.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/PointSearch.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScenarioKeyFile.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

// The EVENTSUM and EVENTMSG keys go in pairs. Post formats a summary without arguments, so names
// can appear only in the message text, which its callers format themselves.
DECLARE_LOCALIZED_STRING(s_DetectedSummary, "EVENTSUM_CROWNJEWELS_JEWELS_DETECTED");
DECLARE_LOCALIZED_STRING(s_DetectedOnMessage, "EVENTMSG_CROWNJEWELS_JEWELS_DETECTED_ON");
DECLARE_LOCALIZED_STRING(s_DetectedNearMessage, "EVENTMSG_CROWNJEWELS_JEWELS_DETECTED_NEAR");
DECLARE_LOCALIZED_STRING(s_RetrievedSummary, "EVENTSUM_CROWNJEWELS_JEWELS_RETRIEVED");
DECLARE_LOCALIZED_STRING(s_RetrievedMessage, "EVENTMSG_CROWNJEWELS_JEWELS_RETRIEVED");
DECLARE_LOCALIZED_STRING(s_DeliveredSummary, "EVENTSUM_CROWNJEWELS_JEWELS_DELIVERED");
DECLARE_LOCALIZED_STRING(s_DeliveredMessage, "EVENTMSG_CROWNJEWELS_JEWELS_DELIVERED");
DECLARE_LOCALIZED_STRING(s_LostToSummary, "EVENTSUM_CROWNJEWELS_JEWELS_LOSTTO");
DECLARE_LOCALIZED_STRING(s_LostToMessage, "EVENTMSG_CROWNJEWELS_JEWELS_LOSTTO");
DECLARE_LOCALIZED_STRING(s_RetrievedFromSummary, "EVENTSUM_CROWNJEWELS_JEWELS_RETRIEVEDFROM");
DECLARE_LOCALIZED_STRING(s_RetrievedFromMessage, "EVENTMSG_CROWNJEWELS_JEWELS_RETRIEVEDFROM");
DECLARE_LOCALIZED_STRING(s_LostSummary, "EVENTSUM_CROWNJEWELS_JEWELS_LOST");
DECLARE_LOCALIZED_STRING(s_LostMessage, "EVENTMSG_CROWNJEWELS_JEWELS_LOST");
DECLARE_LOCALIZED_STRING(s_TransferredSummary, "EVENTSUM_CROWNJEWELS_JEWELS_TRANSFERRED");
DECLARE_LOCALIZED_STRING(s_TransferredMessage, "EVENTMSG_CROWNJEWELS_JEWELS_TRANSFERRED");
DECLARE_LOCALIZED_STRING(s_UnlockedSummary, "EVENTSUM_CROWNJEWELS_PROJECT_UNLOCKED");
DECLARE_LOCALIZED_STRING(s_UnlockedMessage, "EVENTMSG_CROWNJEWELS_PROJECT_UNLOCKED");
DECLARE_LOCALIZED_STRING(s_CancelledSummary, "EVENTSUM_CROWNJEWELS_PROJECT_CANCELLED");
DECLARE_LOCALIZED_STRING(s_CancelledMessage, "EVENTMSG_CROWNJEWELS_PROJECT_CANCELLED");
DECLARE_LOCALIZED_STRING(s_LocateObjective, "CROWNJEWELSOBJ_LOCATE");
DECLARE_LOCALIZED_STRING(s_LocateDeepScan, "CROWNJEWELSOBJ_LOCATE_DEEPSCAN");
DECLARE_LOCALIZED_STRING(s_LocateSalvage, "CROWNJEWELSOBJ_LOCATE_SALVAGE");
DECLARE_LOCALIZED_STRING(s_LocateHaveJewels, "CROWNJEWELSOBJ_LOCATE_HAVEJEWELS");
DECLARE_LOCALIZED_STRING(s_HumanObjective, "CROWNJEWELSOBJ_HUMAN");
DECLARE_LOCALIZED_STRING(s_RoruObjective, "CROWNJEWELSOBJ_RORU");
DECLARE_LOCALIZED_STRING(s_RoruNoHomeObjective, "CROWNJEWELSOBJ_RORU_NOHOME");
DECLARE_LOCALIZED_STRING(s_TakeHomeObjective, "CROWNJEWELSOBJ_REDEDO_TAKEHOME");
DECLARE_LOCALIZED_STRING(s_HoldOneTurnObjective, "CROWNJEWELSOBJ_REDEDO_HOLD_ONETURN");
DECLARE_LOCALIZED_STRING(s_HoldTurnsObjective, "CROWNJEWELSOBJ_REDEDO_HOLD_NTURNS");

// The labels are picked by __FILE__, so this function has to stay in the same source file as the
// declarations above.
void RegisterJewelsOfTheCrownLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

namespace {

constexpr const char* kDetectedEvent = "EVENT_CROWNJEWELS_DETECTED";
constexpr const char* kRetrievedEvent = "EVENT_CROWNJEWELS_RETRIEVED";
constexpr const char* kLostEvent = "EVENT_CROWNJEWELS_LOST";
constexpr const char* kUnlockedEvent = "EVENT_SPRJJEWELS_UNLOCKED";
constexpr const char* kCancelledEvent = "EVENT_SPRJJEWELS_CANCELLED";
constexpr const char* kHuntTechs[] = {"IND_SlvgTech", "CCC_AdvSens"};

// Event messages hold at most 255 characters; objectives up to 1023.
constexpr size_t kMessageCapacity = 256;
constexpr size_t kObjectiveCapacity = 1024;

// Returning a std::string lets the text outlive the stack buffer it is formatted in.
std::string Format(const char* format, const char* a = nullptr, const char* b = nullptr)
{
    char buffer[kMessageCapacity];
    return FormatStringArgs(buffer, sizeof(buffer), format, a, b);
}

std::string FormatLong(const char* format, const char* a = nullptr, const char* b = nullptr)
{
    char buffer[kObjectiveCapacity];
    return FormatStringArgs(buffer, sizeof(buffer), format, a, b);
}

// The handle needs a mutable ServerPlayer, hence the const_cast. A null player, or one of another
// type, gives a handle around null.
sv_Player Handle(const StrategyPlayer* player)
{
    return sv_Player(dynamic_cast<ServerPlayer*>(const_cast<StrategyPlayer*>(player)));
}

// Null when there is no player or when the home is not a StarSystem, so callers must test the
// result before using it.
StarSystem* HomeOf(const StrategyPlayer* player)
{
    return player ? dynamic_cast<StarSystem*>(player->m_pHomeSystem) : nullptr;
}

// Null maps to 0, the value that the saved ids use for none. Ids are held signed here and cast
// back to unsigned for each lookup.
int32_t IdOf(const NetworkObject* object)
{
    return object ? static_cast<int32_t>(object->GetID()) : 0;
}

StarSystem* SystemOfFleet(const StarFleet* fleet)
{
    return fleet ? dynamic_cast<StarSystem*>(fleet->GetLocationSystem()) : nullptr;
}

// A null player is not the NPC, so this test does not replace a null check.
bool IsNPC(const StrategyServer& server, const StrategyPlayer* player)
{
    return player && player == server.GetNPCPlayer();
}

// A system's defence fleet (and a monitor's) never moves and never carries.
bool IsDefenceFleet(const StarFleet* fleet)
{
    return fleet && fleet->m_bPermanent;
}

// Accepts a null fleet and skips null slots. The exclusion matters in OnShipDeleted, where the
// dying ship may still be listed in its fleet and must not inherit the jewels.
StarShip* FirstShipOtherThan(const StarFleet* fleet, const StarShip* ship)
{
    for (int32_t i = 0; fleet && i < fleet->GetShipCount(); ++i)
        if (StarShip* other = fleet->GetShip(i); other && other != ship)
            return other;
    return nullptr;
}

// A null player gets no message, which lets TrackJewels pass the owner of a fleet without checking
// it first. The node may be null for news that has no place on the map.
void Post(StrategyServer& server, StrategyPlayer* player, const char* event, const char* summary,
          const std::string& message, StarMapNode* node)
{
    if (player)
        server.PostEventToPlayer(player, event, Format(summary), message, node);
}

void SetNode(const sv_Player& player, int32_t number, int32_t id)
{
    NetworkID node;
    node.m_Id = static_cast<uint32_t>(id);
    sv_SetPlayerObjectiveStarMapNode(&player, number, &node);
}

} // namespace

SVSOJewelsOfTheCrown::SVSOJewelsOfTheCrown() : SVScenarioObject(SCENARIO_JEWELSOFTHECROWN)
{
}

// Order is part of the format, because Load reads the same labels in the same sequence. The
// project list is a count followed by its ids under one label: players 5 and 9 are written as 2,
// 5, 9.
void SVSOJewelsOfTheCrown::Save(IDataStream& stream)
{
    stream.WriteInt("JEWELLOCATIONID", m_JewelLocation);
    stream.WriteInt("JEWELSHIPID", m_JewelShip);
    stream.WriteInt("PREVJEWELPLAYERID", m_PrevHolder);
    stream.WriteInt("PREVJEWELLOCATIONID", m_PrevLocation);
    stream.WriteInt("PREVJEWELSHIPID", m_PrevShip);
    // The label repeats: the stream reads labels in the order written.
    stream.WriteInt("JEWELLOCATIONID", m_HoldStartTurn);
    stream.WriteInt("prjdone", static_cast<int32_t>(m_CompletedProjectPlayers.size()));
    for (int32_t id : m_CompletedProjectPlayers)
        stream.WriteInt("prjdone", id);
}

// Reads into a scratch object and copies to the members only at the end, so a damaged save leaves
// the current state untouched. The scratch starts with the current values, so a field the stream
// does not supply keeps what it had.
void SVSOJewelsOfTheCrown::Load(IDataStream& stream)
{
    SVSOJewelsOfTheCrown loaded;
    loaded.m_JewelLocation = m_JewelLocation;
    loaded.m_JewelShip = m_JewelShip;
    loaded.m_HoldStartTurn = m_HoldStartTurn;
    loaded.m_CompletedProjectPlayers = m_CompletedProjectPlayers;
    loaded.m_PrevHolder = m_PrevHolder;
    loaded.m_PrevLocation = m_PrevLocation;
    loaded.m_PrevShip = m_PrevShip;

    stream.ReadInt("JEWELLOCATIONID", loaded.m_JewelLocation);
    stream.ReadInt("JEWELSHIPID", loaded.m_JewelShip);
    // Older saves lack the previous holder and place.
    stream.SuppressMissingLabelWarning();
    // The suppression is asked for again before each of these three reads. An absent value leaves
    // the default copied in above.
    stream.ReadInt("PREVJEWELPLAYERID", loaded.m_PrevHolder);
    stream.SuppressMissingLabelWarning();
    stream.ReadInt("PREVJEWELLOCATIONID", loaded.m_PrevLocation);
    stream.SuppressMissingLabelWarning();
    stream.ReadInt("PREVJEWELSHIPID", loaded.m_PrevShip);
    // Second use of this label: here it carries the turn on which holding began, not a place.
    // Moving this read would swap the two values.
    stream.ReadInt("JEWELLOCATIONID", loaded.m_HoldStartTurn);
    int32_t count = 0;
    if (stream.ReadInt("prjdone", count)) {
        // The count is checked before it sizes the vector, so a corrupt number cannot cause a huge
        // or negative allocation. Returning here skips the copy back to the members.
        if (count < 0 || count > kMaxCompletedPlayers) {
            LogWarning("SVSOJewelsOfTheCrown::Load: %d completed projects, at most %d can be\n", count,
                       kMaxCompletedPlayers);
            stream.MarkFailed();
            return;
        }
        // A count of 0 empties the list, whereas a missing count leaves it as it was. A missing id
        // marks the stream failed, and the check after the loop then discards the whole load.
        loaded.m_CompletedProjectPlayers.assign(static_cast<size_t>(count), 0);
        for (int32_t& id : loaded.m_CompletedProjectPlayers)
            if (!stream.ReadInt("prjdone", id))
                stream.MarkFailed();
    }
    if (stream.HasFailed()) {
        LogWarning("SVSOJewelsOfTheCrown::Load: the saved scenario state is cut short\n");
        return;
    }
    m_JewelLocation = loaded.m_JewelLocation;
    m_JewelShip = loaded.m_JewelShip;
    m_HoldStartTurn = loaded.m_HoldStartTurn;
    m_CompletedProjectPlayers = std::move(loaded.m_CompletedProjectPlayers);
    m_PrevHolder = loaded.m_PrevHolder;
    m_PrevLocation = loaded.m_PrevLocation;
    m_PrevShip = loaded.m_PrevShip;
}

int32_t SVSOJewelsOfTheCrown::HandleEvent(int32_t code, ScriptEventArgs& args)
{
    // Handled before the server is fetched, so adding the map does not depend on GetScenarioServer
    // returning one. The other events are ignored without a server.
    if (code == CODE_PLAYERS_CREATED) {
        AddScenarioMap();
        return 0;
    }
    StrategyServer* server = GetScenarioServer();
    if (!server)
        return 0;
    switch (code) {
    case CODE_GALAXY_BUILT:
        PlaceJewelsAtStart(*server);
        break;
    case CODE_PLAYER_SYNCHRONISED:
        BanRezidColonisation(*server, static_cast<IStrategyClient*>(args.m_pFirst));
        break;
    case CODE_SCRIPT_ENTRY:
        // Value 0 is the ship that moved and value 2 the fleet it is now in; value 1 is not used.
        OnJewelCarrierMoved(args.m_Values[0], args.m_Values[2]);
        break;
    case CODE_NEW_GAME_STARTED:
        GiveJewelHuntTechs(*server);
        ApplyRezidExclusions(*server);
        // Run after the jewels were placed, this first pass also fills the m_Prev fields that the
        // next turn's end compares against.
        TrackJewels(*server);
        UpdateAllObjectives(*server);
        break;
    case CODE_GAME_LOADED:
        ApplyRezidExclusions(*server);
        break;
    case CODE_TURN_ENDS:
        ApplyRezidExclusions(*server);
        // Tracking comes first because it can change the holder, the place and the start of the
        // holding period, which both the objectives and the victory test read.
        TrackJewels(*server);
        UpdateAllObjectives(*server);
        CheckVictory(*server);
        break;
    default:
        break;
    }
    return 0;
}

// ------------------------------------------------------------------- the map

Vec3 SVSOJewelsOfTheCrown::ArcTarget(int32_t index, int32_t count, float radius, float minX)
{
    // One player takes the first angle: there is no step to divide into.
    const double step = count > 1 ? (kArcLastDegrees - kArcFirstDegrees) / (count - 1) : 0.0;
    // Sine drives x and cosine drives y, so 0 degrees points along +y and 90 degrees along +x.
    // With three players the indices 0, 1 and 2 land on the first angle, the midpoint and the last
    // angle.
    const double angle = (kArcFirstDegrees + step * index) * std::numbers::pi / 180.0;
    const double reach = kArcRadiusFactor * radius;
    return Vec3(static_cast<float>(std::sin(angle) * reach + minX),
                static_cast<float>(std::cos(angle) * reach), 0.0f);
}

// Gives one system to the player's group and takes it off the free list, which is what keeps a
// system from being handed to two players. The list holds indices into the map's positions, not
// ids.
void SVSOJewelsOfTheCrown::PickNearestFreeSystem(MapGenParams& map, std::vector<int32_t>& free,
                                                 const Vec3& point, int32_t player)
{
    // A negative result means nothing was left to choose; the player then simply gets no system
    // from this call.
    const int32_t nearest = FindNearestPosition(point, map.GetPositionList(), free);
    if (nearest < 0)
        return;
    map.AddToGroup(player, nearest);
    free.erase(std::find(free.begin(), free.end(), nearest));
}

// Generates a split map, then assigns start systems: first a block for kBlockPlayer at the far
// left, then one system for each other player along an arc on the right. All picks draw on one
// free list, so the order decides who gets a contested system.
bool SVSOJewelsOfTheCrown::BuildMap(MapGenParams& out)
{
    ScenarioKeyFile keyFile;
    ReadScenarioKeyFile(kKeyFile, keyFile);
    const MapGenSettings settings =
        ScenarioMapSettings("SVSOJewelsOfTheCrown", keyFile.m_MapShape, keyFile, 0);
    out.SetSeed(static_cast<int32_t>(ScenarioMapSeed()));
    out.SetShape(keyFile.m_MapShape);
    out.SetPlayerCount(settings.m_NumPlayers);
    std::vector<int32_t> left, right;
    out.GenerateSplit(settings.m_NumSystems, kGap, kSplitFraction, left, right);

    // Distance of the farthest system from the origin. It scales both the block's anchor point and
    // the arc.
    float radius = 0.0f;
    for (const Vec3& p : out.GetPositionList())
        radius = std::max(radius, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
    std::vector<int32_t> free;
    for (int32_t i = 0; i < out.GetPositionCount(); ++i)
        free.push_back(i);
    std::vector<int32_t> remaining;
    for (int32_t p = 0; p < settings.m_NumPlayers; ++p)
        remaining.push_back(p);

    // The block player exists only if the player count exceeds its index. Each pass takes the
    // nearest system still free, so the block grows outward from the left edge.
    if (settings.m_NumPlayers > kBlockPlayer) {
        for (int32_t n = 0; n < kBlockSystems; ++n)
            PickNearestFreeSystem(out, free, Vec3(-radius, 0.0f, 0.0f), kBlockPlayer);
        // Without this the block player would also receive a place on the arc.
        std::erase(remaining, kBlockPlayer);
    }
    if (remaining.empty())
        return true;
    // Smallest x among the right-hand systems, used as the arc's origin. The first element
    // replaces the initial 0, since otherwise a right half lying wholly at positive x would give
    // 0. An empty half leaves 0.
    float minX = 0.0f;
    for (size_t i = 0; i < right.size(); ++i)
        minX = i == 0 ? out.GetPosition(right[i]).x : std::min(minX, out.GetPosition(right[i]).x);
    // The arc is divided by the players still remaining, so leaving out the block player creates
    // no gap in the angles.
    const int32_t count = static_cast<int32_t>(remaining.size());
    for (int32_t i = 0; i < count; ++i)
        PickNearestFreeSystem(out, free, ArcTarget(i, count, radius, minX), remaining[i]);
    return true;
}

// ---------------------------------------------------------------- the queries

StrategyPlayer* SVSOJewelsOfTheCrown::FindRezid(const StrategyServer& server)
{
    // The first matching player wins. Null is a normal answer, and callers treat it as a game
    // without a Rezid side.
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (IsScenarioPlayer(server, player) && player->m_Species == SPECIES_REZID)
            return player;
    }
    return nullptr;
}

// The location id may name a fleet or a system, so both lookups are tried. A carrying fleet's
// owner holds the jewels, as does the owner of the system they lie in, with one exception for the
// Rededo. An id that resolves to neither has no holder.
StrategyPlayer* SVSOJewelsOfTheCrown::GetJewelHolder(const StrategyServer& server) const
{
    const uint32_t id = static_cast<uint32_t>(m_JewelLocation);
    if (const auto* fleet = server.LookupObject<StarFleet>(id))
        return fleet->GetNodeOwner();
    if (const auto* system = server.LookupObject<StarSystem>(id)) {
        StrategyPlayer* owner = system->GetOwner();
        // A Rededo player who owns the system does not hold the jewels unless it is the home
        // system. Jewels lying in a Rededo colony must therefore still be picked up and carried
        // home.
        if (owner && owner->m_Species == SPECIES_REDEDO && HomeOf(owner) != system)
            return nullptr;
        return owner;
    }
    return nullptr;
}

bool SVSOJewelsOfTheCrown::IsJewelSiteGuarded(const StrategyServer& server,
                                              const StrategyPlayer* player) const
{
    const uint32_t id = static_cast<uint32_t>(m_JewelLocation);
    // Jewels aboard another player's fleet count as guarded, so RetrieveJewels never lifts them
    // from a fleet. They change hands that way only through OnShipDeleted.
    if (const auto* fleet = server.LookupObject<StarFleet>(id))
        return fleet->GetNodeOwner() != player;
    if (const auto* system = server.LookupObject<StarSystem>(id))
        return system->HasAnyPlayerBits(player);
    return false;
}

// Looks for a movable fleet of the player that has the scanner ability and is where the jewels
// are. The first match in server order is returned. On failure both outputs are null.
bool SVSOJewelsOfTheCrown::FindJewelsWithFleet(const StrategyServer& server, const StrategyPlayer* player,
                                               StarFleet*& outFleet, StarSystem*& outSystem) const
{
    outFleet = nullptr;
    outSystem = nullptr;
    if (!player)
        return false;
    // Looked up only while a ship carries the jewels; otherwise the location is a system and
    // matching on its id is enough.
    const StarFleet* carrier =
        m_JewelShip != 0 ? server.LookupObject<StarFleet>(static_cast<uint32_t>(m_JewelLocation)) : nullptr;
    for (int32_t i = 0; i < server.GetFleetCount(); ++i) {
        StarFleet* fleet = server.GetStarFleet(i);
        if (!fleet || IsDefenceFleet(fleet) || fleet->GetNodeOwner() != player ||
            !fleet->HasShipWithAbility(kScannerFlag))
            continue;
        StarSystem* system = SystemOfFleet(fleet);
        bool found = system && IdOf(system) == m_JewelLocation;
        // In deep space there is no system id to compare, so the fleet is matched by finding the
        // carrier among the fleets at the same spot.
        if (!found && carrier) {
            FleetGroup here;
            server.GetFleetsAt(here, fleet);
            const std::vector<StarFleet*>& fleets = here.GetFleets();
            found = std::find(fleets.begin(), fleets.end(), carrier) != fleets.end();
        }
        if (found) {
            outFleet = fleet;
            // Set only when the jewels lie in the system itself. Null means they are aboard a
            // fleet, and DetectJewels uses that to choose between its two messages.
            outSystem = system && IdOf(system) == m_JewelLocation ? system : nullptr;
            return true;
        }
    }
    return false;
}

// Turns left until a player storing the jewels at home has held them long enough, or kNever if
// they are not there. With a start on turn 10, turn 12 gives kHoldTurns minus 2, and the result
// stops at 0. HasWon treats anything below 1 as a win, so kNever must stay above that.
int32_t SVSOJewelsOfTheCrown::TurnsToHold(const StrategyServer& server, const StrategyPlayer* player) const
{
    if (!player || IsNPC(server, player) || player->IsEliminated() || !HomeOf(player) ||
        IdOf(HomeOf(player)) != m_JewelLocation)
        return kNever;
    return std::max(0, m_HoldStartTurn - server.GetCurrentTurn() + kHoldTurns);
}

bool SVSOJewelsOfTheCrown::HasWon(const StrategyServer& server, const StrategyPlayer* player) const
{
    // Whatever the species, the player must be holding the jewels now. There is one holder at
    // most, so two players cannot satisfy this in the same state.
    if (!player || IsNPC(server, player) || player->IsEliminated() || player == FindRezid(server) ||
        player != GetJewelHolder(server))
        return false;
    switch (player->m_Species) {
    // Humans need the finished project as well as the jewels. The completion is remembered by id,
    // so losing the jewels and regaining them later still wins.
    case SPECIES_HUMAN:
        return std::find(m_CompletedProjectPlayers.begin(), m_CompletedProjectPlayers.end(), IdOf(player)) !=
               m_CompletedProjectPlayers.end();
    // Roru must have the jewels aboard a fleet at the Rezid home. Jewels lying in a system fail
    // the fleet lookup and do not count, even if the Roru own that system.
    case SPECIES_RORU: {
        const StarSystem* rezidHome = HomeOf(FindRezid(server));
        const auto* fleet = server.LookupObject<StarFleet>(static_cast<uint32_t>(m_JewelLocation));
        return rezidHome && fleet && SystemOfFleet(fleet) == rezidHome;
    }
    default:
        return TurnsToHold(server, player) < 1;
    }
}

// The first project of the monitor kind is taken to be the jewels project. OnProjectCompleted goes
// by the same kind, so another use of that kind would be mistaken for it.
MonitorProject* SVSOJewelsOfTheCrown::FindJewelsProject(const StrategyPlayer* player)
{
    if (!player)
        return nullptr;
    for (const auto& project : player->m_SpecialProjects)
        if (project && project->GetKind() == SpecialProject::KIND_MONITOR)
            return dynamic_cast<MonitorProject*>(project.get());
    return nullptr;
}

// ------------------------------------------------------------ the set-up

void SVSOJewelsOfTheCrown::PlaceJewelsAtStart(StrategyServer& server)
{
    // Only unowned systems with negative x qualify, so owners must already be set when this runs.
    // If there are none, the location keeps its current value.
    std::vector<StarSystem*> candidates;
    for (int32_t i = 0; i < server.GetSystemCount(); ++i)
        if (StarSystem* system = server.GetStarSystem(i);
            system && !system->GetOwner() && system->m_Position.x < 0)
            candidates.push_back(system);
    if (candidates.empty())
        return;
    // The upper bound is the last index, not the size. It cannot be negative because an empty list
    // has already returned.
    const int32_t pick = static_cast<int32_t>(sv_Random(0, static_cast<int>(candidates.size()) - 1));
    m_JewelLocation = IdOf(candidates[static_cast<size_t>(pick)]);
    m_JewelShip = 0;
}

void SVSOJewelsOfTheCrown::GiveJewelHuntTechs(StrategyServer& server)
{
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (!player || player->GetControlKind() == 0)
            continue;
        const sv_Player handle = Handle(player);
        for (const char* tech : kHuntTechs)
            sv_AcquirePlayerTech(&handle, tech, true, false);
    }
}

// Pairs the Rezid with each player slot for both alliances and non-aggression pacts. It runs at
// the start, after loading and at each turn's end, and does nothing without a Rezid.
void SVSOJewelsOfTheCrown::ApplyRezidExclusions(StrategyServer& server)
{
    const StrategyPlayer* rezid = FindRezid(server);
    if (!rezid)
        return;
    const sv_Player first = Handle(rezid);
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        const sv_Player second = Handle(server.GetPlayerAt(p));
        sv_AddAllianceExclusion(&first, &second);
        sv_AddNonAggressionExclusion(&first, &second);
    }
}

void SVSOJewelsOfTheCrown::BanRezidColonisation(StrategyServer& server, IStrategyClient* client)
{
    const StrategyPlayer* rezid = FindRezid(server);
    // These checks come before the push, so leaving early cannot unbalance the client stack.
    if (!client || !rezid || client->GetPlayerId() != rezid->GetID())
        return;
    // The client is on the stack only for this call. A return added between push and pop would
    // leave it there for later script calls.
    PushScriptClient(client);
    // What ai_SetColonizationAllowed(false) does for the client on top.
    IStrategyClient* top = ScriptClientStack::Current();
    if (auto* ai = top ? dynamic_cast<AIPlayerContext*>(top->GetAIContext()) : nullptr)
        ai->SetColonizationAllowed(false);
    PopScriptClient();
}

// ------------------------------------------------------------- the carrying

void SVSOJewelsOfTheCrown::OnJewelCarrierMoved(int32_t shipId, int32_t newFleetId)
{
    // The test against 0 matters: while the jewels lie in a system, a ship id of 0 would otherwise
    // match and overwrite the place. The ship stays the same, as only its fleet has changed.
    if (m_JewelShip != 0 && shipId == m_JewelShip)
        m_JewelLocation = newFleetId;
}

// Finds a new place for the jewels when their ship is lost. They pass to another ship in the
// fleet, then to the owner's other fleets at that spot, then to another eligible player's fleet
// there. Failing all of these, they drop to the nearest unowned system.
void SVSOJewelsOfTheCrown::OnShipDeleted(StarShip* ship)
{
    StrategyServer* server = GetScenarioServer();
    if (!server || !ship || m_JewelShip == 0 || IdOf(ship) != m_JewelShip || !ship->m_pOwner)
        return;
    auto* fleet = dynamic_cast<StarFleet*>(ship->m_pFleet);
    if (fleet) {
        StarShip* carrier = FirstShipOtherThan(fleet, ship);
        FleetGroup here;
        server->GetFleetsAt(here, fleet);
        const StrategyPlayer* owner = fleet->GetNodeOwner();
        // The owner's other fleets at the place first, then anybody else's
        // but the Rezid's and the non-player side's.
        for (int32_t pass = 0; pass < 2 && !carrier; ++pass)
            for (StarFleet* other : here.GetFleets()) {
                if (other == fleet || IsDefenceFleet(other))
                    continue;
                const StrategyPlayer* otherOwner = other->GetNodeOwner();
                // The second pass also rejects fleets without an owner. In both passes the first
                // fleet with a ship to offer takes the jewels.
                const bool eligible = pass == 0 ? otherOwner == owner
                                                : otherOwner != owner && otherOwner &&
                                                      otherOwner->m_Species != SPECIES_REZID &&
                                                      !IsNPC(*server, otherOwner);
                // The assignment inside the condition is intended. The break leaves only the inner
                // loop, and the outer loop then stops because carrier is set.
                if (eligible && (carrier = FirstShipOtherThan(other, ship)))
                    break;
            }
        if (carrier) {
            // Place and ship are changed together. A new ship with the old fleet id would make the
            // holder and the messages disagree.
            m_JewelLocation = IdOf(dynamic_cast<StarFleet*>(carrier->m_pFleet));
            m_JewelShip = IdOf(carrier);
            return;
        }
    } else {
        LogWarningLevel(2, "SVSOJewelsOfTheCrown: Destroyed ship carrying Jewels has no fleet!\n");
    }
    // Without a fleet the position is unknown, so the nearest system is measured from the origin.
    const Vec3 point = fleet ? fleet->m_Position : Vec3(0.0f, 0.0f, 0.0f);
    std::vector<Vec3> positions;
    std::vector<int32_t> candidates;
    std::vector<StarSystem*> systems;
    for (int32_t i = 0; i < server->GetSystemCount(); ++i)
        if (StarSystem* system = server->GetStarSystem(i); system && !system->GetOwner()) {
            // The index is taken before the system is appended, so it matches the slot that the
            // next two lines fill in both vectors.
            candidates.push_back(static_cast<int32_t>(systems.size()));
            positions.push_back(system->m_Position);
            systems.push_back(system);
        }
    const int32_t nearest = FindNearestPosition(point, positions, candidates);
    m_HoldStartTurn = server->GetCurrentTurn();
    // With no unowned system left the location becomes 0, and detection, delivery and retrieval
    // then all return at once.
    m_JewelLocation = nearest >= 0 ? IdOf(systems[static_cast<size_t>(nearest)]) : 0;
    m_JewelShip = 0;
}

void SVSOJewelsOfTheCrown::OnProjectCompleted(StrategyPlayer* player, SpecialProject* project)
{
    if (!player || !project || project->GetKind() != SpecialProject::KIND_MONITOR)
        return;
    const int32_t id = IdOf(player);
    // Each player is stored once. HasWon and ManageJewelsProject only ask whether the id is
    // present, and duplicates would use up the count that Load accepts.
    if (std::find(m_CompletedProjectPlayers.begin(), m_CompletedProjectPlayers.end(), id) ==
        m_CompletedProjectPlayers.end())
        m_CompletedProjectPlayers.push_back(id);
}

// Reports what happened to the jewels since the last pass, lets each eligible player detect,
// deliver or retrieve them, and then records the new state. The recording must come last, as the
// first half compares against it.
void SVSOJewelsOfTheCrown::TrackJewels(StrategyServer& server)
{
    const bool moved = m_JewelLocation != m_PrevLocation || m_JewelShip != m_PrevShip;
    StrategyPlayer* previous =
        m_PrevHolder != 0 ? server.FindPlayer(static_cast<uint32_t>(m_PrevHolder)) : nullptr;
    // A previous holder exists only if a fleet had the jewels at the last pass. Taking them out of
    // a system therefore sends nobody a loss message.
    if (moved && previous) {
        const StarShip* ship =
            m_JewelShip != 0 ? server.LookupObject<StarShip>(static_cast<uint32_t>(m_JewelShip)) : nullptr;
        StarFleet* fleet = ship ? dynamic_cast<StarFleet*>(ship->m_pFleet) : nullptr;
        if (fleet) {
            const auto* carrier = server.LookupObject<StarFleet>(static_cast<uint32_t>(m_JewelLocation));
            const int32_t newHolder = carrier ? IdOf(carrier->GetNodeOwner()) : 0;
            const char* fleetName = fleet->m_Name.c_str();
            // Same owner but a different ship or fleet, for example ship 40 lost and ship 41 of
            // the same player carrying on: this is reported as a transfer, not as a loss.
            if (newHolder == m_PrevHolder) {
                Post(server, previous, kRetrievedEvent, s_TransferredSummary,
                     Format(s_TransferredMessage, fleetName), fleet);
            } else {
                StrategyPlayer* taker = fleet->GetNodeOwner();
                const char* takerName = taker ? taker->m_Name.c_str() : "";
                Post(server, previous, kLostEvent, s_LostToSummary, Format(s_LostToMessage, takerName),
                     nullptr);
                // The taker is told whose jewels these were. If the fleet has no owner, Post drops
                // this message and only the previous holder hears of it.
                Post(server, taker, kRetrievedEvent, s_RetrievedFromSummary,
                     Format(s_RetrievedFromMessage, fleetName, previous->m_Name.c_str()), fleet);
            }
        } else {
            // No ship carries the jewels any more, so they are lying in a system or are gone. The
            // message does not say where.
            Post(server, previous, kLostEvent, s_LostSummary, Format(s_LostMessage), nullptr);
        }
    }

    const StrategyPlayer* rezid = FindRezid(server);
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (!player || IsNPC(server, player) || player->IsEliminated() ||
            player->m_Species == SPECIES_REZID || player == rezid)
            continue;
        // Detection runs before retrieval, so a player who finds and lifts the jewels in one turn
        // gets both messages. Players act in server order: once one has lifted them, those after
        // see them guarded by a fleet.
        DetectJewels(server, player);
        if (!DeliverJewels(server, player))
            RetrieveJewels(server, player);
    }

    // Taken after the loop so that this turn's pick-ups and deliveries, already announced, are not
    // reported again as losses or transfers next turn.
    m_PrevLocation = m_JewelLocation;
    m_PrevShip = m_JewelShip;
    const auto* carrier = server.LookupObject<StarFleet>(static_cast<uint32_t>(m_JewelLocation));
    m_PrevHolder = carrier ? IdOf(carrier->GetNodeOwner()) : 0;
}

// Nothing records an earlier sighting, so the message comes again each turn while a scanner fleet
// stays by the jewels. The holder is never told.
void SVSOJewelsOfTheCrown::DetectJewels(StrategyServer& server, StrategyPlayer* player)
{
    StarFleet* fleet = nullptr;
    StarSystem* system = nullptr;
    if (m_JewelLocation == 0 || !FindJewelsWithFleet(server, player, fleet, system) ||
        player == GetJewelHolder(server))
        return;
    const std::string message = system ? Format(s_DetectedOnMessage, system->m_Name.c_str())
                                       : Format(s_DetectedNearMessage, fleet ? fleet->m_Name.c_str() : "???");
    Post(server, player, kDetectedEvent, s_DetectedSummary, message,
         system ? static_cast<StarMapNode*>(system) : fleet);
}

// True means the player needs no retrieval attempt: any holder who is not Rededo, or a Rededo who
// has just delivered. False lets TrackJewels go on to RetrieveJewels, which turns away a current
// holder itself.
bool SVSOJewelsOfTheCrown::DeliverJewels(StrategyServer& server, StrategyPlayer* player)
{
    if (m_JewelLocation == 0 || !player || player != GetJewelHolder(server))
        return false;
    if (player->m_Species != SPECIES_REDEDO)
        return true;
    const auto* fleet = server.LookupObject<StarFleet>(static_cast<uint32_t>(m_JewelLocation));
    StarSystem* home = HomeOf(player);
    // Once the jewels are stored the location is a system, so the fleet lookup fails and this
    // returns. That keeps the next lines from restarting the holding period every turn.
    if (!fleet || fleet->GetNodeOwner() != player || !home || SystemOfFleet(fleet) != home)
        return false;
    // The count towards TurnsToHold starts now. The location changes from the fleet to the home
    // system and the ship is cleared, so losing that ship later no longer affects the jewels.
    m_HoldStartTurn = server.GetCurrentTurn();
    m_JewelLocation = IdOf(home);
    m_JewelShip = 0;
    Post(server, player, kRetrievedEvent, s_DeliveredSummary, Format(s_DeliveredMessage), home);
    return true;
}

// Lifting the jewels takes a scanner fleet at the site, found by FindJewelsWithFleet, and a ship
// with the repair flag in a fleet in the same system. These may be two different fleets. The
// finder and site outputs are not used further.
void SVSOJewelsOfTheCrown::RetrieveJewels(StrategyServer& server, StrategyPlayer* player)
{
    StarFleet* finder = nullptr;
    StarSystem* site = nullptr;
    if (m_JewelLocation == 0 || !player || player->m_Species == SPECIES_REZID ||
        player == GetJewelHolder(server) || !FindJewelsWithFleet(server, player, finder, site) ||
        IsJewelSiteGuarded(server, player))
        return;
    for (int32_t i = 0; i < server.GetFleetCount(); ++i) {
        StarFleet* fleet = server.GetStarFleet(i);
        // The fleet must be in the system that holds the jewels. A fleet in deep space yields id
        // 0, which cannot match because a location of 0 has already returned.
        if (!fleet || IsDefenceFleet(fleet) || fleet->GetNodeOwner() != player ||
            IdOf(SystemOfFleet(fleet)) != m_JewelLocation || !fleet->HasShipWithAbility(kRepairFlag))
            continue;
        for (int32_t s = 0; s < fleet->GetShipCount(); ++s) {
            StarShip* ship = fleet->GetShip(s);
            if (!ship || !ship->HasFlags(kRepairFlag))
                continue;
            Post(server, player, kRetrievedEvent, s_RetrievedSummary,
                 Format(s_RetrievedMessage, fleet->m_Name.c_str()), fleet);
            // The location switches from the system to the fleet, and the first ship with the flag
            // becomes the carrier whose moves and loss are followed from now on.
            m_JewelLocation = IdOf(fleet);
            m_JewelShip = IdOf(ship);
            return;
        }
    }
}

// ------------------------------------------------------- objectives and end

void SVSOJewelsOfTheCrown::UpdateAllObjectives(StrategyServer& server)
{
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p)
        if (StrategyPlayer* player = server.GetPlayerAt(p); player && !IsNPC(server, player))
            UpdateObjectives(server, player);
}

// Keeps the project in step with possession: it is withdrawn when the player no longer holds the
// jewels and opened when they do. A player who has completed it once is not given another.
void SVSOJewelsOfTheCrown::ManageJewelsProject(StrategyServer& server, StrategyPlayer* player, bool holder)
{
    MonitorProject* project = FindJewelsProject(player);
    if (project && !holder) {
        // A project already withdrawn waits for the project step to remove it.
        if (!project->m_Info.IsActiveState()) {
            player->CancelProject(project->m_Info.m_ID, true);
            Post(server, player, kCancelledEvent, s_CancelledSummary, Format(s_CancelledMessage), nullptr);
        }
        return;
    }
    const int32_t id = IdOf(player);
    if (project || !holder ||
        std::find(m_CompletedProjectPlayers.begin(), m_CompletedProjectPlayers.end(), id) !=
            m_CompletedProjectPlayers.end())
        return;
    auto fresh = std::make_unique<MonitorProject>(player);
    // Set up before the move below, since fresh is null once the player has taken ownership.
    fresh->InitJewels(server.GetCurrentTurn(), server.GetRandom().GetGenerator());
    player->AddProject(std::move(fresh));
    Post(server, player, kUnlockedEvent, s_UnlockedSummary, Format(s_UnlockedMessage), nullptr);
}

// Writes two objectives: number 0 for finding the jewels and number 1 for what the species must do
// with them. Both are rewritten on each call, so a completed mark goes away again when the jewels
// are lost.
void SVSOJewelsOfTheCrown::UpdateObjectives(StrategyServer& server, StrategyPlayer* player)
{
    if (!player || IsNPC(server, player) || player->m_Species == SPECIES_REZID)
        return;
    const bool holder = player == GetJewelHolder(server);
    const sv_Player handle = Handle(player);

    std::string locate = FormatLong(s_LocateObjective);
    locate += FormatLong(s_LocateDeepScan);
    locate += FormatLong(s_LocateSalvage);
    const auto* carrier = server.LookupObject<StarFleet>(static_cast<uint32_t>(m_JewelLocation));
    const StarShip* ship =
        m_JewelShip != 0 ? server.LookupObject<StarShip>(static_cast<uint32_t>(m_JewelShip)) : nullptr;
    // All three are needed: the system's owner is also a holder when the jewels are stored, but
    // then there is no ship or fleet to name.
    if (holder && ship && carrier) {
        const char* design = ship->m_pDesign ? ship->m_pDesign->m_Blueprint.m_Name.c_str() : "";
        locate += FormatLong(s_LocateHaveJewels, carrier->m_Name.c_str(), design);
    }
    // Each part fits the limit on its own, but up to four are joined, so the sum is cut to 1023
    // characters, leaving room for a terminator.
    locate.resize(std::min(locate.size(), kObjectiveCapacity - 1));
    sv_AddPlayerObjective(&handle, 0);
    sv_SetPlayerObjectiveDescription(&handle, 0, locate.c_str());
    sv_SetPlayerObjectiveComplete(&handle, 0, holder);

    std::string goal;
    // Stays 0 when the goal has no place on the map, as for humans or a missing Rezid home; no
    // node is then set.
    int32_t node = 0;
    switch (player->m_Species) {
    case SPECIES_RORU: {
        const StarSystem* rezidHome = HomeOf(FindRezid(server));
        goal = rezidHome ? FormatLong(s_RoruObjective, rezidHome->m_Name.c_str())
                         : FormatLong(s_RoruNoHomeObjective);
        node = IdOf(rezidHome);
        break;
    }
    case SPECIES_HUMAN:
        // Refreshing the objectives is also what opens or withdraws the human project, so this
        // call changes game state and not just text.
        ManageJewelsProject(server, player, holder);
        goal = FormatLong(s_HumanObjective);
        break;
    default: {
        const int32_t turns = TurnsToHold(server, player);
        // kNever must be tested before the other cases, or it would be printed as a number of
        // turns. The single-turn text is separate, so the last case covers 0 and numbers above 1.
        if (turns == kNever)
            goal = FormatLong(s_TakeHomeObjective, std::to_string(kHoldTurns).c_str());
        else if (turns == 1)
            goal = FormatLong(s_HoldOneTurnObjective);
        else
            goal = FormatLong(s_HoldTurnsObjective, std::to_string(turns).c_str());
        node = IdOf(HomeOf(player));
        break;
    }
    }
    sv_AddPlayerObjective(&handle, 1);
    sv_SetPlayerObjectiveDescription(&handle, 1, goal.c_str());
    sv_SetPlayerObjectiveComplete(&handle, 1, HasWon(server, player));
    if (node != 0)
        SetNode(handle, 1, node);
}

// Returns true when this call ended the game. A finished game is left alone, so no winner can be
// added after the end.
bool SVSOJewelsOfTheCrown::CheckVictory(StrategyServer& server)
{
    if (server.IsGameOver())
        return false;
    // This test runs before the players' own goals. A Rezid without any system ends the game with
    // no winner named here; a game without a Rezid skips the test.
    if (const StrategyPlayer* rezid = FindRezid(server)) {
        bool ownsSystem = false;
        for (int32_t i = 0; i < server.GetSystemCount() && !ownsSystem; ++i)
            ownsSystem = server.GetStarSystem(i) && server.GetStarSystem(i)->GetOwner() == rezid;
        if (!ownsSystem) {
            server.EndGame();
            return true;
        }
    }
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        // HasWon also rejects null slots, so the player needs no check of its own. It must hold
        // before a handle is made and the winner is recorded ahead of EndGame.
        if (!HasWon(server, player))
            continue;
        const sv_Player winner = Handle(player);
        sv_AddWinningPlayer(&winner);
        server.EndGame();
        return true;
    }
    return false;
}
