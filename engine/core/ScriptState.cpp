#include "engine/core/ScriptState.h"

#include "engine/core/Log.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstring>

namespace {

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

} // namespace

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

bool ScriptState::CreateSandboxed()
{
    Close();
    m_pState = luaL_newstate();
    if (!m_pState) {
        LogWarning("ScriptState::CreateSandboxed: out of memory\n");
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
    return true;
}

void ScriptState::Close()
{
    if (m_pState) {
        lua_close(m_pState);
        m_pState = nullptr;
    }
}
