// Whether a computer player gives up this turn: a collapse test over the last
// 15 turns and a projection of the turn its colonies run out, from its
// statistics history. The outlook is logged at debug level.
#include "engine/core/Log.h"
#include "game/ai/AIDiplomacy.h"
#include "game/ai/AIPlayerContext.h"
#include "game/defs/SpeciesInfo.h"
#include "game/script/ScriptClientRead.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>

namespace {

// Turns looked back by the collapse test. Both ends count, so at turn 40 it takes in the records
// of turns 25 to 40.
constexpr int32_t kCollapseWindow = 15;
// A slope above this counts as level or growing. The small negative bound also keeps a zero slope
// out of the divisions in AIEstimateDeathTurn.
constexpr double kFlatSlope = -0.000001;

// Counts the map's surviving systems by owner, whereas PlayerColonies takes the length of a
// player's own system list.
int32_t OwnedColonies(const StrategyClient& client, const StrategyPlayer& player)
{
    int32_t count = 0;
    for (int32_t i = 0; i < client.GetSystemCount(); ++i) {
        const StarSystem* system = client.GetStarSystem(i);
        if (system && !system->IsDestroyed() && system->GetOwner() == &player)
            ++count;
    }
    return count;
}

// The statistics of the client's player, in turn order.
void Statistics(const StrategyClient& client, std::vector<const PlayerStats*>& out)
{
    client.ListTurnStatistics(out, INT32_MIN, INT32_MAX);
}

// The turn is read as a signed 16-bit number, and every comparison with a turn in this code goes
// through this conversion.
int32_t StatTurn(const PlayerStats& stats)
{
    return static_cast<int16_t>(stats.m_Turn);
}

// Reduces each statistics entry to turn and colony count. ColonyFigure relies on the entries
// staying in ascending turn order.
void ColonyHistory(const StrategyClient& client, std::vector<AIColonyHistoryEntry>& out)
{
    std::vector<const PlayerStats*> stats;
    Statistics(client, stats);
    out.clear();
    for (const PlayerStats* entry : stats)
        out.push_back({StatTurn(*entry), entry->m_Colonies});
}

// The first entry of the turn or later, else the last, else the current count.
double ColonyFigure(const std::vector<AIColonyHistoryEntry>& history, int32_t turn, int32_t currentColonies)
{
    if (history.empty())
        return currentColonies;
    for (const AIColonyHistoryEntry& entry : history)
        if (entry.m_Turn >= turn)
            return entry.m_Colonies;
    return history.back().m_Colonies;
}

// Mean over the count turns that end at turn, both included: turn 51 with count 5 covers 47 to 51.
// Turns before the first entry take that entry's figure, and turns after the last take the last
// one's.
double Average(const std::vector<AIColonyHistoryEntry>& history, int32_t turn, int32_t count,
               int32_t currentColonies)
{
    if (count <= 0)
        return 0.0;
    double sum = 0.0;
    for (int32_t t = turn - count + 1; t <= turn; ++t)
        sum += ColonyFigure(history, t, currentColonies);
    return sum / count;
}

struct Line {
    double m_Slope = 0.0;
    double m_Intercept = 0.0;
};

// Draws a line through two averages, one ending at the start of the span and one at the current
// turn; it is not a least-squares fit. At turn 100 with span 50 the start is turn 51. Averages of
// 20 and 10.2 give a slope of -9.8 / 49 = -0.2 and an intercept of 20 + 51 x 0.2 = 30.2. The span
// must exceed 1, or the slope divides by zero.
Line FitLine(const std::vector<AIColonyHistoryEntry>& history, int32_t current, int32_t span, int32_t count,
             int32_t currentColonies)
{
    const int32_t start = current - span + 1;
    const double f = Average(history, start, count, currentColonies);
    const double g = Average(history, current, count, currentColonies);
    Line line;
    line.m_Slope = (g - f) / (span - 1);
    line.m_Intercept = f - start * line.m_Slope;
    return line;
}

// A conqueror's colonies, counted as its alliance's are: its colony list.
int32_t PlayerColonies(const StrategyClient& client, uint32_t playerId)
{
    const StrategyPlayer* player = client.FindPlayer(playerId);
    return player ? static_cast<int32_t>(player->m_OwnedSystems.size()) : 0;
}

} // namespace

// One in turnsLeft, capped at a half: 1 and 2 turns give 0.5, 10 turns give 0.1, and beyond 30 the
// chance is nil. Zero is handled before the division. A negative count, where the projected turn
// has already passed, gives a negative quotient and so 0.
float AISurrenderChance(int32_t turnsLeft)
{
    if (turnsLeft > 30)
        return 0.0f;
    if (turnsLeft == 0)
        return 0.5f;
    const float chance = std::min(0.5f, 1.0f / static_cast<float>(turnsLeft));
    return chance > 0.0f ? chance : 0.0f;
}

// The count must have at least halved and fallen by three or more. 6 to 3 passes; 4 to 2 halves
// but loses only two; 10 to 6 loses four but does not halve.
bool AICollapseGate(int32_t coloniesThen, int32_t coloniesNow)
{
    return coloniesThen >= 2 * coloniesNow && coloniesThen - coloniesNow >= 3;
}

// Projects where the colony count reaches zero from a 50-turn and a 10-turn line. Both must fall;
// otherwise the result is false and outTurn keeps its old value.
bool AIEstimateDeathTurn(const std::vector<AIColonyHistoryEntry>& history, int32_t currentTurn,
                         int32_t currentColonies, int32_t& outTurn)
{
    const Line longLine = FitLine(history, currentTurn, 50, 5, currentColonies);
    if (longLine.m_Slope > kFlatSlope)
        return false;
    // The turn where the line crosses zero: intercept 30.2 and slope -0.2 give turn 151.
    const double d50 = -longLine.m_Intercept / longLine.m_Slope;
    LogDebug("Survival Outlook (%i-turn avg): Dead by %.1f\n", 50, d50);
    // With a count of 1 this line joins two single-turn figures, so it reacts at once to a recent
    // loss.
    const Line shortLine = FitLine(history, currentTurn, 10, 1, currentColonies);
    if (shortLine.m_Slope > kFlatSlope)
        return false;
    const double d10 = -shortLine.m_Intercept / shortLine.m_Slope;
    LogDebug("Survival Outlook (%i-turn avg): Dead by %.1f\n", 10, d10);
    // The long trend weighs more, and the result rounds up to a whole turn: d10 = 120 and d50 =
    // 151 give 36 + 105.7 = 141.7, so turn 142.
    outTurn = static_cast<int32_t>(std::ceil(0.3 * d10 + 0.7 * d50));
    return true;
}

bool AIEstimateDeathTurn(const AIPlayerContext& context, int32_t& outTurn)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return false;
    std::vector<AIColonyHistoryEntry> history;
    ColonyHistory(*client, history);
    return AIEstimateDeathTurn(history, client->GetCurrentTurn(), OwnedColonies(*client, *own), outTurn);
}

// Passes through successive filters: a steep fall in colonies, a much larger conqueror, and enough
// battles with it. Only then is a chance worked out from system sizes and tossed for. False can
// therefore also mean that the collapse was found but the toss failed.
bool AIIsCollapsing(AIPlayerContext& context)
{
    StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return false;
    const int32_t now = client->GetCurrentTurn();
    // From turn 16 on, the look-back starts at turn 1 or later.
    if (now <= kCollapseWindow)
        return false;
    std::vector<const PlayerStats*> stats;
    Statistics(*client, stats);
    std::vector<AIColonyHistoryEntry> history;
    ColonyHistory(*client, history);
    const int32_t current = OwnedColonies(*client, *own);
    const int32_t coloniesNow = static_cast<int32_t>(ColonyFigure(history, now, current));
    const int32_t coloniesThen = static_cast<int32_t>(ColonyFigure(history, now - kCollapseWindow, current));
    if (!AICollapseGate(coloniesThen, coloniesNow))
        return false;

    // The window's acquisitions, losses and conquerors.
    std::vector<uint32_t> acquired;
    std::vector<uint32_t> lost;
    std::vector<uint32_t> conquerors;
    // Skips id 0 and keeps each conqueror once, in the order first met, so no player is judged
    // twice below.
    auto addConqueror = [&conquerors](int32_t id) {
        if (id != 0 &&
            std::find(conquerors.begin(), conquerors.end(), static_cast<uint32_t>(id)) == conquerors.end())
            conquerors.push_back(static_cast<uint32_t>(id));
    };
    for (const PlayerStats* entry : stats) {
        if (StatTurn(*entry) < now - kCollapseWindow || StatTurn(*entry) > now)
            continue;
        for (const SystemChangeRecord& record : entry->m_SystemsAcquired)
            acquired.push_back(static_cast<uint32_t>(record.m_System));
        for (const SystemChangeRecord& record : entry->m_SystemsLost) {
            lost.push_back(static_cast<uint32_t>(record.m_System));
            // The new owner and every player id listed in the record's values count as conquerors.
            addConqueror(record.m_NewPlayer);
            for (int32_t helper : record.m_Values)
                addConqueror(helper);
        }
    }
    std::vector<CombatDescriptor*> battles;
    client->ListCombatReports(battles, now - kCollapseWindow, now);

    // Strong enemies: alliance groups or single players with more than 8 N colonies.
    const int32_t n = coloniesNow;
    std::vector<StrategySim::AllianceGroup> groups;
    client->GetAllianceGroups(groups, false);
    std::set<size_t> strongGroups;
    std::vector<uint32_t> strongPlayers;
    for (uint32_t conqueror : conquerors) {
        bool marked = false;
        for (size_t g = 0; g < groups.size(); ++g) {
            const auto& members = groups[g].m_Members;
            if (std::none_of(members.begin(), members.end(),
                             [conqueror](const StrategyPlayer* p) { return p && p->GetID() == conqueror; }))
                continue;
            if (groups[g].CountColonies() > 8 * n) {
                strongGroups.insert(g);
                marked = true;
            }
        }
        // Reached when no alliance of the conqueror passed the limit; its own system list is then
        // measured against the same limit.
        if (!marked && PlayerColonies(*client, conqueror) > 8 * n)
            strongPlayers.push_back(conqueror);
    }
    auto groupOf = [&groups](uint32_t playerId) -> int32_t {
        for (size_t g = 0; g < groups.size(); ++g)
            for (const StrategyPlayer* member : groups[g].m_Members)
                if (member && member->GetID() == playerId)
                    return static_cast<int32_t>(g);
        return -1;
    };
    bool threatening = false;
    // Counts the window's battles marked automatic in which at least one participant matches. A
    // battle counts once, however many members of a group fought in it.
    auto countBattles = [&](auto belongs) {
        int32_t count = 0;
        for (const CombatDescriptor* battle : battles) {
            if (!battle->m_bAutomatic)
                continue;
            if (std::any_of(battle->m_Players.begin(), battle->m_Players.end(), belongs))
                ++count;
        }
        return count;
    };
    for (size_t g : strongGroups) {
        const int32_t count = countBattles([&](const CombatPlayerStatus& status) {
            return groupOf(static_cast<uint32_t>(status.m_PlayerId)) == static_cast<int32_t>(g);
        });
        // The battles must outnumber half the remaining colonies: with n = 5, three are enough (6
        // > 5) and two are not.
        threatening = threatening || 2 * count > n;
    }
    for (uint32_t player : strongPlayers) {
        const int32_t count = countBattles([&](const CombatPlayerStatus& status) {
            // A player who belongs to any alliance group matches no battle here; only the group
            // loop above can count it.
            return static_cast<uint32_t>(status.m_PlayerId) == player && groupOf(player) < 0;
        });
        threatening = threatening || 2 * count > n;
    }
    if (!threatening)
        return false;

    auto sizeOf = [client](uint32_t systemId) -> double {
        const StarSystem* system = client->LookupObject<StarSystem>(systemId);
        return system ? system->m_Size : 0;
    };
    double lostSizes = 0.0;
    double regained = 0.0;
    // Any system gained in the window that was not also lost in it ends the test: a player still
    // taking new ground is not collapsing. The loop runs once per acquisition, so a system taken
    // twice is added twice.
    for (uint32_t system : acquired) {
        const auto losses = std::count(lost.begin(), lost.end(), system);
        if (losses == 0)
            return false;
        const auto gains = std::count(acquired.begin(), acquired.end(), system);
        (gains < losses ? lostSizes : regained) += sizeOf(system);
    }
    // The sets add every system once more, however often it changed hands. A system of size 5 lost
    // twice and retaken once so brings 10 to lostSizes, 5 from each loop, and 5 to regained.
    for (uint32_t system : std::set<uint32_t>(lost.begin(), lost.end()))
        lostSizes += sizeOf(system);
    for (uint32_t system : std::set<uint32_t>(acquired.begin(), acquired.end()))
        regained += sizeOf(system);
    double harassed = 0.0;
    double colonies = 0.0;
    for (int32_t i = 0; i < client->GetSystemCount(); ++i) {
        const StarSystem* system = client->GetStarSystem(i);
        if (!system || system->IsDestroyed() || system->GetOwner() != own)
            continue;
        colonies += system->m_Size;
        // Systems that fell in the window and are owned again count in colonies but never as
        // harassed.
        if (std::find(lost.begin(), lost.end(), system->GetID()) != lost.end())
            continue;
        const bool fought = std::any_of(battles.begin(), battles.end(), [&](const CombatDescriptor* battle) {
            if (static_cast<uint32_t>(battle->m_SystemId) != system->GetID())
                return false;
            return std::any_of(
                battle->m_Players.begin(), battle->m_Players.end(), [&](const CombatPlayerStatus& s) {
                    const StrategyPlayer* player = client->FindPlayer(static_cast<uint32_t>(s.m_PlayerId));
                    // A participant the client cannot find is treated as kind 0, and so counts
                    // only in a battle that is not marked automatic.
                    const int32_t kind = player ? player->GetControlKind() : 0;
                    return kind == 1 || kind == 2 || (kind == 0 && !battle->m_bAutomatic);
                });
        });
        if (fought)
            harassed += system->m_Size;
    }
    // Harassed systems are in colonies as well, so they weigh twice. With lostSizes 30, regained
    // 0, colonies 40 and harassed 20 the chance is 30 / 60 = 0.5. If more was regained than lost
    // the clamp gives 0, and a zero divisor is caught before dividing.
    const double divisor = harassed + regained + colonies;
    const double chance = divisor > 0.0 ? std::clamp((lostSizes - regained) / divisor, 0.0, 1.0) : 0.0;
    LogDebug("Survival Outlook: collapsing (%5.2f%% chance to surrender this turn)\n", 100.0 * chance);
    return cl_CoinToss(static_cast<float>(chance));
}

// True means the player gives up this turn. Players of control kind 0 and those with policy 0 or 1
// never do. The order matters because the tests toss coins: a failed collapse toss still leads on
// to the projection, which can toss again in the same turn.
bool AIReportSurvivalOutlook(AIPlayerContext& context)
{
    StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own || own->GetControlKind() == 0)
        return false;
    if (own->m_Policy == 0 || own->m_Policy == 1)
        return false;
    // Without colonies there is nothing to project, so the answer is certain and no coin is
    // tossed.
    if (OwnedColonies(*client, *own) == 0)
        return true;
    if (AIIsCollapsing(context))
        return true;
    if (own->m_Species == SPECIES_VARU && AIVaruOverlord(context))
        return true;
    const int32_t turn = client->GetCurrentTurn();
    // At turn 50 the long line's span starts at turn 1; any earlier it would start before the
    // game's first turn.
    if (turn < 50)
        return false;
    int32_t deathTurn = 0;
    if (!AIEstimateDeathTurn(context, deathTurn))
        return false;
    const int32_t left = deathTurn - turn;
    const float chance = AISurrenderChance(left);
    // Returns before the toss, so a distant or already passed death turn uses no coin toss.
    if (chance <= 0.0f)
        return false;
    LogDebug("Survival Outlook: Dead in %i turns (%5.2f%% chance to surrender this turn)\n", left,
             100.0f * chance);
    return cl_CoinToss(chance);
}
