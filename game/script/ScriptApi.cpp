#include "game/script/ScriptApi.h"

#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptState.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptClientRead.h"
#include "game/script/ScriptHandles.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <tolua++.h>

#include <cfloat>
#include <cstdio>

// Made by tolua++ from ScriptApi.pkg.
int tolua_ScriptApi_open(lua_State* state);

namespace {

ScriptAppHooks s_AppHooks;

// The type names in the order scripts and saved traces know them.
const char* const kTypeNames[] = {
    "cl_Player",
    "Game::StarShip",
    "cl_ShipDesign",
    "Game::ServerPlayer",
    "Game::ServerSystem",
    "cl_Ship",
    "sv_Player",
    "sv_ShipDesign",
    "cl_System",
    "NetworkID",
    "cl_CombatStats",
    "sv_Ship",
    "cl_Fleet",
    "cl_Path",
    "cl_BuildOrder",
    "Game::ShipDesign",
    "Game::StrategyPlayer",
    "sv_System",
    "Game::StarFleet",
    "Game::StarMapNode",
    "cl_StarMapNode",
    "sv_Fleet",
    "protected cl_StarMapNode",
};

void RegisterScriptApiTypes(lua_State* state)
{
    for (const char* name : kTypeNames)
        tolua_usertype(state, name);
}

// The collector of every handle type but cl_Path: frees the handle, never
// the object it names.
template <typename T> int ScriptApiCollect(lua_State* state)
{
    delete static_cast<T*>(tolua_tousertype(state, 1, nullptr));
    return 0;
}

int ScriptApiCollectPath(lua_State* state)
{
    auto* path = static_cast<cl_Path*>(tolua_tousertype(state, 1, nullptr));
    if (path)
        FreeScriptPath(*path);
    delete path;
    return 0;
}

void SetCollector(lua_State* state, const char* type, lua_CFunction collector)
{
    luaL_getmetatable(state, type);
    lua_pushstring(state, ".collector");
    lua_pushcfunction(state, collector);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

// A handle made by new belongs to the collector like one of new_local: a
// script cannot free it, and the state would otherwise keep it for ever.
void CollectNewHandles(lua_State* state, const char* type)
{
    luaL_getmetatable(state, type);
    lua_pushstring(state, "new_local");
    lua_rawget(state, -2);
    if (lua_isfunction(state, -1)) {
        lua_pushstring(state, "new");
        lua_insert(state, -2);
        lua_rawset(state, -3);
    } else {
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
}

template <typename T> void OwnHandles(lua_State* state, const char* type)
{
    SetCollector(state, type, ScriptApiCollect<T>);
    CollectNewHandles(state, type);
}

// --- Sealing ---
// The binding runtime keeps its bookkeeping in the types' metatables, and
// hands scripts the metatables themselves as class tables: through a handle
// or a class a script could reach a type's collector, free a handle it still
// holds and use it after the free, or cast a handle to another type. A game
// state is sealed: keys that start with "." or "__" read as nil and cannot
// be set, getmetatable() hides the metatables, the class globals become
// proxies that only construct, and the runtime's own table (tolua) goes.

const char* const kUserTypes[] = {
    "cl_Player",     "sv_Player",     "cl_StarMapNode", "cl_System",      "sv_System",
    "cl_Fleet",      "sv_Fleet",      "cl_Ship",        "sv_Ship",        "cl_ShipDesign",
    "sv_ShipDesign", "cl_BuildOrder", "cl_Path",        "cl_CombatStats",
};

bool IsHiddenKey(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TSTRING)
        return false;
    const char* key = lua_tostring(state, index);
    return key[0] == '.' || (key[0] == '_' && key[1] == '_');
}

int GuardedIndex(lua_State* state)
{
    if (IsHiddenKey(state, 2)) {
        lua_pushnil(state);
        return 1;
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 2);
    lua_call(state, 2, 1);
    return 1;
}

int GuardedNewIndex(lua_State* state)
{
    if (IsHiddenKey(state, 2))
        return luaL_error(state, "this field cannot be set");
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 2);
    lua_pushvalue(state, 3);
    lua_call(state, 3, 0);
    return 0;
}

void GuardEvent(lua_State* state, const char* event, lua_CFunction guard)
{
    lua_pushstring(state, event);
    lua_rawget(state, -2);
    if (lua_isfunction(state, -1)) {
        lua_pushcclosure(state, guard, 1);
        lua_pushstring(state, event);
        lua_insert(state, -2);
        lua_rawset(state, -3);
    } else {
        lua_pop(state, 1);
    }
}

void SealMetatable(lua_State* state, const char* type)
{
    luaL_getmetatable(state, type);
    if (lua_istable(state, -1)) {
        GuardEvent(state, "__index", GuardedIndex);
        GuardEvent(state, "__newindex", GuardedNewIndex);
        lua_pushstring(state, "__metatable");
        lua_pushboolean(state, 0);
        lua_rawset(state, -3);
    }
    lua_pop(state, 1);
}

// A proxy's constructor: upvalues are the runtime's constructor, the real
// class table and the proxy, which stands in for the class as argument 1.
int ProxyConstruct(lua_State* state)
{
    if (lua_gettop(state) >= 1 && lua_rawequal(state, 1, lua_upvalueindex(3))) {
        lua_pushvalue(state, lua_upvalueindex(2));
        lua_replace(state, 1);
    }
    const int arguments = lua_gettop(state);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, arguments, LUA_MULTRET);
    return lua_gettop(state);
}

int RefuseAssignment(lua_State* state)
{
    return luaL_error(state, "a script type cannot be changed");
}

void PushConstructor(lua_State* state, int real, int proxy, const char* name)
{
    lua_pushstring(state, name);
    lua_rawget(state, real);
    lua_pushvalue(state, real);
    lua_pushvalue(state, proxy);
    lua_pushcclosure(state, ProxyConstruct, 3);
}

void ReplaceClassWithProxy(lua_State* state, const char* type)
{
    luaL_getmetatable(state, type);
    const int real = lua_gettop(state);
    lua_newtable(state);
    const int proxy = lua_gettop(state);
    lua_newtable(state); // the proxy's metatable
    const int meta = lua_gettop(state);
    lua_newtable(state); // the members
    const int members = lua_gettop(state);
    lua_pushstring(state, "new_local");
    lua_rawget(state, real);
    const bool constructs = lua_isfunction(state, -1);
    lua_pop(state, 1);
    if (constructs) {
        PushConstructor(state, real, proxy, "new_local");
        lua_setfield(state, members, "new");
        PushConstructor(state, real, proxy, "new_local");
        lua_setfield(state, members, "new_local");
        // Calling the class: the proxy itself is argument 1, as for new_local.
        PushConstructor(state, real, proxy, "new_local");
        lua_setfield(state, meta, "__call");
    }
    lua_pushvalue(state, members);
    lua_setfield(state, meta, "__index");
    lua_pushcfunction(state, RefuseAssignment);
    lua_setfield(state, meta, "__newindex");
    lua_pushboolean(state, 0);
    lua_setfield(state, meta, "__metatable");
    lua_pop(state, 1); // members
    lua_setmetatable(state, proxy);
    lua_setglobal(state, type);
    lua_pop(state, 1); // real
}

void SealScriptApi(lua_State* state)
{
    for (const char* type : kUserTypes) {
        char constType[64];
        std::snprintf(constType, sizeof(constType), "const %s", type);
        SealMetatable(state, type);
        SealMetatable(state, constType);
        ReplaceClassWithProxy(state, type);
    }
    lua_pushnil(state);
    lua_setglobal(state, "tolua");
}

bool SetUpGameState(lua_State* state)
{
    if (RegisterScriptApi(state) != 1)
        return false;
    SealScriptApi(state);
    return true;
}

// math.random for a state of the AI: the client's own generator.
int ClientRandom(lua_State* state)
{
    StrategyClient* client = APIContext::GetTopClient();
    if (!client)
        return luaL_error(state, "math.random: no client");
    const int arguments = lua_gettop(state);
    if (arguments == 0) {
        lua_pushnumber(state, cl_Random());
        return 1;
    }
    const int lo = arguments >= 2 ? luaL_checkint(state, 1) : 1;
    const int hi = arguments >= 2 ? luaL_checkint(state, 2) : luaL_checkint(state, 1);
    luaL_argcheck(state, lo <= hi, arguments, "interval is empty");
    lua_pushnumber(state, cl_Random(lo, hi));
    return 1;
}

int IgnoreSeed(lua_State*)
{
    return 0;
}

} // namespace

int RegisterScriptApi(lua_State* state)
{
    tolua_open(state);
    RegisterScriptApiTypes(state);
    tolua_ScriptApi_open(state);
    OwnHandles<cl_Player>(state, "cl_Player");
    OwnHandles<sv_Player>(state, "sv_Player");
    OwnHandles<cl_StarMapNode>(state, "cl_StarMapNode");
    OwnHandles<cl_System>(state, "cl_System");
    OwnHandles<sv_System>(state, "sv_System");
    OwnHandles<cl_Fleet>(state, "cl_Fleet");
    OwnHandles<sv_Fleet>(state, "sv_Fleet");
    OwnHandles<cl_Ship>(state, "cl_Ship");
    OwnHandles<sv_Ship>(state, "sv_Ship");
    OwnHandles<cl_ShipDesign>(state, "cl_ShipDesign");
    OwnHandles<sv_ShipDesign>(state, "sv_ShipDesign");
    SetCollector(state, "cl_BuildOrder", ScriptApiCollect<cl_BuildOrder>);
    SetCollector(state, "cl_Path", ScriptApiCollectPath);
    SetCollector(state, "cl_CombatStats", ScriptApiCollect<cl_CombatStats>);
    return 1;
}

void InstallGameScriptApi()
{
    ScriptState::SetGameStateSetup(SetUpGameState);
}

void InstallClientRandom(lua_State* state)
{
    lua_getglobal(state, "math");
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    lua_pushcfunction(state, ClientRandom);
    lua_setfield(state, -2, "random");
    lua_pushcfunction(state, IgnoreSeed);
    lua_setfield(state, -2, "randomseed");
    lua_pop(state, 1);
}

void SetScriptAppHooks(const ScriptAppHooks& hooks)
{
    s_AppHooks = hooks;
}

void api_Quit()
{
    if (s_AppHooks.m_Quit)
        s_AppHooks.m_Quit();
}

void api_CloseChat()
{
    if (s_AppHooks.m_CloseChat)
        s_AppHooks.m_CloseChat();
}

void AddAIContextListener(AIContextListener* listener)
{
    StrategyClient* client = APIContext::GetTopClient();
    StrategyAIContext* ai = client ? client->GetAIContext() : nullptr;
    if (ai && listener)
        ai->AddContextListener(listener);
}

GalaxyBounds GetGalaxyBounds()
{
    Box3 box;
    StrategyServer* server = GetScriptServer();
    for (int32_t s = 0; server && s < server->GetSystemCount(); ++s)
        if (const StarSystem* system = server->GetStarSystem(s))
            box.Extend(system->GetPosition());
    GalaxyBounds bounds;
    for (int i = 0; i < 3; ++i) {
        bounds.m_Min[i] = box.m_Min[i];
        bounds.m_Max[i] = box.m_Max[i];
    }
    return bounds;
}
