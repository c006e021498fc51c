// links: game_app
// One automatic resolution of an encounter of two sides of a hundred ships
// each at an owned planet, as the host runs it for an encounter nobody
// fights: destroyers, cruisers and dreadnoughts armed with shipped lasers,
// cannons, missiles and point defence. Goal: under 5 ms per resolution.
//
// The data tree is found through QV_DATA_DIR, else beside the build folder
// (<build>/../data), else in the packed archives (<build>/run/*.gob).
#include "BenchData.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StringTable.h"
#include "game/app/DefinitionLabels.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolveCombat.h"
#include "game/strategy/server/StrategyServer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The first call reads the data and later calls hand back the same object. The results of the
// individual loads are not looked at here, so the caller decides by the pointer and by whether
// there is a weapon dictionary.
const GameDefinitions* LoadDefinitions()
{
    // Static, so the definitions outlive the battle, whose designs hold plain pointers to weapons
    // of the dictionary.
    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    if (s_pDefinitions)
        return s_pDefinitions.get();
    SetConsoleVerbosity(0);
    RegisterDefinitionLabels();
    // The mounts come before the loads below, which name their files by paths relative to the data
    // tree.
    FileSystem::Initialise(benchdata::DataMounts());
    SpeciesInfo::Init();
    ShipClassEdict::Init();
    StringTable::Load("Locale/English/Strings.csv");
    GlobalConsts::LoadAll();
    s_pDefinitions = std::make_unique<GameDefinitions>();
    s_pDefinitions->LoadGameDefinitions();
    return s_pDefinitions.get();
}

// Two players, their designs and fleets, and the encounter at the second
// player's colony.
class Battle {
public:
    // Builds the scene in dependency order: players and their designs first, then the system, then
    // a fleet of ships for each player, entered in the encounter as one participant.
    explicit Battle(const WeaponDictionary& weapons) : m_Server(77)
    {
        // Looks a weapon up by its name in the data. The loop over the banks tests for null, so a
        // name that isn't found leaves its bank out of the design instead of storing a null
        // weapon.
        auto weapon = [&weapons](const char* name) {
            return WeaponList::FindByName(weapons.GetWeapons(), name);
        };
        // Rows are ship classes 0 to 2 and columns are banks 0 to 2, so armament[2][1] is the
        // second bank of the largest class.
        const Weapon* armament[3][3] = {{weapon("las_grn"), weapon("mis_heavy"), weapon("las_pd")},
                                        {weapon("can_fusion"), weapon("mis_heavy"), weapon("las_pd")},
                                        {weapon("bem_particle"), weapon("can_plasma"), weapon("mis_heavy")}};
        const float health[3] = {150.0f, 400.0f, 1200.0f};
        for (int32_t p = 0; p < 2; ++p) {
            StrategyPlayer* player = m_Server.AddPlayer(0x10000000u + static_cast<uint32_t>(p) * 0x10u);
            player->m_Species = SPECIES_HUMAN;
            for (int32_t c = 0; c < 3; ++c) {
                auto design = std::make_unique<ShipDesign>();
                design->m_ShipClass = c;
                design->m_MaxHealth = TripleSum(health[c], health[c], health[c]);
                for (int32_t b = 0; b < 3; ++b)
                    if (armament[c][b])
                        design->m_Weapons.push_back({b, 0, armament[c][b]});
                // Three designs are added per player, in player order, so the design of class c
                // for player p is at p * 3 + c. The choice of design for each ship below relies on
                // this order.
                m_Designs.push_back(std::move(design));
            }
        }
        // The system belongs to the second player (index 1), which makes the first player's fleet
        // the visitor at a populated colony.
        StarSystem* system = m_Server.CreateSystem(0x20000000u);
        system->SetOwner(m_Server.GetPlayerAt(1));
        system->m_Population = 500000000;
        m_Encounter.InitAtLocation(system);
        m_Encounter.m_ID = 1;
        for (int32_t p = 0; p < 2; ++p) {
            StrategyPlayer* player = m_Server.GetPlayerAt(p);
            StarFleet* fleet = m_Server.CreateFleet(m_Server.NextObjectID(), player, Vec3(0, 0, 0), nullptr);
            for (int32_t s = 0; s < 100; ++s) {
                // Of each hundred ships, 0 to 59 are class 0, 60 to 89 class 1 and 90 to 99 class
                // 2, so a side has 60, 30 and 10 of them. For p = 1 and s = 75 the index is 3 + 1
                // = 4, the second player's class 1 design.
                ShipDesign* design = m_Designs[static_cast<size_t>(p * 3 + (s < 60   ? 0
                                                                            : s < 90 ? 1
                                                                                     : 2))]
                                         .get();
                StarShip* ship = m_Server.CreateShip(m_Server.NextObjectID(), player, design);
                // Each ship is set to its design's full health, so both sides start undamaged.
                ship->m_Health = design->GetMaxHealth();
                ship->m_Rank = 12;
                // CreateShip returns a plain pointer, and wrapping it here passes the ownership to
                // the fleet. Nothing else may delete the ship afterwards.
                fleet->AddShip(std::unique_ptr<StarShip>(ship));
            }
            TurnEncounter::Participant participant;
            participant.m_pPlayer = player;
            participant.m_Fleets.push_back(fleet);
            m_Encounter.m_Participants.push_back(participant);
        }
    }

    StrategyServer m_Server;
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
    TurnEncounter m_Encounter;
};

// The battle is built once, outside the timed loop, and each iteration resolves that same
// encounter. The time is therefore the resolver's, without the cost of creating two hundred ships.
void BM_AutoResolveTwoHundredShipsAtAPlanet(benchmark::State& state)
{
    const GameDefinitions* definitions = LoadDefinitions();
    if (!definitions || !definitions->GetWeaponDictionary()) {
        state.SkipWithError("the game definitions did not load");
        return;
    }
    Battle battle(*definitions->GetWeaponDictionary());
    // Left empty: no player has given an answer for the encounter, so the resolver runs without
    // any recorded decisions.
    CombatParticipantList decisions;
    // The fixed seed repeats the same sequence of draws in each run. The source lives outside the
    // loop, so each resolution continues the sequence where the last one stopped instead of
    // replaying the same battle.
    RandomSource random(5);
    size_t destroyed = 0;
    for (auto _ : state) {
        // A new result for each iteration keeps one resolution's lists from piling up on the next.
        // Its construction and destruction are part of the measured time.
        CombatResultRecord result;
        AutoResolverHandle(random, battle.m_Encounter, decisions, result).Run(1);
        destroyed = result.m_IdList1.size();
        benchmark::DoNotOptimize(destroyed);
    }
    // This is the count from the last resolution only, not a sum or a mean over the iterations.
    state.counters["destroyed"] = static_cast<double>(destroyed);
}
BENCHMARK(BM_AutoResolveTwoHundredShipsAtAPlanet)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
