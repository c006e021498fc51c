/*
 * Checks the two kinds of Lua state: the application state offers io, debug, package and dofile,
 * while the sandboxed one answers file, process and bytecode access with an error or nil. RunChunk
 * runs a piece of Lua and folds its outcome into one string, so a single comparison covers both
 * success and result.
 */
#include "engine/core/ScriptState.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <filesystem>

namespace {

// Runs the chunk and returns "ok:<first result as string>" or "error".
std::string RunChunk(lua_State* state, const char* chunk)
{
    // Results are read from top + 1, the first value the chunk pushed, and the stack is cut back
    // to top afterwards, so repeated calls on one state leave nothing behind.
    int top = lua_gettop(state);
    std::string result;
    if (luaL_dostring(state, chunk) != 0) {
        result = "error";
    } else {
        // A nil, boolean or table result gives a null text here, which is reported as "ok:nil".
        const char* text = lua_tostring(state, top + 1);
        result = std::string("ok:") + (text ? text : "nil");
    }
    lua_settop(state, top);
    return result;
}

TEST(ScriptState, ApplicationStateHasTheFullLibrarySet)
{
    ScriptState script;
    script.Create();
    ASSERT_NE(script.Get(), nullptr);
    EXPECT_EQ(RunChunk(script.Get(),
                       "return type(io.open) .. type(debug.traceback) .. type(package.loadlib) .. "
                       "type(table.insert) .. type(string.format) .. type(math.floor) .. type(dofile)"),
              "ok:functionfunctionfunctionfunctionfunctionfunctionfunction");
    script.Close();
    EXPECT_EQ(script.Get(), nullptr);
}

TEST(ScriptState, SandboxRefusesFilesProcessesAndBinaryChunks)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("evil.lua", "return 'ran'");
    ScriptState script;
    ASSERT_TRUE(script.CreateSandboxed());
    lua_State* L = script.Get();

    const char* refused[] = {
        "return io.open('written.txt', 'w')",
        "return os.execute('touch written.txt')",
        "return dofile('evil.lua')",
        "return loadfile('evil.lua')",
        "return package.loadlib('libc.so.6', 'system')",
        "return require('evil')",
        "return debug.getregistry()",
    };
    for (const char* chunk : refused)
        EXPECT_EQ(RunChunk(L, chunk), "error") << chunk;
    EXPECT_EQ(RunChunk(L, "return type(load)"), "ok:nil");
    // loadstring returns nil and a message instead of raising, so this chunk succeeds and the
    // refusal is read from err.
    EXPECT_EQ(RunChunk(L, "local f, err = loadstring(string.dump(function() return 1 end)) return err"),
              "ok:binary chunks are not allowed");
    EXPECT_FALSE(std::filesystem::exists("written.txt"));

    // What scripts do need still works.
    EXPECT_EQ(
        RunChunk(L, "local t = {3, 1, 2} table.sort(t) return string.format('%d%d%d', t[1], t[2], t[3]) .. "
                    "math.floor(2.5) .. loadstring('return 7')()"),
        "ok:12327");
}

} // namespace
