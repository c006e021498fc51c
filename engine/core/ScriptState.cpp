#include "engine/core/ScriptState.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdlib>
#include <cstring>

// What a sandboxed state's allocator and instruction hook keep. It is the
// allocator's user data, so the hook finds it through lua_getallocf.
struct ScriptState::Limits {
    size_t m_Cap = 0;
    size_t m_Used = 0;
    int64_t m_Executed = 0;
    int64_t m_Budget = 0;
};

namespace {

// Instructions between two calls of the counting hook.
constexpr int kCountInterval = 1000;

ScriptState::GameStateSetup s_GameStateSetup = nullptr;

// Lua 5.1 never lets a shrink fail; only growth past the cap is refused.
void* CappedAlloc(void* userData, void* block, size_t oldSize, size_t newSize)
{
    auto* limits = static_cast<ScriptState::Limits*>(userData);
    if (newSize == 0) {
        std::free(block);
        limits->m_Used -= block ? oldSize : 0;
        return nullptr;
    }
    const size_t held = block ? oldSize : 0;
    if (newSize > held && limits->m_Used - held + newSize > limits->m_Cap)
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown)
        limits->m_Used = limits->m_Used - held + newSize;
    return grown;
}

void CountInstructions(lua_State* state, lua_Debug*)
{
    void* userData = nullptr;
    lua_getallocf(state, &userData);
    auto* limits = static_cast<ScriptState::Limits*>(userData);
    limits->m_Executed += kCountInterval;
    if (limits->m_Budget > 0 && limits->m_Executed > limits->m_Budget) {
        // A script's own pcall could catch the stop and loop on: from now on
        // every instruction raises again, until the error leaves the script.
        lua_sethook(state, CountInstructions, LUA_MASKCOUNT, 1);
        luaL_error(state, "stopped after %d instructions", static_cast<int>(limits->m_Budget));
    }
}

struct LuaLibrary {
    const char* name;
    lua_CFunction open;
};

// Lua 5.1 libraries must be opened through a call, not directly.
void OpenLibraries(lua_State* state, const LuaLibrary* libraries, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        lua_pushcfunction(state, libraries[i].open);
        lua_pushstring(state, libraries[i].name);
        lua_call(state, 1, 0);
    }
}

// loadstring for untrusted scripts: Lua 5.1 does not verify precompiled chunks,
// and a crafted one can corrupt the interpreter, so only source text loads.
int SandboxLoadString(lua_State* state)
{
    size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    const char* chunkName = luaL_optstring(state, 2, text);
    if (length > 0 && text[0] == LUA_SIGNATURE[0]) {
        lua_pushnil(state);
        lua_pushstring(state, "binary chunks are not allowed");
        return 2;
    }
    if (luaL_loadbuffer(state, text, length, chunkName) == 0)
        return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

// string.rep for untrusted scripts: it runs in C, where the instruction
// budget does not count, so a repeat of an empty text a billion times would
// spin unchecked; a result larger than the state's memory cap fails at once.
int SandboxStringRep(lua_State* state)
{
    size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    const int count = luaL_checkint(state, 2);
    void* userData = nullptr;
    lua_getallocf(state, &userData);
    const size_t cap = static_cast<ScriptState::Limits*>(userData)->m_Cap;
    if (count <= 0 || length == 0) {
        lua_pushliteral(state, "");
        return 1;
    }
    if (static_cast<size_t>(count) > cap / length)
        return luaL_error(state, "string.rep: the result would be too large");
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    for (int i = 0; i < count; ++i)
        luaL_addlstring(&buffer, text, length);
    luaL_pushresult(&buffer);
    return 1;
}

} // namespace

ScriptState::ScriptState() = default;

ScriptState::~ScriptState()
{
    Close();
}

void ScriptState::Create()
{
    Close();
    m_pState = luaL_newstate();
    if (!m_pState)
        LogFatal("lua_open()\n");
    const LuaLibrary libraries[] = {
        {"", luaopen_base},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_IOLIBNAME, luaopen_io},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_DBLIBNAME, luaopen_debug},
        {LUA_LOADLIBNAME, luaopen_package},
    };
    OpenLibraries(m_pState, libraries, sizeof(libraries) / sizeof(libraries[0]));
}

void ScriptState::SetGameStateSetup(GameStateSetup setup)
{
    s_GameStateSetup = setup;
}

size_t ScriptState::GetMemoryUsed() const
{
    return m_pLimits ? m_pLimits->m_Used : 0;
}

bool ScriptState::CreateSandboxed(size_t memoryCap)
{
    Close();
    m_pLimits = std::make_unique<Limits>();
    m_pLimits->m_Cap = memoryCap;
    m_pState = lua_newstate(CappedAlloc, m_pLimits.get());
    if (!m_pState) {
        LogWarning("ScriptState::CreateSandboxed: out of memory\n");
        m_pLimits.reset();
        return false;
    }
    const LuaLibrary libraries[] = {
        {"", luaopen_base},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
    };
    OpenLibraries(m_pState, libraries, sizeof(libraries) / sizeof(libraries[0]));

    // Everything in base that reads files or accepts precompiled code.
    const char* const removed[] = {"dofile", "loadfile", "load"};
    for (const char* name : removed) {
        lua_pushnil(m_pState);
        lua_setglobal(m_pState, name);
    }
    lua_pushcfunction(m_pState, SandboxLoadString);
    lua_setglobal(m_pState, "loadstring");
    lua_getglobal(m_pState, LUA_STRLIBNAME);
    lua_pushcfunction(m_pState, SandboxStringRep);
    lua_setfield(m_pState, -2, "rep");
    lua_pop(m_pState, 1);
    if (s_GameStateSetup && !s_GameStateSetup(m_pState)) {
        LogWarning("ScriptState::CreateSandboxed: the game-state setup failed\n");
        Close();
        return false;
    }
    return true;
}

void ScriptState::Close()
{
    if (m_pState) {
        lua_close(m_pState);
        m_pState = nullptr;
    }
    m_pLimits.reset();
}

bool ScriptState::RunProtected(const char* entry)
{
    if (m_pLimits) {
        m_pLimits->m_Executed = 0;
        m_pLimits->m_Budget = m_InstructionBudget;
        lua_sethook(m_pState, CountInstructions, LUA_MASKCOUNT, kCountInterval);
    }
    const int result = lua_pcall(m_pState, 0, 0, 0);
    if (m_pLimits)
        lua_sethook(m_pState, nullptr, 0, 0);
    if (result == 0)
        return true;
    const char* message = lua_tostring(m_pState, -1);
    LogWarningLevel(1, "ScriptState: %s: %s\n", entry, message ? message : "(no message)");
    lua_pop(m_pState, 1);
    return false;
}

bool ScriptState::RunText(const char* text, size_t length, const char* chunkName)
{
    if (!m_pState || !text)
        return false;
    if (length > 0 && text[0] == LUA_SIGNATURE[0]) {
        LogWarningLevel(1, "ScriptState: %s: precompiled chunks are refused\n", chunkName);
        return false;
    }
    if (luaL_loadbuffer(m_pState, text, length, chunkName) != 0) {
        const char* message = lua_tostring(m_pState, -1);
        LogWarningLevel(1, "ScriptState: %s: %s\n", chunkName, message ? message : "(no message)");
        lua_pop(m_pState, 1);
        return false;
    }
    return RunProtected(chunkName);
}

bool ScriptState::RunFile(const std::string& path)
{
    MemoryFile* file = nullptr;
    if (!m_pState || !LoadDataFile(path, file)) {
        LogWarningLevel(2, "ScriptState::RunFile: %s not found\n", path.c_str());
        return false;
    }
    const std::string chunkName = "@" + path;
    const bool ok =
        RunText(reinterpret_cast<const char*>(file->GetData()), file->GetSize(), chunkName.c_str());
    SafeRelease(file);
    return ok;
}

bool ScriptState::HasFunction(const char* name) const
{
    if (!m_pState || !name)
        return false;
    lua_getglobal(m_pState, name);
    const bool found = lua_isfunction(m_pState, -1);
    lua_pop(m_pState, 1);
    return found;
}

bool ScriptState::CallFunction(const char* name)
{
    if (!HasFunction(name))
        return false;
    lua_getglobal(m_pState, name);
    return RunProtected(name);
}
