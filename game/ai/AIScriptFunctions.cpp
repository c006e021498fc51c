/*
 * Gives Lua scripts access to the AI player of the client on top of the script client stack. A
 * typical function checks its arguments, fetches that AI afresh through TopAI, and passes the
 * request on to the context or to a fleet helper. Without an AI, setters do nothing and getters
 * return a neutral value such as false, 0, nil or an empty handle. Lists are offered as a count
 * plus a getter whose index starts at 1. RegisterAIScriptFunctions makes the whole table global in
 * a Lua state, and AIGetCombatStats condenses one recorded battle into the counters scripts read.
 */
#include "game/ai/AIScriptFunctions.h"

#include "game/ai/AIFleetLogistics.h"
#include "game/ai/AIPlayerContext.h"
#include "game/defs/GameEnums.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptApiBindings.h"
#include "game/script/ScriptHandles.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <tolua++.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// A script error unwinds with longjmp past every C++ frame: each function
// below reads and checks its arguments first, does its work in plain helpers
// whose objects are gone before it returns, and pushes its results from
// plain values or fixed buffers.

namespace {

// The AI of the client on top of the script client stack; null for no
// client or a client without an AI.
AIPlayerContext* TopAI()
{
    // Looked up on each call and not cached, since the client on top of the stack can change
    // between calls.
    StrategyClient* client = APIContext::GetTopClient();
    return client ? dynamic_cast<AIPlayerContext*>(client->GetAIContext()) : nullptr;
}

// Argument errors as the generated bindings raise them.
[[noreturn]] void ArgumentError(lua_State* state, const char* function, tolua_Error* error)
{
    // A leading "#f" tells tolua_error that this is an argument error: it drops those two
    // characters and adds the argument's position with the expected and actual types. A plain
    // array is used because the raise jumps out of this frame without running destructors.
    char message[96];
    std::snprintf(message, sizeof(message), "#ferror in function '%s'.", function);
    tolua_error(state, message, error); // raises: never returns
    __builtin_unreachable();
}

// A handle argument: nil or a handle of the type; the handle, null for nil.
template <typename Handle>
const Handle* HandleArg(lua_State* state, int index, const char* type, const char* function)
{
    tolua_Error error;
    if (!tolua_isusertype(state, index, type, 0, &error))
        ArgumentError(state, function, &error);
    // The handle belongs to the Lua value in the argument slot, so the pointer is good for the
    // current call and must not be kept.
    return static_cast<const Handle*>(tolua_tousertype(state, index, nullptr));
}

// Returns null for nil, so callers pass on a pointer that may be null. The text is Lua's own and
// stays valid while the argument is on the stack. A number is accepted as well, since Lua converts
// it to text in place.
const char* StringArg(lua_State* state, int index, const char* function)
{
    tolua_Error error;
    if (!tolua_isstring(state, index, 0, &error))
        ArgumentError(state, function, &error);
    return lua_isnil(state, index) ? nullptr : lua_tostring(state, index);
}

// A string that reads as a number passes too, by Lua's usual conversion. Callers narrow the result
// with ScriptNumberToInt or ScriptNumberToFloat.
double NumberArg(lua_State* state, int index, const char* function)
{
    tolua_Error error;
    if (!tolua_isnumber(state, index, 0, &error))
        ArgumentError(state, function, &error);
    return lua_tonumber(state, index);
}

bool BooleanArg(lua_State* state, int index, const char* function)
{
    tolua_Error error;
    if (!tolua_isboolean(state, index, 0, &error))
        ArgumentError(state, function, &error);
    return lua_toboolean(state, index) != 0;
}

// Pushes a heap copy of the handle that Lua then owns. An empty handle is pushed as an object as
// well, not as nil, so a script gets a handle that refers to nothing.
template <typename Handle> int PushHandle(lua_State* state, const Handle& handle, const char* type)
{
    tolua_pushusertype(state, new Handle(handle), type);
    // Must directly follow the push, as it registers whatever is on top of the stack. Without it
    // the collector would not free the copy and each call would leak a handle.
    tolua_register_gc(state, lua_gettop(state));
    return 1;
}

// A text result: nil for none. Copied to a buffer first (see above).
int PushText(lua_State* state, const char* text)
{
    if (!text) {
        lua_pushnil(state);
        return 1;
    }
    // Text longer than 255 characters is cut to fit.
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), "%s", text);
    lua_pushstring(state, buffer);
    return 1;
}

// The star system of a handle, null for none; a destroyed one counts as
// none where asked.
StarSystem* SystemOf(const cl_System* handle, bool destroyedIsNone)
{
    // Setters and queries pass true to leave destroyed systems out; the clear functions pass
    // false, so that an entry made earlier can still be removed by its id.
    StarSystem* system = handle ? handle->Get() : nullptr;
    return system && destroyedIsNone && system->IsDestroyed() ? nullptr : system;
}

// The system handle of the id in the AI's client: a handle to no object
// unless it is a star system.
cl_System SystemHandle(const AIPlayerContext* ai, uint32_t id)
{
    return cl_System(ai ? dynamic_cast<const StarMapNode*>(ai->FindObject(id)) : nullptr);
}

// Entry index (1 = first) of a candidate list.
cl_System CandidateHandle(const AIPlayerContext* ai, const std::vector<uint32_t>& list, int index)
{
    // With three entries, index 1 reads list[0] and index 3 reads list[2], while 0 and 4 give an
    // empty handle. The lower bound is tested before the subtraction, so the cast to size_t never
    // sees a negative value.
    if (!ai || index < 1 || index > static_cast<int>(list.size()))
        return cl_System();
    return SystemHandle(ai, list[static_cast<size_t>(index - 1)]);
}

// --- The family, in table order ---

int ai_IsRebel(lua_State* state)
{
    // The chain stops at the first missing link, so no AI or no player of its own reads as false.
    const AIPlayerContext* ai = TopAI();
    lua_pushboolean(state, ai && ai->GetOwnPlayer() && ai->GetOwnPlayer()->IsRebelAI());
    return 1;
}

int ai_SetColonizationAllowed(lua_State* state)
{
    const bool allowed = BooleanArg(state, 1, "ai_SetColonizationAllowed");
    if (AIPlayerContext* ai = TopAI())
        ai->SetColonizationAllowed(allowed);
    return 0;
}

int ai_GetColonizationAllowed(lua_State* state)
{
    const AIPlayerContext* ai = TopAI();
    lua_pushboolean(state, ai && ai->GetColonizationAllowed());
    return 1;
}

int ai_SetNonAggressionLatch(lua_State* state)
{
    // The latch is stored by player id, not by handle. A nil handle, or one whose player is gone,
    // leaves the latches as they are.
    const cl_Player* handle = HandleArg<cl_Player>(state, 1, "const cl_Player", "ai_SetNonAggressionLatch");
    AIPlayerContext* ai = TopAI();
    const StrategyPlayer* player = handle ? handle->Get() : nullptr;
    if (ai && player)
        ai->SetNonAggressionLatch(player->GetID());
    return 0;
}

int ai_ClearNonAggressionLatch(lua_State* state)
{
    const cl_Player* handle = HandleArg<cl_Player>(state, 1, "const cl_Player", "ai_ClearNonAggressionLatch");
    AIPlayerContext* ai = TopAI();
    const StrategyPlayer* player = handle ? handle->Get() : nullptr;
    if (ai && player)
        ai->ClearNonAggressionLatch(player->GetID());
    return 0;
}

int ai_SetAttrib(lua_State* state)
{
    // Both texts are checked before the AI is touched, so a bad second argument cannot leave a
    // half-done change. A nil key or value arrives at SetAttrib as null.
    const char* key = StringArg(state, 1, "ai_SetAttrib");
    const char* value = StringArg(state, 2, "ai_SetAttrib");
    if (AIPlayerContext* ai = TopAI())
        ai->SetAttrib(key, value);
    return 0;
}

int ai_GetAttrib(lua_State* state)
{
    // An attribute that was not found gives nil, while one set to empty text gives an empty
    // string. Pushing by length also keeps long values whole, where PushText would cut them.
    const char* key = StringArg(state, 1, "ai_GetAttrib");
    const AIPlayerContext* ai = TopAI();
    const std::string* value = ai ? ai->FindAttrib(key) : nullptr;
    if (!value) {
        lua_pushnil(state);
        return 1;
    }
    // The table's own text: it stays while the push copies it.
    lua_pushlstring(state, value->data(), value->size());
    return 1;
}

// The result is the highest index the combat getters accept; the first record is 1.
int ai_GetNumCombatReports(lua_State* state)
{
    const AIPlayerContext* ai = TopAI();
    lua_pushnumber(state, ai ? ai->GetCombatRecordCount() : 0);
    return 1;
}

// The pointer leads into the event medium's own records, so callers read what they need at once
// and do not keep it. Null stands for no AI or an index outside 1 to the record count.
const AICombatRecord* CombatRecordAt(const AIPlayerContext* ai, int index)
{
    if (!ai || index < 1 || index > ai->GetCombatRecordCount())
        return nullptr;
    return &ai->GetEventMedium().GetCombatRecords()[static_cast<size_t>(index - 1)];
}

int ai_GetCombatTurn(lua_State* state)
{
    const int index = ScriptNumberToInt(NumberArg(state, 1, "ai_GetCombatTurn"));
    const AICombatRecord* record = CombatRecordAt(TopAI(), index);
    // Turn 0 stands for a record that does not exist.
    lua_pushnumber(state, record ? record->m_Turn : 0);
    return 1;
}

int ai_GetCombatSystem(lua_State* state)
{
    const int index = ScriptNumberToInt(NumberArg(state, 1, "ai_GetCombatSystem"));
    const AIPlayerContext* ai = TopAI();
    const AICombatRecord* record = CombatRecordAt(ai, index);
    // The record holds only the system's id, which is looked up now. If that id no longer leads to
    // a star map node, the script gets an empty handle.
    return PushHandle(state, record ? SystemHandle(ai, record->m_SystemId) : cl_System(), "cl_System");
}

int ai_GetCombatStats(lua_State* state)
{
    const int index = ScriptNumberToInt(NumberArg(state, 1, "ai_GetCombatStats"));
    AIPlayerContext* ai = TopAI();
    return PushHandle(state, ai ? AIGetCombatStats(*ai, index) : cl_CombatStats(), "cl_CombatStats");
}

// Scripts loop from 1 to this count and fetch each entry with ai_GetColonyCandidate; the
// exploration and invasion pairs work the same way.
int ai_GetNumColonyCandidates(lua_State* state)
{
    const AIPlayerContext* ai = TopAI();
    lua_pushnumber(state, ai ? static_cast<double>(ai->GetColoniseCandidates().size()) : 0.0);
    return 1;
}

int ai_GetColonyCandidate(lua_State* state)
{
    const int index = ScriptNumberToInt(NumberArg(state, 1, "ai_GetColonyCandidate"));
    const AIPlayerContext* ai = TopAI();
    return PushHandle(state, ai ? CandidateHandle(ai, ai->GetColoniseCandidates(), index) : cl_System(),
                      "cl_System");
}

int ai_GetNumExplorationCandidates(lua_State* state)
{
    const AIPlayerContext* ai = TopAI();
    lua_pushnumber(state, ai ? static_cast<double>(ai->GetExplorationCandidates().size()) : 0.0);
    return 1;
}

int ai_GetExplorationCandidate(lua_State* state)
{
    const int index = ScriptNumberToInt(NumberArg(state, 1, "ai_GetExplorationCandidate"));
    const AIPlayerContext* ai = TopAI();
    return PushHandle(state, ai ? CandidateHandle(ai, ai->GetExplorationCandidates(), index) : cl_System(),
                      "cl_System");
}

int ai_GetNumInvasionCandidates(lua_State* state)
{
    const AIPlayerContext* ai = TopAI();
    lua_pushnumber(state, ai ? static_cast<double>(ai->GetInvasionCandidates().size()) : 0.0);
    return 1;
}

int ai_GetInvasionCandidate(lua_State* state)
{
    const int index = ScriptNumberToInt(NumberArg(state, 1, "ai_GetInvasionCandidate"));
    const AIPlayerContext* ai = TopAI();
    return PushHandle(state, ai ? CandidateHandle(ai, ai->GetInvasionCandidates(), index) : cl_System(),
                      "cl_System");
}

int ai_GetFavoriteWeaponFamily(lua_State* state)
{
    const AIPlayerContext* ai = TopAI();
    // Family 10: none chosen.
    const int32_t family = ai ? ai->GetFavouriteWeaponFamily() : 10;
    return PushText(state, family == 10 ? nullptr : WeaponFamilyName(family));
}

// The next tech's name into the buffer; false for none.
bool SelectNextTech(AIPlayerContext* ai, char* buffer, size_t size)
{
    if (!ai)
        return false;
    // The std::string exists only inside this helper. It is freed on return, before
    // ai_SelectNextTech pushes anything, because a Lua error during the push would jump past its
    // destructor and leak it.
    const std::string tech = ai->SelectNextTech();
    if (tech.empty())
        return false;
    std::snprintf(buffer, size, "%s", tech.c_str());
    return true;
}

// Not a plain getter: the choice can draw from the client's random source (see AIResearch.h), so
// an additional call shifts the draws that come after it.
int ai_SelectNextTech(lua_State* state)
{
    char name[256];
    return PushText(state, SelectNextTech(TopAI(), name, sizeof(name)) ? name : nullptr);
}

int ai_HaveSection(lua_State* state)
{
    const char* name = StringArg(state, 1, "ai_HaveSection");
    const AIPlayerContext* ai = TopAI();
    lua_pushboolean(state, ai && ai->HaveSection(name));
    return 1;
}

int ai_HaveWeapon(lua_State* state)
{
    const char* name = StringArg(state, 1, "ai_HaveWeapon");
    const AIPlayerContext* ai = TopAI();
    lua_pushboolean(state, ai && ai->HaveWeapon(name));
    return 1;
}

int ai_SelectBestEngine(lua_State* state)
{
    const char* className = StringArg(state, 1, "ai_SelectBestEngine");
    const AIPlayerContext* ai = TopAI();
    int32_t shipClass = 0;
    // An unknown class name is no script error: it returns nil, just as a missing AI does.
    if (!ai || !ShipClassFromName(className, shipClass))
        return PushText(state, nullptr);
    return PushText(state, ai->GetBestEngineName(shipClass));
}

// The const in the type name covers the handle alone; the fleet behind it is handed to
// AIRefuelFleet as changeable. A nil handle or a fleet that is gone is ignored.
int ai_RefuelFleet(lua_State* state)
{
    const cl_Fleet* handle = HandleArg<cl_Fleet>(state, 1, "const cl_Fleet", "ai_RefuelFleet");
    AIPlayerContext* ai = TopAI();
    StarFleet* fleet = handle ? handle->Get() : nullptr;
    if (ai && fleet)
        AIRefuelFleet(*ai, fleet);
    return 0;
}

int ai_RepairFleet(lua_State* state)
{
    const cl_Fleet* handle = HandleArg<cl_Fleet>(state, 1, "const cl_Fleet", "ai_RepairFleet");
    AIPlayerContext* ai = TopAI();
    StarFleet* fleet = handle ? handle->Get() : nullptr;
    if (ai && fleet)
        AIRepairFleet(*ai, fleet);
    return 0;
}

// NaN is stopped here because every ordered comparison with it is false, so a test such as factor
// < 0 would let it through. A nil, stale or destroyed system becomes null before the call.
int ai_SetSystemGoalFactor(lua_State* state)
{
    const cl_System* handle = HandleArg<cl_System>(state, 1, "const cl_System", "ai_SetSystemGoalFactor");
    const float factor = ScriptNumberToFloat(NumberArg(state, 2, "ai_SetSystemGoalFactor"));
    AIPlayerContext* ai = TopAI();
    // Negative, NaN, destroyed and missing systems are ignored.
    if (ai && !std::isnan(factor))
        ai->SetSystemGoalFactor(SystemOf(handle, true), factor);
    return 0;
}

int ai_GetSystemGoalFactor(lua_State* state)
{
    const cl_System* handle = HandleArg<cl_System>(state, 1, "const cl_System", "ai_GetSystemGoalFactor");
    const AIPlayerContext* ai = TopAI();
    // 1.0 is the neutral factor: a script that multiplies by it without an AI changes nothing.
    lua_pushnumber(state, ai ? ai->GetSystemGoalFactor(SystemOf(handle, true)) : 1.0);
    return 1;
}

int ai_ClearSystemGoalFactor(lua_State* state)
{
    const cl_System* handle = HandleArg<cl_System>(state, 1, "const cl_System", "ai_ClearSystemGoalFactor");
    AIPlayerContext* ai = TopAI();
    // Destroyed systems are let through on purpose, unlike in the setter: a factor set while the
    // system still stood can be removed after its loss.
    const StarSystem* system = SystemOf(handle, false);
    if (ai && system)
        ai->ClearSystemGoalFactor(system->GetID());
    return 0;
}

int ai_SetPanicSystem(lua_State* state)
{
    const cl_System* handle = HandleArg<cl_System>(state, 1, "const cl_System", "ai_SetPanicSystem");
    AIPlayerContext* ai = TopAI();
    // Only a standing system can be marked. The mark is kept by id, so it does not depend on the
    // script's handle staying alive.
    const StarSystem* system = SystemOf(handle, true);
    if (ai && system)
        ai->SetPanicSystem(system->GetID());
    return 0;
}

int ai_ClearPanicSystem(lua_State* state)
{
    const cl_System* handle = HandleArg<cl_System>(state, 1, "const cl_System", "ai_ClearPanicSystem");
    AIPlayerContext* ai = TopAI();
    // A system destroyed after it was marked can still be cleared, as only its id is needed.
    const StarSystem* system = SystemOf(handle, false);
    if (ai && system)
        ai->ClearPanicSystem(system->GetID());
    return 0;
}

int ai_IsPanicSystem(lua_State* state)
{
    const cl_System* handle = HandleArg<cl_System>(state, 1, "const cl_System", "ai_IsPanicSystem");
    const AIPlayerContext* ai = TopAI();
    // A destroyed system reads as false even if its id is still marked.
    const StarSystem* system = SystemOf(handle, true);
    lua_pushboolean(state, ai && system && ai->IsPanicSystem(system->GetID()));
    return 1;
}

int ai_EndTurn(lua_State* state)
{
    // EndTurn does nothing once the client's turn is ended.
    if (AIPlayerContext* ai = TopAI())
        ai->EndTurn();
    return 0;
}

struct Function {
    const char* m_Name;
    lua_CFunction m_Function;
};

// The names are what scripts call, so renaming one breaks the scripts that use it. The same name
// is repeated as text in the argument checks of each function that has them, for the error
// message.
const Function kFunctions[] = {
    {"ai_IsRebel", ai_IsRebel},
    {"ai_SetColonizationAllowed", ai_SetColonizationAllowed},
    {"ai_GetColonizationAllowed", ai_GetColonizationAllowed},
    {"ai_SetNonAggressionLatch", ai_SetNonAggressionLatch},
    {"ai_ClearNonAggressionLatch", ai_ClearNonAggressionLatch},
    {"ai_SetAttrib", ai_SetAttrib},
    {"ai_GetAttrib", ai_GetAttrib},
    {"ai_GetNumCombatReports", ai_GetNumCombatReports},
    {"ai_GetCombatTurn", ai_GetCombatTurn},
    {"ai_GetCombatSystem", ai_GetCombatSystem},
    {"ai_GetCombatStats", ai_GetCombatStats},
    {"ai_GetNumColonyCandidates", ai_GetNumColonyCandidates},
    {"ai_GetColonyCandidate", ai_GetColonyCandidate},
    {"ai_GetNumExplorationCandidates", ai_GetNumExplorationCandidates},
    {"ai_GetExplorationCandidate", ai_GetExplorationCandidate},
    {"ai_GetNumInvasionCandidates", ai_GetNumInvasionCandidates},
    {"ai_GetInvasionCandidate", ai_GetInvasionCandidate},
    {"ai_GetFavoriteWeaponFamily", ai_GetFavoriteWeaponFamily},
    {"ai_SelectNextTech", ai_SelectNextTech},
    {"ai_HaveSection", ai_HaveSection},
    {"ai_HaveWeapon", ai_HaveWeapon},
    {"ai_SelectBestEngine", ai_SelectBestEngine},
    {"ai_RefuelFleet", ai_RefuelFleet},
    {"ai_RepairFleet", ai_RepairFleet},
    {"ai_SetSystemGoalFactor", ai_SetSystemGoalFactor},
    {"ai_GetSystemGoalFactor", ai_GetSystemGoalFactor},
    {"ai_ClearSystemGoalFactor", ai_ClearSystemGoalFactor},
    {"ai_SetPanicSystem", ai_SetPanicSystem},
    {"ai_ClearPanicSystem", ai_ClearPanicSystem},
    {"ai_IsPanicSystem", ai_IsPanicSystem},
    {"ai_EndTurn", ai_EndTurn},
};
// Adding or removing an entry stops the build until this count is changed with it.
static_assert(sizeof(kFunctions) / sizeof(kFunctions[0]) == 31);

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int Rounded(double value)
{
    return ScriptNumberToInt(std::lround(value));
}

} // namespace

// Each function becomes a global of the given state and replaces a global that already has its
// name. A null state is ignored.
void RegisterAIScriptFunctions(lua_State* state)
{
    if (!state)
        return;
    for (const Function& function : kFunctions)
        lua_register(state, function.m_Name, function.m_Function);
}

// Which data fill which counter, from the record's copy of the battle report
// (the AI's player's entry, "own", and the entries of the players not allied
// to it, "enemies") and the AI's own side's reports of the participants:
//   EnemyPopulationDecimated      own designs' population damage
//   EnemyInfrastructureDestroyed  own designs' infrastructure damage (rounded)
//   EnemyClimateDamageInflicted   own designs' climate damage (rounded)
//   PopulationLost                enemy designs' population damage, when the
//                                 battle's colony is the AI's player's
//   InfrastructureLost            the same for infrastructure damage
//   ClimateDamageTaken            the same for climate damage
//   HitsTaken                     the side reports' hits by the others
//   DamageTaken                   own designs' damage taken
//   HitsInflicted                 the side reports' hits on the others
//   DamageInflicted               own designs' ship damage
//   IncomingHitsDeflected         hits by the others whose damage did not count
//   InflictedHitsDeflected        hits on the others whose damage did not count
//   ShipsLost                     own ships and platforms lost
//   EnemyShipsDestroyed           enemies' ships and platforms lost
// A battle without an entry for the AI's player gives zeros.
cl_CombatStats AIGetCombatStats(AIPlayerContext& context, int index)
{
    cl_CombatStats stats;
    StrategyPlayer* player = context.GetOwnPlayer();
    StrategyClient* client = context.GetClient();
    // Checks the index itself, as C++ callers can reach this function without going through
    // CombatRecordAt. On failure the result is a default cl_CombatStats, so a script cannot tell a
    // bad index from a battle without damage.
    if (!player || !client || index < 1 || index > context.GetCombatRecordCount())
        return stats;
    const AICombatRecord& record =
        context.GetEventMedium().GetCombatRecords()[static_cast<size_t>(index - 1)];
    const CombatDescriptor& report = record.m_Report;
    const CombatPlayerStatus* own = report.FindPlayerStatus(player);
    if (!own)
        return stats;
    // Both vectors are freed when this function returns, before ai_GetCombatStats pushes the
    // result, which keeps to the rule at the top about jumps past C++ frames.
    std::vector<StrategyPlayer*> enemyPlayers;
    report.GetEnemyPlayers(player, *client->GetNetworkIDMap(), enemyPlayers);
    // Enemies without an entry in the report are dropped here, so the loops below can use each
    // pointer unchecked.
    std::vector<const CombatPlayerStatus*> enemies;
    for (StrategyPlayer* enemy : enemyPlayers)
        if (const CombatPlayerStatus* entry = report.FindPlayerStatus(enemy))
            enemies.push_back(entry);

    // Fractions are summed first and rounded once at the end. Three designs with 0.4 damage each
    // add up to 1.2 and count as 1; rounding each one would give 0.
    double population = 0.0, infrastructure = 0.0, climate = 0.0;
    for (const CombatDesignStats& design : own->m_Designs) {
        population += design.m_PopulationDamage;
        infrastructure += design.m_InfrastructureDamage;
        climate += design.m_ClimateDamage;
        // The two ship damage counters add up directly in the result and do not go through
        // Rounded.
        stats.DamageTaken += design.m_DamageTaken;
        stats.DamageInflicted += design.m_ShipDamage;
    }
    stats.EnemyPopulationDecimated = Rounded(population);
    stats.EnemyInfrastructureDestroyed = Rounded(infrastructure);
    stats.EnemyClimateDamageInflicted = Rounded(climate);
    // Losses are stored per ship class, with ships and platforms apart; the counter merges them
    // all.
    for (int32_t c = 0; c < CombatPlayerStatus::kClassCount; ++c)
        stats.ShipsLost += own->m_ShipsLost[c] + own->m_PlatformsLost[c];

    // Decides whether the enemies' planet damage counts as a loss of this player. At a colony of
    // somebody else, an ally included, it does not.
    const bool ownColony = report.m_ColonyOwner == static_cast<int32_t>(player->GetID());
    // The three sums are used again for the enemies, so they must be cleared here, after the
    // player's own totals have been stored.
    population = infrastructure = climate = 0.0;
    for (const CombatPlayerStatus* enemy : enemies) {
        // Enemy losses count wherever the battle took place; only the planet damage below depends
        // on the colony's owner.
        for (int32_t c = 0; c < CombatPlayerStatus::kClassCount; ++c)
            stats.EnemyShipsDestroyed += enemy->m_ShipsLost[c] + enemy->m_PlatformsLost[c];
        for (const CombatDesignStats& design : enemy->m_Designs) {
            population += design.m_PopulationDamage;
            infrastructure += design.m_InfrastructureDamage;
            climate += design.m_ClimateDamage;
        }
    }
    // If enemy designs did 1200.4 population damage in total, PopulationLost is 1200 at the
    // player's own colony and stays 0 elsewhere.
    if (ownColony) {
        stats.PopulationLost = Rounded(population);
        stats.InfrastructureLost = Rounded(infrastructure);
        stats.ClimateDamageTaken = Rounded(climate);
    }

    // Hits come from the tactical reports, not from the design entries used above. The only filter
    // is the subject id, which leaves out the report about the player itself; alliances are not
    // tested here.
    const int32_t ownId = static_cast<int32_t>(player->GetID());
    for (const TacticalReport& side : record.m_Enemies) {
        if (side.m_SubjectId == ownId)
            continue;
        stats.HitsTaken += side.m_ByThem.m_Hits;
        // Flagged hits are those whose damage counted, so the rest were deflected. A side with 40
        // hits, 31 of them flagged, adds 40 to HitsTaken and 9 to IncomingHitsDeflected; the two
        // lines below do the same for hits in the other direction.
        stats.IncomingHitsDeflected += side.m_ByThem.m_Hits - side.m_ByThem.m_FlaggedHits;
        stats.HitsInflicted += side.m_ToThem.m_Hits;
        stats.InflictedHitsDeflected += side.m_ToThem.m_Hits - side.m_ToThem.m_FlaggedHits;
    }
    return stats;
}
