#pragma once
// The proof battle's content, shared by its end-to-end test and its bench:
// six destroyer designs of our own (three a side, together carrying all
// eleven payload kinds), the environment script whose ship blocks field both
// sides from the start, the launch of two hostile players, and each side's
// opening orders (fleet stance Aggressive, then every ship attacks an enemy).
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace proofbattle {

inline constexpr int32_t kShipsPerSide = 100;
inline const char* const kEnvironment = "proof.combat";
inline const char* const kCommandSection = "Species/Human/sections/DECommand.shipsection";
inline const char* const kEngineSection = "Species/Human/sections/DEFusion.shipsection";

// A design's mission section: a torpedo boat's hull with two weapons of our
// choosing.
struct ProofDesign {
    const char* m_Section;
    const char* m_Weapons[2];
};

// Each side's three designs; together they carry all eleven payload kinds.
inline const ProofDesign kDesigns[2][3] = {
    {{"PRBolter.shipsection", {"can_fusion", "clt_meson"}},   // bolt, chain lightning
     {"PRLancer.shipsection", {"trp_photon", "mis_heavy"}},   // torpedo, missile
     {"PRWarden.shipsection", {"min_nuke", "grp_hook"}}},     // mine, grapple
    {{"PRStriker.shipsection", {"las_xray", "rdr_strike"}},   // beam, rider
     {"PRBreaker.shipsection", {"sge_driver", "nod_cannon"}}, // siege, node cannon
     {"PRShade.shipsection", {"wrt_shade", "las_red"}}},      // wraith, beam
};

inline std::string ProofSectionText(const ProofDesign& design)
{
    std::string text = "shipsection\n{\n  section_type mission\n  section_class destroyer\n"
                       "  model \"Species/Human/art/sections/DETorpedo.X\"\n"
                       "  dam_model \"Species/Human/art/sections/DETorpedo_dam.X\"\n"
                       "  dam_socket_fore CommandNode\n  dam_socket_aft EngineNode\n"
                       "  socket_fore CommandNode\n  socket_aft EngineNode\n"
                       "  mass 1000\n  health 150\n  crew 20\n  cost 250\n  cpoints 1\n"
                       "  netforcelimits\n  {\n    speed 70\n    rotspeed 56\n    force_forward 4800\n"
                       "    force_right 1200\n    force_up 1200\n    torque_yaw 20000000\n"
                       "    torque_pitch 15000000\n    torque_roll 15000000\n  }\n";
    const char* const mounts[2] = {"Mount01", "Mount03"};
    for (int i = 0; i < 2; ++i) {
        text += std::string("  bank\n  {\n    turretclass standard\n    turretsize small\n") +
                "    weapon Weapons/" + design.m_Weapons[i] + ".weapon\n    mount\n    {\n      node " +
                mounts[i] +
                "\n      min_azimuth -180\n      max_azimuth 180\n      min_inclination -60\n"
                "      max_inclination 85\n    }\n  }\n";
    }
    return text + "}\n";
}

// The environment: the end condition, then a hundred ships a side in two
// facing blocks of ten by ten.
inline std::string ProofEnvironmentText(int32_t shipsPerSide, float offsetY = 0.0f)
{
    std::string text = "CombatEnv\n{\n  local_star 0\n}\n\nEndCondition\n{\n  time 900\n  elimination 1\n}\n";
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t i = 0; i < shipsPerSide; ++i) {
            const ProofDesign& design = kDesigns[side][i % 3];
            const float x = (side == 0 ? -1.0f : 1.0f) * (900.0f + 120.0f * static_cast<float>(i / 50));
            const float y = 120.0f * static_cast<float>(i % 10) - 540.0f + offsetY;
            const float z = 120.0f * static_cast<float>((i / 10) % 5) - 240.0f;
            text += "Ship\n{\n  player " + std::to_string(side + 1) + "\n  species Human\n" +
                    "  section_mission " + design.m_Section + "\n  section_command " + kCommandSection +
                    "\n  section_engine " + kEngineSection + "\n  pos \"" + std::to_string(x) + " " +
                    std::to_string(y) + " " + std::to_string(z) + "\"\n  rot \"0 " +
                    (side == 0 ? "90" : "-90") + " 0\"\n}\n";
        }
    }
    return text;
}

inline bool WriteProofFile(const char* path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The six sections and the environment, into the current directory.
inline bool WriteProofFiles(int32_t shipsPerSide, float offsetY = 0.0f)
{
    bool ok = true;
    for (const auto& side : kDesigns)
        for (const ProofDesign& design : side)
            ok = WriteProofFile(design.m_Section, ProofSectionText(design)) && ok;
    return WriteProofFile(kEnvironment, ProofEnvironmentText(shipsPerSide, offsetY)) && ok;
}

inline PlayerLaunchParams ProofPlayer(const char* name, int32_t id, int32_t role)
{
    PlayerLaunchParams player;
    player.m_Name = name;
    player.m_PlayerId = id;
    player.m_Role = role;
    player.m_Species = 0;
    return player;
}

// Two hostile players, no planet, no node points: the ships are the battle.
inline CombatLaunchParams ProofLaunch()
{
    CombatLaunchParams launch;
    launch.m_Name = CombatLaunchParams::kLoadName;
    launch.m_EnvironmentName = kEnvironment;
    launch.m_StrategyTurn = 40;
    launch.m_WorldSeed = 20261218;
    launch.m_SecondSeed = 81216202;
    launch.m_SystemName = "Proving Ground";
    launch.m_Players.push_back(ProofPlayer("Aster", 11, PlayerLaunchParams::kRoleAttacker));
    launch.m_Players.push_back(ProofPlayer("Brisk", 12, PlayerLaunchParams::kRoleDefender));
    launch.m_RelationSize = 2;
    launch.m_RelationCount = 1;
    launch.m_Relations.assign(1, 0);
    return launch;
}

// The same battle for two computer players that start with hold fire, a
// Human and a Roru, at a populated planet of no one's: both rally, each
// releases its hold fire by its species' rule, and both sort their ships
// into squads. The fleets stand clear of the planet's kill zone.
inline constexpr float kComputerFleetOffsetY = 12000.0f;
inline constexpr int32_t kComputerSpecies[2] = {0, 3};

inline CombatLaunchParams ProofComputerLaunch()
{
    CombatLaunchParams launch = ProofLaunch();
    for (int32_t p = 0; p < 2; ++p) {
        PlayerLaunchParams& player = launch.m_Players[static_cast<size_t>(p)];
        player.m_bAI = true;
        player.m_bStartHoldFire = true;
        player.m_Species = kComputerSpecies[p];
    }
    CombatPlanetFigures figures;
    figures.m_Population = 500000000.0f;
    launch.SetPlanet(-1, "Proving Rock", figures, 0);
    return launch;
}

// The proof battle at the second player's planet, with the battlefield
// around it: twelve defence platforms of that player, four of each class, on
// their orbit; the asteroid belt, the moon and three node points that both
// players know. The fleets stand clear of the planet as above.
inline constexpr int32_t kBattlefieldPlatforms = 12;
inline const char* const kPlatformSections[3] = {"Species/Human/sections/DEDefencePlatform.shipsection",
                                                 "Species/Human/sections/CRDefencePlatform.shipsection",
                                                 "Species/Human/sections/DNDefencePlatform.shipsection"};

inline CombatLaunchParams ProofBattlefieldLaunch()
{
    CombatLaunchParams launch = ProofLaunch();
    CombatPlanetFigures figures;
    figures.m_Population = 40.0f;
    figures.m_Infrastructure = 25.0f;
    figures.m_Suitability = 9.0f;
    launch.m_Players[1].m_bHasPlanet = true;
    launch.SetPlanet(1, "Proving Rock", figures, 0);
    for (int32_t i = 0; i < kBattlefieldPlatforms; ++i) {
        ShipLaunchParams record;
        record.m_DesignName = "Bastion";
        record.m_CombatPlayerIndex = 1;
        record.m_Species = 0;
        ShipSectionEntry entry;
        entry.m_SectionPath = kPlatformSections[i % 3];
        record.m_Sections.push_back(entry);
        launch.m_Ships.push_back(record);
    }
    launch.m_TerrainFlags = GameCombatSim::TERRAIN_ASTEROIDBELT | GameCombatSim::TERRAIN_MOON;
    const char* const names[3] = {"Vesk Line", "Orrin Line", "Tamber Line"};
    for (int32_t n = 0; n < 3; ++n) {
        NodePointRecord node;
        node.m_Heading = 2.0943952f * static_cast<float>(n) + 0.5f;
        node.m_NodeId = 501 + n;
        node.m_Name = names[n];
        node.m_Threshold = 4.0f;
        node.m_LinkId = 601 + n;
        node.m_PlayerIds = {11, 12};
        launch.m_NodePoints.push_back(node);
    }
    return launch;
}

// The squads' battle: two computer players of thirty ships each, without
// hold fire, at a populated planet of no one's that both may attack. Each
// side stands in two groups 5200 apart, so its squads start spread out, and
// the second side's strikers carry riders. The rules give 600 s.
inline constexpr int32_t kSquadShipsPerSide = 30;
inline constexpr float kSquadFleetOffsetY = 9000.0f;
inline constexpr float kSquadTimeLimit = 600.0f;

inline std::string ProofSquadEnvironmentText()
{
    std::string text = "CombatEnv\n{\n  local_star 0\n}\n\nEndCondition\n{\n  time 600\n  elimination 1\n}\n";
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t i = 0; i < kSquadShipsPerSide; ++i) {
            const ProofDesign& design = kDesigns[side][i % 3];
            const float group = i % 2 == 0 ? -2600.0f : 2600.0f;
            const float x = (side == 0 ? -1.0f : 1.0f) * (2500.0f + 150.0f * static_cast<float>((i / 2) % 3));
            const float y = kSquadFleetOffsetY + group + 150.0f * static_cast<float>((i / 6) % 5);
            text += "Ship\n{\n  player " + std::to_string(side + 1) + "\n  species Human\n" +
                    "  section_mission " + design.m_Section + "\n  section_command " + kCommandSection +
                    "\n  section_engine " + kEngineSection + "\n  pos \"" + std::to_string(x) + " " +
                    std::to_string(y) + " 0\"\n  rot \"0 " + (side == 0 ? "90" : "-90") + " 0\"\n}\n";
        }
    }
    return text;
}

inline CombatLaunchParams ProofSquadLaunch()
{
    CombatLaunchParams launch = ProofLaunch();
    for (int32_t p = 0; p < 2; ++p) {
        PlayerLaunchParams& player = launch.m_Players[static_cast<size_t>(p)];
        player.m_bAI = true;
        player.m_Species = kComputerSpecies[p];
    }
    CombatPlanetFigures figures;
    figures.m_Population = 500000000.0f;
    launch.SetPlanet(-1, "Proving Rock", figures, 0);
    return launch;
}

// The player's opening orders: the fleet stance Aggressive, then each ship
// attacks the enemy of its own index (force fire, so it closes in).
inline std::vector<std::unique_ptr<CombatCommand>> ProofOrders(GameCombatSim& battle, int32_t player)
{
    std::vector<std::unique_ptr<CombatCommand>> orders;
    orders.push_back(std::make_unique<CombatCommandFleetSetStance>(player, STANCE_AGGRESSIVE));
    const CombatPlayer* mine = battle.GetPlayer(player);
    const CombatPlayer* enemy = battle.GetPlayer(1 - player);
    if (!mine || !enemy || enemy->m_Ships.empty())
        return orders;
    for (size_t i = 0; i < mine->m_Ships.size(); ++i) {
        auto attack = std::make_unique<CombatCommandShipAttack>();
        BankTargetedId attacker;
        attacker.m_ShipId = static_cast<int32_t>(mine->m_Ships[i]->GetID());
        attack->m_Attackers.push_back(attacker);
        attack->m_TargetId = static_cast<int32_t>(enemy->m_Ships[i % enemy->m_Ships.size()]->GetID());
        attack->m_TargetFlags = 2;
        orders.push_back(std::move(attack));
    }
    return orders;
}

} // namespace proofbattle
