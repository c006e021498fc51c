/*
 * Runs one input as a Lua script against a small hand-made game and reports whether the engine's
 * own bookkeeping survived it. Each call builds a new world and a new sandboxed state, pushes the
 * world's client, runs the text, calls the turn hook and pops the client again. A file-wide
 * pointer lets the added Lua function reach the current world. The script state has to close
 * before that world goes away.
 */
#include "game/script/ScriptFuzz.h"

#include "engine/core/ScriptState.h"
#include "game/defs/SpeciesInfo.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/FlightPlan.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

extern "C" {
#include <lua.h>
}

#include <memory>
#include <string>
#include <vector>

namespace {

// Small limits keep each input quick; the mechanisms are the game's. The
// budget counts instructions, not the work of a C function or of copying
// varargs inside one, so an input can still take long: smaller limits keep
// that short.
constexpr size_t kFuzzMemoryCap = size_t{4} << 20;
constexpr int64_t kFuzzInstructionBudget = 200'000;
constexpr int32_t kPlayers = 3;
constexpr int32_t kSystems = 6;

// The game a script sees: three players with a design each, six systems in a row and four fleets,
// the same for each input so that a result can be repeated.
class FuzzWorld {
public:
    FuzzWorld() : m_Client(11)
    {
        for (int32_t p = 0; p < kPlayers; ++p) {
            // Ids are spaced 0x10 apart from a fixed base, so player 2 is 0x10000020; the systems
            // use a base of their own and can't collide with them.
            StrategyPlayer* player = m_Client.AddPlayer(0x10000000u + static_cast<uint32_t>(p) * 0x10u);
            player->m_Name = "Player " + std::to_string(p);
            player->m_Species = p == 1 ? SPECIES_VARU : SPECIES_HUMAN;
            auto design = std::make_unique<ShipDesign>();
            design->m_Blueprint.m_Name = "Design " + std::to_string(p);
            player->m_Designs.push_back(design.get());
            m_Designs.push_back(std::move(design));
        }
        for (int32_t s = 0; s < kSystems; ++s) {
            StarSystem* system = m_Client.CreateSystem(0x20000000u + static_cast<uint32_t>(s) * 0x10u);
            system->m_Name = "System " + std::to_string(s);
            system->m_Position = Vec3(static_cast<float>(s) * 3.0f, static_cast<float>(s % 2), 0.0f);
            system->m_Size = s + 1;
            // Systems 0 to 2 belong to the player of the same index; 3 to 5 stay unowned, so
            // scripts meet both cases.
            if (s < kPlayers)
                system->SetOwner(m_Client.GetPlayerAt(s));
        }
        // This is player 0's id from the loop above. That player must exist before the local
        // player is resolved.
        m_Client.SetLocalPlayerId(0x10000000u);
        m_Client.ResolveLocalPlayer();
        m_Client.SetOrdersClosed(false);
        // The owners run 0, 1, 2, 0, so the fourth fleet is player 0's and stands at system 3,
        // which has no owner.
        for (int32_t f = 0; f < 4; ++f) {
            StrategyPlayer* owner = m_Client.GetPlayerAt(f % kPlayers);
            StarSystem* at = m_Client.GetStarSystem(f);
            StarFleet* fleet =
                m_Client.CreateFleet(m_Client.NextObjectID(), owner, at->GetPosition(), nullptr);
            at->AddFleet(fleet);
            for (int32_t s = 0; s < 2; ++s)
                if (StarShip* ship = m_Client.CreateShip(m_Client.NextObjectID(), owner, m_Designs[0].get()))
                    fleet->AddShip(std::unique_ptr<StarShip>(ship));
            fleet->m_FlightPlan.m_Waypoints.push_back(Waypoint(m_Client.GetStarSystem(5)->GetID(), 0));
        }
        m_Client.RefreshSystemCategories();
    }

    // Designs first: the client's ships point at them until the client goes.
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
    StrategyClient m_Client;
};

// Set only for the length of one run, since a plain Lua C function has no other argument here that
// leads to the world.
FuzzWorld* s_pWorld = nullptr;

// Returns 0 because it leaves no results for Lua, and does nothing once the fleets are used up.
int DeleteFirstFleet(lua_State*)
{
    if (s_pWorld && s_pWorld->m_Client.GetFleetCount() > 0)
        s_pWorld->m_Client.DeleteFleet(s_pWorld->m_Client.GetStarFleet(0), true, 0);
    return 0;
}

} // namespace

bool FuzzGameScript(const uint8_t* data, size_t size)
{
    // A static initialised by a lambda runs this setup once per process, on the first input.
    static const bool s_bReady = [] {
        SpeciesInfo::Init();
        InstallGameScriptApi();
        return true;
    }();
    (void)s_bReady;

    FuzzWorld world;
    s_pWorld = &world;
    ScriptState script;
    bool ok = script.CreateSandboxed(kFuzzMemoryCap);
    if (ok) {
        script.SetInstructionBudget(kFuzzInstructionBudget);
        lua_State* state = script.Get();
        lua_pushcfunction(state, DeleteFirstFleet);
        lua_setglobal(state, "fuzz_DeleteFleet");
        // Taken before the push, so a balanced run is back at this depth after the pop.
        const int32_t depth = APIContext::GetDepth();
        PushScriptClient(&world.m_Client);
        script.RunText(reinterpret_cast<const char*>(data), size, "fuzz");
        // Hooks again after the first run, as a game calls them turn after turn.
        script.CallFunction("on_new_turn");
        PopScriptClient();
        ok = APIContext::GetDepth() == depth && lua_gettop(state) == 0;
        // Collects while the world still exists, so finalizers of script objects run against live
        // data.
        lua_gc(state, LUA_GCCOLLECT, 0);
    }
    script.Close();
    s_pWorld = nullptr;
    return ok;
}
