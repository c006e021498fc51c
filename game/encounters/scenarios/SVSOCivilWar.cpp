/*
 * Plays a civil war between the first and second Human players, the loyalists and the rebels, over
 * the system named Earth. BuildMap hands out the starting systems; HandleEvent then drives the
 * rest, passing each event code to the step that serves it. Roles, capital and countdown are
 * worked out afresh from the server's players and systems whenever they are needed. The state
 * carried between steps is m_bCapitalRuined, raised when a battle result comes in and consumed by
 * CheckGameEnd. At the end of a turn, overthrown systems change hands first, then objectives are
 * refreshed, then the end of the game is tested.
 */
#include "game/encounters/scenarios/SVSOCivilWar.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "game/ai/AIPlayerContext.h"
#include "game/defs/SpeciesInfo.h"
#include "game/encounters/scenarios/ScenarioIds.h"
#include "game/encounters/scenarios/ScenarioSupport.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/PointSearch.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScenarioKeyFile.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/StrategyAppLinks.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <string>
#include <vector>

DECLARE_LOCALIZED_STRING(s_LoyalistObjective, "SCENARIO_CIVILWAR_INGAME_LOYALIST_OBJ1");
DECLARE_LOCALIZED_STRING(s_LoyalistObjectiveTurns, "SCENARIO_CIVILWAR_INGAME_LOYALIST_OBJ1B");
DECLARE_LOCALIZED_STRING(s_RebelObjective, "SCENARIO_CIVILWAR_INGAME_REBEL_OBJ1");
DECLARE_LOCALIZED_STRING(s_AlarmSummary, "SCENARIO_CIVILWAR_EVENTSUM_REBEL_VICTORY_ALARM");
DECLARE_LOCALIZED_STRING(s_AlarmMessage, "SCENARIO_CIVILWAR_EVENTMSG_REBEL_VICTORY_ALARM");
DECLARE_LOCALIZED_STRING(s_VictimSummary, "SCENARIO_CIVILWAR_EVENTSUM_SYSTEM_OVERTHROWN_VICTIM");
DECLARE_LOCALIZED_STRING(s_VictimMessage, "SCENARIO_CIVILWAR_EVENTMSG_SYSTEM_OVERTHROWN_VICTIM");
DECLARE_LOCALIZED_STRING(s_VictorSummary, "SCENARIO_CIVILWAR_EVENTSUM_SYSTEM_OVERTHROWN_VICTOR");
DECLARE_LOCALIZED_STRING(s_VictorMessage, "SCENARIO_CIVILWAR_EVENTMSG_SYSTEM_OVERTHROWN_VICTOR");
DECLARE_LOCALIZED_STRING(s_EarthSummary, "SCENARIO_CIVILWAR_EVENTSUM_EARTH_DESTROYED");
DECLARE_LOCALIZED_STRING(s_EarthMessage, "SCENARIO_CIVILWAR_EVENTMSG_EARTH_DESTROYED");

// The labels are found by source path, since __FILE__ expands to the path of this file. The
// declarations above and this call therefore have to stay in the same file.
void RegisterCivilWarLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

namespace {

constexpr const char* kAlarmEvent = "EVENT_CIVILWAR_REBEL_VICTORY_ALARM";
// Both sides of an overthrow hear it under the one name.
constexpr const char* kOverthrownEvent = "EVENT_CIVILWAR_SYSTEM_OVERTHROWN_VICTOR";
constexpr const char* kEarthEvent = "EVENT_CIVILWAR_EARTH_DESTROYED";

// Every text is cut at 511 characters.
constexpr size_t kTextCapacity = 512;

// The text is built in a stack buffer and returned as a string of its own, so callers may keep it
// or append to it. Arguments left out are passed on as null.
std::string Format(const char* format, const char* a = nullptr, const char* b = nullptr,
                   const char* c = nullptr)
{
    char buffer[kTextCapacity];
    return FormatStringArgs(buffer, sizeof(buffer), format, a, b, c);
}

// The n-th Human player that is not the "_NPC" player (0 the first).
StrategyPlayer* FindHuman(const StrategyServer& server, int32_t n)
{
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        // The order of the tests matters: n is counted down only for a player that passed the
        // first two. With n = 1, the first Human turns it to 0 and fails, and the second one
        // matches. With too few Humans the loop runs out and the result is null, which callers
        // have to handle.
        if (IsScenarioPlayer(server, player) && player->m_Species == SPECIES_HUMAN && n-- == 0)
            return player;
    }
    return nullptr;
}

// IsRebelAI is a trait of the player itself and is separate from the rebel side of this war, which
// FindRebels picks by its place among the Humans.
bool IsAlienEmpire(const StrategyServer& server, const StrategyPlayer* player)
{
    return IsScenarioPlayer(server, player) && !player->IsRebelAI() &&
           (player->m_Species == SPECIES_REZID || player->m_Species == SPECIES_REDEDO ||
            player->m_Species == SPECIES_RORU);
}

sv_Player Handle(StrategyPlayer* player)
{
    // A null player, or one that is not a ServerPlayer, gives a handle built on a null pointer.
    return sv_Player(dynamic_cast<ServerPlayer*>(player));
}

StarSystem* HomeSystem(const StrategyPlayer* player)
{
    return player ? dynamic_cast<StarSystem*>(player->m_pHomeSystem) : nullptr;
}

} // namespace

// Each row gives a player index, the number of systems that player should end up with, and the
// lower and upper corners of its box as fractions of the galaxy's extent in x, y and z. Player 2,
// for example, gets 6 systems starting from a box that spans all of x, the top 30% of y, and 10%
// to 40% of z. Rows are served in this order, so an earlier row has first pick where boxes
// overlap.
const SVSOCivilWar::Region SVSOCivilWar::kRegions[kRegionCount] = {
    {0, 8, {0.0f, 0.0f, 0.0f}, {1.0f, 0.3f, 0.3f}}, {2, 6, {0.0f, 0.7f, 0.1f}, {1.0f, 1.0f, 0.4f}},
    {3, 6, {0.0f, 0.0f, 0.3f}, {1.0f, 1.0f, 0.6f}}, {1, 4, {0.0f, 0.0f, 0.8f}, {0.3f, 1.0f, 1.0f}},
    {4, 6, {0.7f, 0.0f, 0.7f}, {1.0f, 1.0f, 0.9f}},
};

SVSOCivilWar::SVSOCivilWar() : SVScenarioObject(SCENARIO_CIVILWAR)
{
}

int32_t SVSOCivilWar::HandleEvent(int32_t code, ScriptEventArgs& args)
{
    // Handled ahead of the server lookup, so the scenario map is added even when GetScenarioServer
    // returns null. The other codes need a server and are dropped without one.
    if (code == CODE_PLAYERS_CREATED) {
        AddScenarioMap();
        return 0;
    }
    StrategyServer* server = GetScenarioServer();
    if (!server)
        return 0;
    switch (code) {
    case CODE_GALAXY_BUILT:
        SetUpPlayers(*server);
        break;
    // The arguments are untyped and cast statically, so the event code alone decides what they are
    // taken to be. A new case must cast to exactly the types its sender passes.
    case CODE_ENCOUNTER_RESULT:
        CheckCapitalBattle(*server, static_cast<TurnEncounter*>(args.m_pFirst),
                           static_cast<CombatResultRecord*>(args.m_pSecond));
        break;
    case CODE_AI_ATTACHED:
        OnAIClientCreated(*server, static_cast<IStrategyClient*>(args.m_pFirst));
        break;
    case CODE_PLAYER_SYNCHRONISED:
        OnAIClientSynchronised(*server, static_cast<IStrategyClient*>(args.m_pFirst));
        break;
    case CODE_NEW_GAME_STARTED:
        UpdateObjectives(*server);
        break;
    case CODE_TURN_ENDS:
        // The order counts: a system overthrown now is already in its new owner's total when
        // TurnsLeft is asked by the two calls below, and the objectives show their final state
        // before the game may end.
        OverthrowSystems(*server);
        UpdateObjectives(*server);
        CheckGameEnd(*server);
        break;
    default:
        break;
    }
    return 0;
}

bool SVSOCivilWar::BuildMap(MapGenParams& out)
{
    ScenarioKeyFile keyFile;
    ReadScenarioKeyFile(kKeyFile, keyFile);
    const MapGenSettings settings =
        ScenarioMapSettings("SVSOCivilWar", keyFile.m_MapShape, keyFile, ScenarioMapSeed());
    // This only warns and the map is still built. With seven players named, players 5 and 6 have
    // no row in kRegions and so receive no start here.
    if (settings.m_NumPlayers > kRegionCount)
        LogWarning("SVSOCivilWar: %d players named and %d regions; the players from the sixth on get no "
                   "systems\n",
                   settings.m_NumPlayers, kRegionCount);
    StarMapGen(out, settings);

    const std::vector<Vec3>& positions = out.GetPositionList();
    // An empty map has no first element to start the bounds from, so it is accepted as it is.
    if (positions.empty())
        return true;
    Vec3 lowest = positions.front(), highest = positions.front();
    for (const Vec3& p : positions) {
        lowest = Vec3(std::min(lowest.x, p.x), std::min(lowest.y, p.y), std::min(lowest.z, p.z));
        highest = Vec3(std::max(highest.x, p.x), std::max(highest.y, p.y), std::max(highest.z, p.z));
    }
    // The bounds of the actual positions turn the region fractions into coordinates. If x runs
    // from -10 to 30, the span is 40 and a box from 0.7 to 1.0 covers 18 to 30.
    const float low[3] = {lowest.x, lowest.y, lowest.z};
    const float span[3] = {highest.x - lowest.x, highest.y - lowest.y, highest.z - lowest.z};
    // Indices of positions no region has claimed yet. Both the box search and the nearest-position
    // fallback draw from this list, which keeps two players from starting on the same system.
    std::vector<int32_t> free;
    for (int32_t i = 0; i < out.GetPositionCount(); ++i)
        free.push_back(i);

    for (const Region& region : kRegions) {
        float boxLow[3], boxHigh[3];
        for (int axis = 0; axis < 3; ++axis) {
            boxLow[axis] = low[axis] + region.m_Lower[axis] * span[axis];
            boxHigh[axis] = low[axis] + region.m_Upper[axis] * span[axis];
        }
        int32_t picked = -1;
        // The first free position in index order wins, not the one closest to the middle. Both box
        // edges count as inside, so an axis on which all positions share one value still matches.
        for (int32_t index : free) {
            const Vec3& p = out.GetPosition(index);
            const float at[3] = {p.x, p.y, p.z};
            bool inside = true;
            for (int axis = 0; axis < 3 && inside; ++axis)
                inside = at[axis] >= boxLow[axis] && at[axis] <= boxHigh[axis];
            if (inside) {
                picked = index;
                break;
            }
        }
        // An empty box falls back to the free position nearest its centre, so a sparse galaxy
        // still gives the player a start.
        if (picked < 0) {
            const Vec3 centre((boxLow[0] + boxHigh[0]) / 2.0f, (boxLow[1] + boxHigh[1]) / 2.0f,
                              (boxLow[2] + boxHigh[2]) / 2.0f);
            picked = FindNearestPosition(centre, positions, free);
        }
        // Nothing was free, so this player gets no start and, if its group is empty, no growth
        // request below either.
        if (picked < 0)
            continue;
        out.AddToGroup(region.m_Player, picked);
        free.erase(std::find(free.begin(), free.end(), picked));
    }

    // Growth is requested only after every region has had its pick, so all the starts are already
    // in their groups when GrowTerritories runs. A player 0 holding just its start asks for 8 - 1
    // = 7 more, spreading from the first position in its group. Groups that are empty or already
    // full ask for nothing.
    std::vector<TerritoryRequest> requests;
    for (const Region& region : kRegions) {
        const int32_t have = out.GetRowValue(region.m_Player);
        if (have > 0 && have < region.m_Count)
            requests.push_back(
                {out.GetPosition(out.GetCell(region.m_Player, 0)), region.m_Player, region.m_Count - have});
    }
    out.GrowTerritories(requests);
    return true;
}

StrategyPlayer* SVSOCivilWar::FindLoyalists(const StrategyServer& server)
{
    return FindHuman(server, 0);
}

StrategyPlayer* SVSOCivilWar::FindRebels(const StrategyServer& server)
{
    return FindHuman(server, 1);
}

// The capital is known by name alone. SetUpPlayers gives the loyalists' home that name, and
// renaming the system later would make this return null and switch off the capital rules.
StarSystem* SVSOCivilWar::FindCapital(const StrategyServer& server)
{
    for (int32_t i = 0; i < server.GetSystemCount(); ++i) {
        StarSystem* system = server.GetStarSystem(i);
        if (system && system->m_Name == g_strCommonEarth)
            return system;
    }
    return nullptr;
}

// Counts down from the earliest acquisition turn among the systems the rebels hold now. Holdings
// acquired on turns 12, 15 and 20 give, on turn 30, kCountdownTurns - 18, provided they are enough
// to meet kRebelSystemsNeeded. Nothing is stored, so falling below that number puts the result
// back to the full countdown at once.
int32_t SVSOCivilWar::TurnsLeft(const StrategyServer& server)
{
    const StrategyPlayer* rebels = FindRebels(server);
    if (!rebels)
        return kCountdownTurns;
    int32_t owned = 0;
    int32_t earliest = 0;
    for (int32_t i = 0; i < server.GetSystemCount(); ++i) {
        const StarSystem* system = server.GetStarSystem(i);
        if (!system || system->GetOwner() != rebels)
            continue;
        // The first owned system sets the value outright. Taking the minimum against the initial 0
        // would keep 0 for any later turn.
        earliest = owned == 0 ? system->m_TurnAcquired : std::min(earliest, system->m_TurnAcquired);
        ++owned;
    }
    if (owned < kRebelSystemsNeeded)
        return kCountdownTurns;
    // The clamp keeps an overdue countdown at 0, the value IsRebelVictory tests for.
    return std::clamp(kCountdownTurns - (server.GetCurrentTurn() - earliest), 0, kCountdownTurns);
}

bool SVSOCivilWar::IsRebelVictory(const StrategyServer& server)
{
    const StrategyPlayer* rebels = FindRebels(server);
    if (!rebels)
        return false;
    const StarSystem* capital = FindCapital(server);
    // Either way is enough: an expired countdown or ownership of the capital. A missing capital
    // leaves just the countdown.
    return TurnsLeft(server) == 0 || (capital && capital->GetOwner() == rebels);
}

void SVSOCivilWar::SetUpPlayers(StrategyServer& server)
{
    StrategyPlayer* loyalists = FindLoyalists(server);
    StrategyPlayer* rebels = FindRebels(server);
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (!IsScenarioPlayer(server, player))
            continue;
        if (player == loyalists) {
            // FindCapital depends on this name, so the battle check, the AI goals and the capture
            // victory all rest on this assignment.
            if (StarSystem* home = HomeSystem(loyalists))
                home->m_Name = g_strCommonEarth;
            const sv_Player loyal = Handle(loyalists);
            for (int32_t q = 0; q < server.GetPlayerCount(); ++q) {
                const sv_Player other = Handle(server.GetPlayerAt(q));
                sv_AddAllianceExclusion(&loyal, &other);
                sv_AddNonAggressionExclusion(&loyal, &other);
            }
        } else if (player == rebels) {
            // The rebels' home becomes an ordinary system they still own.
            if (StarSystem* home = HomeSystem(rebels)) {
                // Size and resources are rolled first so that GetMaxPopulation is asked about the
                // system as it will be, not as the home world it was.
                home->m_Size = server.RollSystemSize();
                home->m_Resources = server.RollSystemResources();
                home->SetPopulation(home->GetMaxPopulation(rebels));
            }
        }
        if (loyalists && rebels) {
            const sv_Player loyal = Handle(loyalists), rebel = Handle(rebels);
            // The two calls swap their arguments so that sensor data goes both ways and neither
            // side knows more than the other.
            sv_CopySensorData(&loyal, &rebel);
            sv_CopySensorData(&rebel, &loyal);
        }
    }
}

void SVSOCivilWar::CheckCapitalBattle(StrategyServer& server, TurnEncounter* encounter,
                                      CombatResultRecord* result)
{
    const StarSystem* capital = FindCapital(server);
    const StrategyPlayer* loyalists = FindLoyalists(server);
    const StrategyPlayer* rebels = FindRebels(server);
    if (!encounter || !result || !capital || !loyalists || !rebels || encounter->m_pSystem != capital)
        return;
    const StrategyPlayer* owner = capital->GetOwner();
    // A capital still held by either side is not ruined, however hard the battle. The flag needs
    // both sides among the participants and an owner, or no owner at all, that is neither of them.
    if (owner == loyalists || owner == rebels)
        return;
    bool loyalistsFought = false, rebelsFought = false;
    for (const TurnEncounter::Participant& participant : encounter->m_Participants) {
        loyalistsFought = loyalistsFought || participant.m_pPlayer == loyalists;
        rebelsFought = rebelsFought || participant.m_pPlayer == rebels;
    }
    if (loyalistsFought && rebelsFought)
        m_bCapitalRuined = true;
}

void SVSOCivilWar::OnAIClientCreated(StrategyServer& server, IStrategyClient* client)
{
    StrategyPlayer* rebels = FindRebels(server);
    auto* ai = client ? dynamic_cast<AIPlayerContext*>(client->GetAIContext()) : nullptr;
    if (!ai || !rebels)
        return;
    const StrategyPlayer* player = server.FindPlayerById(static_cast<int32_t>(client->GetPlayerId()));
    // An alien empire's AI gets a latch towards the rebels only and returns early, so it receives
    // no capital goal.
    if (player && IsAlienEmpire(server, player)) {
        ai->SetNonAggressionLatch(rebels->GetID());
        return;
    }
    // The Humans and everyone else keep the alien empires out of the war and
    // look to the capital.
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        const StrategyPlayer* other = server.GetPlayerAt(p);
        if (IsAlienEmpire(server, other))
            ai->SetNonAggressionLatch(other->GetID());
    }
    // The capital is passed by ID through the AI's own FindObject instead of handing over the
    // server's pointer.
    if (const StarSystem* capital = FindCapital(server))
        ai->SetSystemGoalFactor(dynamic_cast<StarSystem*>(ai->FindObject(capital->GetID())),
                                kCapitalGoalFactor);
}

void SVSOCivilWar::OnAIClientSynchronised(StrategyServer& server, IStrategyClient* client)
{
    const StrategyPlayer* loyalists = FindLoyalists(server);
    const StrategyPlayer* rebels = FindRebels(server);
    auto* ai = client ? dynamic_cast<AIPlayerContext*>(client->GetAIContext()) : nullptr;
    auto* view = dynamic_cast<StrategyClient*>(client);
    // A null client makes both casts null, so these tests stop before GetPlayerId is called on it.
    if (!ai || !view || !loyalists || !rebels || client->GetPlayerId() != loyalists->GetID())
        return;
    // Panic applies only while the countdown is within its last kAlarmTurns turns and has not run
    // out; at 0 the rebels have already won.
    const int32_t left = TurnsLeft(server);
    if (left < 1 || left > kAlarmTurns)
        return;
    // The loyalist AI defends every system it knows the rebels hold.
    for (int32_t i = 0; i < view->GetSystemCount(); ++i) {
        // The countdown comes from the server, but the systems come from the client's view, so the
        // AI reacts only to holdings it knows of. Owners are compared by ID because the two sides
        // are reached through different objects.
        const StarSystem* system = view->GetStarSystem(i);
        if (system && system->GetOwner() && system->GetOwner()->GetID() == rebels->GetID())
            ai->SetPanicSystem(system->GetID());
    }
}

void SVSOCivilWar::UpdateObjectives(StrategyServer& server)
{
    StrategyPlayer* loyalists = FindLoyalists(server);
    StrategyPlayer* rebels = FindRebels(server);
    const int32_t left = TurnsLeft(server);
    const std::string leftText = std::to_string(left);
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (!IsScenarioPlayer(server, player))
            continue;
        if (player == loyalists) {
            std::string description = Format(s_LoyalistObjective);
            if (left > 0 && left <= kCountdownTurns)
                description += "\n\n" + Format(s_LoyalistObjectiveTurns, leftText.c_str());
            // Each part fits the limit by itself, but two of them and the blank line can reach 511
            // + 2 + 511 = 1024 characters, so the joined text is cut to 511 again.
            description.resize(std::min(description.size(), kTextCapacity - 1));
            SetObjective(player, 0, description.c_str(), !rebels || server.IsDefeated(rebels));
            // The alarm is posted again on every refresh while the countdown stays this low, not
            // just once when it crosses the limit.
            if (left <= kAlarmTurns)
                server.PostEventToPlayer(
                    player, kAlarmEvent, Format(s_AlarmSummary),
                    Format(s_AlarmMessage, leftText.c_str(), left == 1 ? g_strCommonTurn : g_strCommonTurns),
                    nullptr);
        } else if (player == rebels) {
            const StarSystem* capital = FindCapital(server);
            const std::string needed = std::to_string(kRebelSystemsNeeded);
            SetObjective(player, 0,
                         Format(s_RebelObjective, needed.c_str(), leftText.c_str(),
                                capital ? capital->m_Name.c_str() : "")
                             .c_str(),
                         IsRebelVictory(server));
        }
    }
}

void SVSOCivilWar::OverthrowSystems(StrategyServer& server)
{
    StrategyPlayer* loyalists = FindLoyalists(server);
    StrategyPlayer* rebels = FindRebels(server);
    if (!loyalists || !rebels)
        return;
    for (int32_t i = 0; i < server.GetSystemCount(); ++i) {
        StarSystem* system = server.GetStarSystem(i);
        StrategyPlayer* owner = system ? system->GetOwner() : nullptr;
        // Both sides are known to be non-null here, so this test also drops unowned systems and
        // null entries, and system can be used freely below.
        if (owner != loyalists && owner != rebels)
            continue;
        StrategyPlayer* challenger = owner == loyalists ? rebels : loyalists;
        if (!system->HasFleetPresence(challenger))
            continue;
        // The challenger's fleets must sit there alone: any fleet of a player
        // it has no treaty or alliance with keeps the system.
        bool contested = false;
        for (int32_t p = 0; p < server.GetPlayerCount() && !contested; ++p) {
            const StrategyPlayer* other = server.GetPlayerAt(p);
            // The present owner is among the players checked, so its own fleet blocks the
            // overthrow while the relation between the two is 0.
            contested = other && other != challenger && challenger->RelationTo(other) == 0 &&
                        system->HasFleetPresence(other);
        }
        if (contested)
            continue;
        // Presence alone is not enough: one of the fleets must belong to the challenger itself and
        // have a best ship. An ally's fleet does not count.
        bool commanded = false;
        for (int32_t f = 0; f < system->GetFleetCount() && !commanded; ++f) {
            const StarFleet* fleet = system->GetFleet(f);
            commanded = fleet && fleet->GetNodeOwner() == challenger && fleet->GetBestShip();
        }
        if (!commanded)
            continue;
        server.ChangeColonyOwner(system, 3, challenger);
        const char* name = system->m_Name.c_str();
        // owner was read before the colony changed hands, so it still names the loser. Asking the
        // system again here would give the challenger.
        server.PostEventToPlayer(owner, kOverthrownEvent, Format(s_VictimSummary, name),
                                 Format(s_VictimMessage, challenger->m_Name.c_str(), name), system);
        server.PostEventToPlayer(challenger, kOverthrownEvent, Format(s_VictorSummary, name),
                                 Format(s_VictorMessage, name, owner->m_Name.c_str()), system);
    }
}

// Returns true only when this call ended the game, and false if it was over already. The cases are
// tried in order: a ruined capital comes before a rebel defeat, and a defeat before a rebel
// victory, so when several hold in one turn the first decides who wins.
bool SVSOCivilWar::CheckGameEnd(StrategyServer& server)
{
    if (server.IsGameOver())
        return false;
    StrategyPlayer* loyalists = FindLoyalists(server);
    StrategyPlayer* rebels = FindRebels(server);
    StarSystem* capital = FindCapital(server);
    if (capital && m_bCapitalRuined) {
        // Cleared as it is used, so one ruin is announced once. While no capital can be found, the
        // flag stays up.
        m_bCapitalRuined = false;
        const char* name = capital->m_Name.c_str();
        for (StrategyPlayer* faction : {loyalists, rebels})
            if (faction)
                server.PostEventToPlayer(faction, kEarthEvent, Format(s_EarthSummary, name),
                                         Format(s_EarthMessage, name), capital);
        server.EndGame(); // nobody wins a ruined Earth
        return true;
    }
    // A game without a second Human player counts as a rebel defeat and ends at the first check.
    // If the loyalists are missing too, it ends with no winner.
    if (!rebels || server.IsDefeated(rebels)) {
        if (loyalists) {
            const sv_Player winner = Handle(loyalists);
            sv_AddWinningPlayer(&winner);
        }
        server.EndGame();
        return true;
    }
    // rebels cannot be null here, as the branch above has already returned in that case.
    if (IsRebelVictory(server)) {
        const sv_Player winner = Handle(rebels);
        sv_AddWinningPlayer(&winner);
        server.EndGame();
        return true;
    }
    return false;
}
