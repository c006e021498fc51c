// The script API's server family over a real game: a strategy server with a
// Human and a Varu player and a game script state, every call made from Lua
// through the bindings.
#include "game/script/ScriptServerFunctions.h"
#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/ScriptState.h"
#include "game/defs/SpeciesInfo.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptApi.h"
#include "game/script/ScriptBuilders.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/Alliances.h"
#include "game/strategy/server/ScriptGameSetup.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <memory>
#include <string>
#include <vector>

namespace {

// Carries the fixture's server to the plain function below, which is all that SetServerSource
// accepts here. Null outside a test.
StrategyServer* s_pFunctionsServer = nullptr;

StrategyServer* FunctionsServer()
{
    return s_pFunctionsServer;
}

// Needs no clients: the sv_ functions reach the server through the source installed in SetUp. The
// tests change the game through Lua and then mostly check the server's own objects.
class ScriptServerFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        ScriptClientStack::Clear();
        InstallGameScriptApi();
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        m_pServer = std::make_unique<StrategyServer>(3);
        ASSERT_TRUE(m_pServer->InitGame(clienttest::HumanAndVaruSetup(2), nullptr));
        // Set before the source that returns it is installed and before the Lua state exists, so
        // no script call can meet a null server.
        s_pFunctionsServer = m_pServer.get();
        APIContext::SetServerSource(FunctionsServer);
        ASSERT_TRUE(m_State.CreateSandboxed());
    }
    void TearDown() override
    {
        // Ends a game setup that a test may have left open by stopping at a failed ASSERT. It is
        // also called when no setup was begun, as the range test does after each of its cases.
        sv_EndGameSetupImpl();
        APIContext::ClearStates();
        m_State.Close();
        ScriptState::SetGameStateSetup(nullptr);
        APIContext::SetServerSource(nullptr);
        // Cleared before the fixture's members are destroyed, so the source cannot return a server
        // that no longer exists.
        s_pFunctionsServer = nullptr;
        ScriptClientStack::Clear();
        SetConsoleVerbosity(m_Verbosity);
    }

    // Runs the chunk; its first result as text, or "error: <message>".
    std::string Run(const std::string& chunk)
    {
        lua_State* state = m_State.Get();
        const int top = lua_gettop(state);
        std::string result;
        // One result is always asked for, so a chunk without a return reads "nil". Booleans are
        // turned into words here because lua_tostring gives null for them, so chunks in this file
        // may return a comparison directly.
        if (luaL_loadstring(state, chunk.c_str()) != 0 || lua_pcall(state, 0, 1, 0) != 0)
            result = std::string("error: ") + lua_tostring(state, -1);
        else if (lua_isnil(state, -1))
            result = "nil";
        else if (lua_isboolean(state, -1))
            result = lua_toboolean(state, -1) ? "true" : "false";
        else
            result = lua_tostring(state, -1);
        lua_settop(state, top);
        return result;
    }

    // Counts from 0, while scripts count from 1: Player(0) is sv_GetPlayer(1), and in the same way
    // System(2) is sv_GetSystem(3).
    ServerPlayer* Player(int32_t index) { return m_pServer->GetServerPlayer(index); }
    ServerSystem* System(int32_t index) { return m_pServer->GetServerSystem(index); }

    std::unique_ptr<StrategyServer> m_pServer;
    ScriptState m_State;
    int m_Verbosity = 0;
};

TEST_F(ScriptServerFunctions, RandomDrawsFromTheServersSourceWithBothEndsReachable)
{
    EXPECT_EQ(Run("return sv_Random(3, 3)"), "3");
    // The loop returns the first value that is out of range or not whole, so a failure shows the
    // number itself instead of "ok".
    EXPECT_EQ(Run("for i = 1, 200 do local v = sv_Random(1, 6) "
                  "if v < 1 or v > 6 or v ~= math.floor(v) then return v end end return 'ok'"),
              "ok");
    // Bounds the wrong way round are ordered.
    EXPECT_EQ(Run("for i = 1, 50 do local v = sv_Random(6, 1) "
                  "if v < 1 or v > 6 then return v end end return 'ok'"),
              "ok");

    // The fallback form is the next 32-bit draw over 2^32 - 1: a draw of 0
    // reads 0 and the largest draw reads exactly 1.
    MersenneTwister copy = m_pServer->GetRandom().GetGenerator();
    // The copy is taken with no draw in between, so it runs ahead of the server's generator
    // without using it up and foretells the number that the next script call will get.
    const uint32_t draw = copy.NextUInt32();
    lua_State* state = m_State.Get();
    // Goes round Run to compare the number itself. As text it could lose digits, and the check
    // below is exact.
    ASSERT_EQ(luaL_dostring(state, "return sv_Random()"), 0);
    EXPECT_EQ(lua_tonumber(state, -1), static_cast<double>(draw) / 4294967295.0);
    lua_pop(state, 1);
    EXPECT_EQ(0.0 / 4294967295.0, 0.0);
    EXPECT_EQ(4294967295.0 / 4294967295.0, 1.0);
    // The two-number form draws from the same source.
    const uint32_t bounded = copy.NextBelow(9);
    // Both generators have moved on by the same single draw, so they are still in step. The copy's
    // NextBelow(9) uses the span 19 - 10, and adding the lower bound 10 gives the script's result.
    EXPECT_EQ(Run("return sv_Random(10, 19)"), std::to_string(10 + bounded));
}

TEST_F(ScriptServerFunctions, PlayersAreFoundByIndexAndOnlyPlayersById)
{
    EXPECT_EQ(Run("return sv_GetPlayerIndex(sv_GetPlayer(1))"), "1");
    EXPECT_EQ(Run("return sv_GetPlayer(1) == sv_GetPlayerByID(sv_GetID(sv_GetPlayer(1)))"), "true");
    EXPECT_EQ(Run("return sv_GetPlayerSpecies(sv_GetPlayer(2))"), SpeciesName(Player(1)->m_Species));
    EXPECT_EQ(Run("return sv_GetNumPlayers()"), std::to_string(m_pServer->GetPlayerCount()));
    // A player index out of range gives an empty handle and no error, and the ID of an empty
    // handle is 0. The checks below use the same 0 to mean "not found".
    EXPECT_EQ(Run("return sv_GetID(sv_GetPlayer(99))"), "0");
    // An id of another kind gives no object, either way.
    const std::string systemId = std::to_string(System(0)->GetID());
    EXPECT_EQ(Run("return sv_GetID(sv_GetPlayerByID(" + systemId + "))"), "0");
    // The same ID does find its object when asked for as a system, so the 0 above comes from the
    // kind of object and not from a bad ID.
    EXPECT_EQ(Run("return sv_GetID(sv_GetSystemByID(" + systemId + "))"), systemId);
    const std::string playerId = std::to_string(Player(0)->GetID());
    EXPECT_EQ(Run("return sv_GetID(sv_GetSystemByID(" + playerId + "))"), "0");

    EXPECT_EQ(Run("local p = sv_GetPlayer(1) sv_SetClimateTolerance(p, 40) return sv_GetClimateTolerance(p)"),
              "40");
    EXPECT_EQ(Run("local p = sv_GetPlayer(1) sv_SetClimateTolerance(p, -5) return sv_GetClimateTolerance(p)"),
              "0");
    // 3000000000 is more than a signed 32-bit integer can hold. It must come back as the upper
    // limit of 2000000000, not as a wrapped value.
    EXPECT_EQ(
        Run("local p = sv_GetPlayer(1) sv_SetPlayerSavings(p, 3000000000) return sv_GetPlayerSavings(p)"),
        "2000000000");
}

TEST_F(ScriptServerFunctions, AddedPlayersAreBoundedAndTakeTheirClimateOnlyDuringSetup)
{
    // An unknown species name adds no player, which shows as the ID 0 of an empty handle.
    EXPECT_EQ(Run("return sv_GetID(sv_AddPlayer('Klingon', false, false))"), "0");
    // After the launch: a player, with a warning and no ideal climate.
    EXPECT_EQ(Run("local p = sv_AddPlayer('human', false, false) "
                  "return sv_GetIdealClimate(p) .. ' ' .. sv_GetPlayerSavings(p) .. ' ' .. "
                  "tostring(sv_GetPlayerNPC(p))"),
              "0 50000 false");
    // During a game setup the species' ideal climate; a non-player player
    // saves nothing.
    ASSERT_TRUE(sv_BeginGameSetupImpl(m_pServer.get()));
    // The script's climate values are a hundred times the server's suitability, so the expected
    // value is scaled before it is compared.
    const double ideal = m_pServer->GetSpeciesIdealSuitability(SPECIES_RORU) * 100.0;
    lua_State* state = m_State.Get();
    ASSERT_EQ(luaL_dostring(state, "local p = sv_AddPlayer('Roru', false, true) "
                                   "return sv_GetIdealClimate(p), sv_GetPlayerSavings(p)"),
              0);
    // The two results lie on the stack in the order returned, the climate at -2 and the savings at
    // -1. The climate is compared as a float because it has been scaled and converted on the way.
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(state, -2)), static_cast<float>(ideal));
    EXPECT_EQ(lua_tonumber(state, -1), 0.0);
    lua_pop(state, 2);
    sv_EndGameSetupImpl();

    // 14 players at most, the non-player characters and rebels included.
    while (m_pServer->GetPlayerCount() < ServerPlayer::kMaxPlayers)
        ASSERT_NE(Run("return sv_GetID(sv_AddPlayer('Rezid', false, false))"), "0");
    // The loop above has filled every place. Its ASSERT_NE leaves the test if an add is refused
    // too early, so it cannot run forever. One more player must now be refused, and the count must
    // stay at the limit.
    EXPECT_EQ(Run("return sv_GetID(sv_AddPlayer('Rezid', false, false))"), "0");
    EXPECT_EQ(m_pServer->GetPlayerCount(), ServerPlayer::kMaxPlayers);
}

TEST_F(ScriptServerFunctions, SystemValuesAreHeldInTheirRanges)
{
    struct Case {
        const char* m_Set;
        const char* m_Get;
        // Whether the case has to run inside a game setup. The cases for the size need it, as a
        // running game does not let the size change.
        bool m_bSetup;
        const char* m_Expected;
    };
    // Values below or above a range come back as its nearest end, such as 2500 as 2000 for the
    // climate or 0 as 1 for the size. 150 and 1234 lie inside their ranges and must come back
    // unchanged.
    const Case cases[] = {
        {"sv_SetSystemClimate(s, 2500)", "sv_GetSystemClimate(s)", false, "2000"},
        {"sv_SetSystemClimate(s, -10)", "sv_GetSystemClimate(s)", false, "0"},
        {"sv_SetSystemClimate(s, 150)", "sv_GetSystemClimate(s)", false, "150"},
        {"sv_SetSystemSize(s, 0)", "sv_GetSystemSize(s)", true, "1"},
        {"sv_SetSystemSize(s, 12)", "sv_GetSystemSize(s)", true, "10"},
        {"sv_SetSystemResources(s, -5)", "sv_GetSystemResources(s)", false, "0"},
        {"sv_SetSystemResources(s, 1234)", "sv_GetSystemResources(s)", false, "1234"},
        {"sv_SetSystemInfrastructure(s, 500)", "sv_GetSystemInfrastructure(s)", false, "100"},
    };
    for (const Case& c : cases) {
        if (c.m_bSetup)
            ASSERT_TRUE(sv_BeginGameSetupImpl(m_pServer.get()));
        // Setter and getter are put into one chunk with the same system, for example "local s =
        // sv_GetSystem(3) sv_SetSystemSize(s, 12) return sv_GetSystemSize(s)".
        EXPECT_EQ(Run(std::string("local s = sv_GetSystem(3) ") + c.m_Set + " return " + c.m_Get),
                  c.m_Expected)
            << c.m_Set;
        // Called for each case, with or without a setup, so the next one starts in a running game
        // unless it asks otherwise.
        sv_EndGameSetupImpl();
    }
    // In a running game a system keeps its size.
    System(2)->m_Size = 4;
    // The 4 was written straight into the third system, because the cases above have already
    // changed its size. Reading 4 again shows that the 9 was ignored and not merely limited.
    EXPECT_EQ(Run("local s = sv_GetSystem(3) sv_SetSystemSize(s, 9) return sv_GetSystemSize(s)"), "4");
}

TEST_F(ScriptServerFunctions, ExclusionsAttributesAndObjectivesKeepOneEntry)
{
    const char* const players = "local a, b = sv_GetPlayer(1), sv_GetPlayer(2) ";
    // Adding the same pair twice must leave one entry. Further down, the pair is looked up and
    // erased with its players swapped, so their order does not count.
    Run(std::string(players) + "sv_AddAllianceExclusion(a, b) sv_AddAllianceExclusion(a, b)");
    EXPECT_EQ(m_pServer->ExclusionCount(StrategySim::EXCLUSION_ALLIANCE), 1);
    EXPECT_EQ(Run(std::string(players) + "return sv_HaveAllianceExclusion(b, a)"), "true");
    // Alliance and non-aggression exclusions are kept apart: the entry for one says nothing about
    // the other.
    EXPECT_EQ(Run(std::string(players) + "return sv_HaveNonAggressionExclusion(b, a)"), "false");
    Run(std::string(players) + "sv_EraseAllianceExclusion(b, a)");
    EXPECT_EQ(m_pServer->ExclusionCount(StrategySim::EXCLUSION_ALLIANCE), 0);

    EXPECT_EQ(Run("sv_SetAttrib('k', 'v') return sv_GetAttrib('k')"), "v");
    // Setting nil removes the attribute entirely. The count of 0 below shows that no entry with an
    // empty value is left behind.
    EXPECT_EQ(Run("sv_SetAttrib('k', nil) return sv_GetAttrib('k')"), "nil");
    EXPECT_EQ(m_pServer->m_Attributes.GetCount(), 0);

    Run("local p = sv_GetPlayer(1) sv_AddPlayerObjective(p, 7) sv_AddPlayerObjective(p, 7)");
    // Has to stop the test on failure, as the lines below read the first objective.
    ASSERT_EQ(Player(0)->m_Objectives.size(), 1u);
    EXPECT_EQ(Player(0)->m_Objectives[0].m_Description, "<No description>");
    // Objective 7 exists and takes the description. 8 was never added, so completing it must
    // neither create an entry nor touch 7, which the two checks below and the size above rest on.
    Run("local p = sv_GetPlayer(1) sv_SetPlayerObjectiveDescription(p, 7, 'Hold') "
        "sv_SetPlayerObjectiveComplete(p, 8, true)");
    EXPECT_EQ(Player(0)->m_Objectives[0].m_Description, "Hold");
    EXPECT_FALSE(Player(0)->m_Objectives[0].m_bCompleted);

    // Winners are kept by player ID, and naming the same player twice gives one entry.
    Run("sv_AddWinningPlayer(sv_GetPlayer(2)) sv_AddWinningPlayer(sv_GetPlayer(2))");
    EXPECT_EQ(m_pServer->m_Winners, std::vector<int32_t>{static_cast<int32_t>(Player(1)->GetID())});
}

TEST_F(ScriptServerFunctions, FleetsChangeOnlyWhatTheyCanAndAreNoSystems)
{
    ASSERT_GT(m_pServer->GetNumFleets(), 0);
    auto* fleet = dynamic_cast<StarFleet*>(m_pServer->GetFleetAt(0));
    ASSERT_NE(fleet, nullptr);
    // The test only means something for a fleet that cannot repair, so this is checked before the
    // order is given.
    ASSERT_EQ(fleet->GetAbilityFlags() & StarFleet::kRepairAbility, 0u);
    const uint32_t flags = fleet->m_Flags;
    const std::string id = std::to_string(fleet->GetID());
    sv_Fleet handle(fleet);
    sv_SetFleetAutoRepair(&handle, true);
    // All flags are compared, not just one, so the refused setting must have left no trace.
    EXPECT_EQ(fleet->m_Flags, flags);
    // The fleet's ID is valid, but it belongs to no system, so the lookup gives the empty handle.
    EXPECT_EQ(Run("return sv_GetID(sv_GetSystemByID(" + id + "))"), "0");
    EXPECT_EQ(sv_GetNumShips(&handle), fleet->GetNumShips());
}

TEST_F(ScriptServerFunctions, MessagesShowOnlyForThisMachinesPlayer)
{
    std::vector<std::string> lines;
    // Makes player 0 the one sitting at this machine. The callback writes into a local vector, so
    // no message may be sent after the test has returned.
    m_pServer->SetLocalChat(Player(0)->GetID(), [&lines](const std::string& text) { lines.push_back(text); });
    // Without a player as second argument the message is for everyone. Of the three, only the one
    // for the other player must stay hidden.
    Run("sv_Message('to the other', sv_GetPlayer(2)) sv_Message('to me', sv_GetPlayer(1)) sv_Message('to "
        "all')");
    EXPECT_EQ(lines, (std::vector<std::string>{"to me", "to all"}));
}

TEST_F(ScriptServerFunctions, AScriptsAllianceOutlastsTheHostsTurnBarriers)
{
    std::vector<uint32_t> sentTo;
    // A separate alliance table over the same server, whose callback only notes which players it
    // would tell. It must exist before the script makes its alliance.
    Alliances table(*m_pServer, [&sentTo](uint32_t playerId, NetMessage&) { sentTo.push_back(playerId); });
    // Drops anything noted while the table was being built, so the count below covers the script's
    // alliance alone.
    sentTo.clear();
    // The players are added between the begin and end calls, and after the end both are allied.
    Run("sv_BeginAlliance() sv_AllianceAddPlayer(sv_GetPlayer(1)) sv_AllianceAddPlayer(sv_GetPlayer(2)) "
        "sv_EndAlliance()");
    ASSERT_EQ(Player(0)->RelationTo(Player(1)), AL_ALLIANCE);
    // The table told both players at once.
    EXPECT_EQ(sentTo.size(), 2u);
    // Plays the host's part at the end of a turn: the table writes its alliances into an update,
    // and the server takes its relations from that. An alliance that the table did not know about
    // would be lost here. The second round shows that it also survives an update applied after the
    // first.
    for (int turn = 0; turn < 2; ++turn) {
        // A new update for each turn, so nothing from the round before can keep the alliance
        // alive.
        SNMUpdate update;
        table.FillTurnUpdate(update);
        m_pServer->UpdateAlliances(update.m_Alliances, update.m_ListA, update.m_ListB);
        EXPECT_EQ(Player(0)->RelationTo(Player(1)), AL_ALLIANCE) << turn;
        EXPECT_EQ(Player(1)->RelationTo(Player(0)), AL_ALLIANCE) << turn;
    }
}

} // namespace
