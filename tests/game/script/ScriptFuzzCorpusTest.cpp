// The script fuzz harness over hostile scripts: each runs to its end, error
// or stop without breaking the game (under the sanitizers, without touching
// freed memory).
#include "engine/core/Log.h"
#include "engine/core/ScriptState.h"
#include "game/script/ScriptFuzz.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Feeds a fixed list of hostile scripts to the fuzz harness one at a time and expects it to report
// success for each. A script may fail or be stopped; the test asks only that the harness comes
// back and returns true. A script that is never stopped would hang the test, as several of them
// loop forever. Console output is silenced for the whole run and restored at the end.
TEST(ScriptFuzzCorpus, HostileScriptsLeaveTheGameIntact)
{
    // A new case is simply another string here, with a comma after it: adjacent literals without
    // one join into a single script, which is how the longer cases are written. Several cases
    // define on_new_turn, so that stale handles or endless loops are met in a later hook call as
    // well as in the main chunk. Near the end, "\x1bLua" is the signature of precompiled Lua; the
    // hex escape stops before 'L' because that is not a hex digit.
    const char* const scripts[] = {
        // Handles kept past their objects, in globals and hooks.
        "kept = cl_GetFleet(1) ship = cl_GetShip(kept, 1) fuzz_DeleteFleet()\n"
        "x = cl_GetNumShips(kept) .. tostring(cl_GetShipDesign(ship) == cl_ShipDesign())\n"
        "function on_new_turn() return cl_GetFleetOwner(kept), cl_IsShipBusy(ship) end",
        "local t = {} for i = 1, cl_GetNumFleets() do t[i] = cl_GetFleet(i) end\n"
        "for i = 1, 4 do fuzz_DeleteFleet() end\n"
        "for i, f in ipairs(t) do cl_GetFleetDest(f) cl_GetShip(f, 1) cl_GetFleetSystem(f) end",
        // Reaching for the binding runtime's internals.
        "local p = cl_GetCurrentPlayer() local gc = p.__gc if gc then gc(p) end cl_GetPlayerName(p)",
        "local c = cl_Player['.collector'] if c then c(cl_GetCurrentPlayer()) end",
        "getmetatable(cl_GetCurrentPlayer()).__gc = nil",
        "cl_Player.new = 1",
        "tolua.cast(cl_GetCurrentPlayer(), 'cl_Path')",
        "setmetatable(cl_GetCurrentPlayer(), {})",
        "rawset(cl_Player, '__gc', print)",
        // Wrong arguments and types everywhere.
        "cl_GetPlayerName(cl_GetSystem(1))",
        "cl_GetDistanceBetween(cl_GetSystem(1), cl_GetFleet(1))",
        "cl_Random(1e300, -1e300) cl_Random(0/0, 1/0) cl_GetPlayer(0/0) cl_GetPlayer(-1e300)",
        "cl_CoinToss(1e300) cl_CoinToss(-1e300) cl_CoinToss(0/0) cl_GetShip(cl_GetFleet(1), 2^31)",
        "cl_GetBuildOrderDesign(cl_GetBuildOrder(cl_GetSystem(1), 1)) cl_GetBuildOrder(nil, 1)",
        "cl_GetNumBanks(cl_GetDesign(1), nil, nil) cl_GetNumBanksSupporting(nil, nil, nil)",
        "cl_System.new(cl_System, cl_GetCurrentPlayer())",
        // Orders with numbers out of every range, foreign objects and stale handles.
        "cl_SetOutput(cl_GetSystem(1), 1e300, -1e300, 0/0, 1/0) cl_SetOverharvest(cl_GetSystem(1), -1/0)\n"
        "cl_SetResearchWeight(1e300) cl_AllianceReply(1e300, 2^31, true) cl_AllianceReply(0/0, 0/0, false)",
        "local s = cl_GetShip(cl_GetFleet(1), 1) fuzz_DeleteFleet() cl_Scuttle(s) cl_Colonize(s)\n"
        "cl_Build(cl_GetDesign(1), cl_GetSystem(6)) cl_CancelBuild(cl_Build(cl_GetDesign(1), "
        "cl_GetSystem(1)))",
        "cl_ChatPlayer(cl_GetSystem(1), 'x') cl_BreakNonAggression(cl_GetCurrentPlayer()) cl_EndTurn()\n"
        "cl_EndTurn() cl_Abandon(cl_GetSystem(1)) cl_RemoveDesign(cl_GetDesign(1)) cl_Chat(string.rep('x', "
        "1e5))",
        // Runaway code, memory and the stack.
        "while true do end",
        "function on_new_turn() while true do end end",
        "while true do pcall(function() while true do end end) end",
        "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
        "co = coroutine.wrap(function() while true do coroutine.yield() end end) co()\n"
        "function on_new_turn() while true do co() end end",
        "local t = {} while true do t[#t + 1] = t end",
        "local s = 'x' while true do s = s .. s end",
        "string.rep('', 2^31 - 1) string.rep('ab', 2^30)",
        "local function f() return f() + 1 end f()",
        "local function f(...) return f(1, ...) end f()",
        "coroutine.wrap(function() while true do coroutine.yield(cl_GetTurn()) end end)()",
        "error(cl_GetCurrentPlayer())",
        "error(setmetatable({}, {__tostring = function() while true do end end}))",
        "\x1bLua binary",
        "local x = loadstring('\\27Lua') return x",
    };
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(0);
    for (const char* script : scripts) {
        // The harness takes raw bytes and a length, as a fuzzer supplies them, so the terminating
        // zero is not part of the input.
        const std::string text = script;
        // EXPECT rather than ASSERT lets the remaining scripts run after a failure and the
        // verbosity be restored; the script text is printed to show which one failed.
        EXPECT_TRUE(FuzzGameScript(reinterpret_cast<const uint8_t*>(text.data()), text.size())) << script;
    }
    SetConsoleVerbosity(verbosity);
}

} // namespace
