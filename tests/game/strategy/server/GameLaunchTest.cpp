// The launch of a new game from its set-up: the galaxy generator's settings,
// teams as alliances, the players' starting systems, and that one set-up
// gives the same game on every machine (here two processes).
#include "engine/net/NetTestSupport.h"

#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/DesignDefinitions.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategyServerTunables.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/strategy/server/LaunchSetup.h"
#include "game/strategy/server/ScriptGameSetup.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

float LaunchDistance(const Vec3& a, const Vec3& b)
{
    Vec3 d;
    Vec3Subtract(d, a, b);
    return Vec3Length(d);
}

// The shipped definitions and data, mounted for the test alone: the file
// system is left shut down, as the other tests expect to find it.
class GameLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
    }
    void TearDown() override { FileSystem::Shutdown(); }
};

GameSetupParams LaunchSetup(int32_t players, int32_t systems, uint32_t seed = 5150)
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Seed = seed;
    setup.m_Game.m_Settings.m_SystemCount = systems;
    setup.m_Game.m_Settings.m_MaxPlayers = 8;
    const int32_t species[] = {SPECIES_HUMAN, SPECIES_REZID, SPECIES_VARU, SPECIES_RORU};
    for (int32_t i = 0; i < players; ++i) {
        PlayerSetupRecord entry;
        entry.m_Name = "Player " + std::to_string(i);
        entry.m_Species = species[i % 4];
        setup.m_PlayerSetups.push_back(entry);
    }
    return setup;
}

// Launches quietly; the server's log is not the test's.
bool Launch(StrategyServer& server, const GameSetupParams& setup)
{
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(0);
    const bool started = server.InitGame(setup, nullptr);
    SetConsoleVerbosity(verbosity);
    return started;
}

TEST_F(GameLaunch, TheGalaxyGivesStartingSystemsToAsManyPositionsAsThereArePlayers)
{
    struct Case {
        const char* m_What;
        int32_t m_Systems, m_MaxPlayers, m_Players, m_Colonies;
        int32_t m_Positions;    // positions the generator lays out
        int32_t m_WithColonies; // the first positions that get colonies
        int32_t m_Each;         // colonies of each of those
    };
    const Case cases[] = {
        {"200 systems, 8 positions, 3 players", 200, 8, 3, 5, 8, 3, 5},
        {"10 systems: 10 / 3 each at most", 10, 8, 3, 5, 8, 3, 3},
        {"more players than positions", 200, 4, 6, 5, 4, 4, 5},
        {"more players than positions, few systems", 10, 4, 6, 5, 4, 4, 2},
        {"more positions than the generator has", 200, 20, 3, 1, 14, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_What);
        GameSettings settings;
        settings.m_SystemCount = c.m_Systems;
        settings.m_MaxPlayers = c.m_MaxPlayers;
        settings.m_InitialColonies = c.m_Colonies;
        settings.m_SystemSettings[0] = 1.5f;
        const MapGenSettings map = MakeLaunchMapSettings(settings, c.m_Players, 77u);
        EXPECT_EQ(map.m_NumSystems, c.m_Systems);
        EXPECT_EQ(map.m_NumPlayers, c.m_Positions);
        EXPECT_EQ(map.m_Seed, 77u);
        EXPECT_EQ(map.m_SeparationOffset, 1.5f);
        for (int32_t i = 0; i < MapGenSettings::kMaxPlayers; ++i)
            EXPECT_EQ(map.m_StartCount[i], i < c.m_WithColonies ? c.m_Each : 0) << "position " << i;
    }
}

TEST_F(GameLaunch, EveryTeamWithMembersIsAnAllianceAndATeamOutsideTheGameJoinsNone)
{
    // Two teams: player 0 alone in team 1, players 1 and 3 in team 0, player
    // 2 names team 5 of 2 and player 4 none.
    const std::vector<AllianceState> teams = MakeLaunchTeams(2, {1, 0, 5, 0, -1});
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0].m_AllianceId, 0);
    EXPECT_EQ(teams[0].m_AllianceMask, 0b1010u);
    EXPECT_EQ(teams[1].m_AllianceId, 1);
    EXPECT_EQ(teams[1].m_AllianceMask, 0b0001u);
    EXPECT_EQ(teams[1].m_NonAggressionMask, 0u);
    EXPECT_TRUE(MakeLaunchTeams(0, {0, 0}).empty()) << "a game without teams";

    // Through the launch, with alliances switched off: still alliances.
    GameSetupParams setup = LaunchSetup(3, 30);
    setup.m_Game.m_Settings.m_TeamCount = 2;
    setup.m_Game.m_Settings.m_bAlliances = false;
    setup.m_PlayerSetups[0].m_Team = 1;
    setup.m_PlayerSetups[1].m_Team = 5;
    setup.m_PlayerSetups[2].m_Team = -1;
    StrategyServer server(1);
    ASSERT_TRUE(Launch(server, setup));
    EXPECT_EQ(server.GetPlayerAt(0)->m_Team.m_AllianceId, 1);
    EXPECT_EQ(server.GetPlayerAt(0)->m_Team.m_AllianceMask, server.GetPlayerAt(0)->GetPlayerBit());
    EXPECT_EQ(server.GetPlayerAt(1)->m_Team.m_AllianceId, -1);
    EXPECT_EQ(server.GetPlayerAt(2)->m_Team.m_AllianceId, -1);
}

// Each player's first start system is its home; a scenario's galaxy record
// whose start list names a system the galaxy does not have loses that entry,
// logged, and the launch goes on.
TEST_F(GameLaunch, AStartSystemOutsideTheGalaxyIsSkippedWithALogLine)
{
    auto record = std::make_unique<MapGenParams>();
    record->SetSystemCount(6);
    record->SetPlayerCount(2);
    record->AddToGroup(0, 1);
    record->AddToGroup(0, 5);
    record->AddToGroup(1, 2);
    // The galaxy shrinks after the lists were made.
    record->SetSystemCount(4);
    for (int32_t i = 0; i < 4; ++i)
        record->GetPositionList()[static_cast<size_t>(i)] = Vec3(static_cast<float>(i) * 4.0f, 0.0f, 0.0f);

    GameSetupParams setup = LaunchSetup(2, 4);
    StrategyServer server(1);
    nettest::LogCapture log(4);
    ASSERT_TRUE(sv_BeginGameSetupImpl(&server));
    ASSERT_TRUE(SetScriptGameSetup(std::move(record)));
    const bool launched = server.LaunchNewGame(setup);
    sv_EndGameSetupImpl();
    ASSERT_TRUE(launched);
    EXPECT_EQ(server.GetSystemCount(), 4);
    EXPECT_EQ(server.GetPlayerAt(0)->m_pHomeSystem, server.GetStarSystem(1));
    EXPECT_EQ(server.GetPlayerAt(1)->m_pHomeSystem, server.GetStarSystem(2));
    EXPECT_NE(log.Text().find("start system 5 of player 0 is no system of the game; skipped"),
              std::string::npos)
        << log.Text();
}

// Every player of every species starts with designs its own starting techs
// allow, and every fleet it starts with can leave home: the designs are
// checked as a saved game's are after a load, and each fleet is sent to the
// nearest system its move check allows and moved turn by turn.
TEST_F(GameLaunch, EverySpeciesStartsWithValidDesignsAndFleetsThatMove)
{
    // Three starting systems each: the Rezid's gates leave home only for another gate.
    GameSetupParams setup = LaunchSetup(5, 120);
    setup.m_Game.m_Settings.m_InitialColonies = 3;
    const int32_t species[] = {SPECIES_HUMAN, SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU, SPECIES_VARU};
    for (size_t i = 0; i < std::size(species); ++i)
        setup.m_PlayerSetups[i].m_Species = species[i];
    // The launch reads the current definitions: the shipped ones, loaded
    // again when another test left others in their place.
    std::unique_ptr<GameDefinitions> shipped;
    if (GameDefinitions::GetCurrent() != modeltest::ShippedDefinitions()) {
        const unsigned quiet = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        shipped = std::make_unique<GameDefinitions>();
        shipped->LoadGameDefinitions();
        SetConsoleVerbosity(quiet);
    }
    StrategyServer server(1);
    ASSERT_TRUE(Launch(server, setup));

    const DesignDefinitions defs = DesignDefinitions::Current();
    int32_t designs = 0;
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        const StrategyPlayer* player = server.GetPlayerAt(p);
        if (player->IsNPC())
            continue;
        for (const ShipDesign* design : player->m_Designs) {
            const int32_t result = design->Validate(defs);
            EXPECT_EQ(result, VR_OK) << SpeciesName(player->m_Species) << " " << player->m_Name << ": "
                                     << design->m_Blueprint.m_Name << " " << ValidationResultName(result);
            ++designs;
        }
    }
    // Five each, the Rezid gate and the Varu bore; the rebels start with none.
    EXPECT_EQ(designs, 5 * 5 + 2);

    struct Departure {
        StarFleet* m_pFleet;
        Vec3 m_Home;
    };
    std::vector<Departure> departures;
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(0);
    for (int32_t f = 0; f < server.GetFleetCount(); ++f) {
        auto* fleet = dynamic_cast<StarFleet*>(server.GetFleetAt(f));
        if (!fleet || fleet->m_bPermanent || !fleet->m_pOwner || fleet->m_pOwner->IsNPC())
            continue;
        const StarMapNode* home = fleet->GetLocation();
        ASSERT_NE(home, nullptr);
        std::vector<StarSystem*> targets;
        for (int32_t s = 0; s < server.GetSystemCount(); ++s)
            if (server.GetStarSystem(s) != home)
                targets.push_back(server.GetStarSystem(s));
        std::stable_sort(targets.begin(), targets.end(), [&](const StarSystem* a, const StarSystem* b) {
            return LaunchDistance(a->m_Position, fleet->m_Position) <
                   LaunchDistance(b->m_Position, fleet->m_Position);
        });
        StarMapNode* target = nullptr;
        for (StarSystem* system : targets) {
            uint32_t bits = 0;
            if (fleet->GetRouteKind(fleet, system, std::nullopt, &bits) != 0 && bits == 0) {
                target = system;
                break;
            }
        }
        EXPECT_NE(target, nullptr) << SpeciesName(fleet->m_pOwner->m_Species) << " fleet " << fleet->m_Name
                                   << " has nowhere to go";
        if (target && server.MoveFleet(fleet, &target, 1))
            departures.push_back({fleet, fleet->m_Position});
    }
    for (int32_t turn = 0; turn < 5; ++turn)
        server.MoveFleets();
    SetConsoleVerbosity(verbosity);
    // The Rezid's home gate group and the Varu bore.
    EXPECT_EQ(departures.size(), 2u);
    for (const Departure& departure : departures)
        EXPECT_GT(LaunchDistance(departure.m_pFleet->m_Position, departure.m_Home), 0.0f)
            << SpeciesName(departure.m_pFleet->m_pOwner->m_Species) << " fleet " << departure.m_pFleet->m_Name
            << " never left home";
}

// What a launch made, as text: the suitabilities, every system's drawn
// values, colour, easter egg and name, every player's colour, badge, avatar
// and home, and the game's state checksum (node paths included).
std::string DescribeLaunch(const StrategyServer& server)
{
    std::string text;
    char line[512];
    for (int32_t species = 0; species < StrategySim::kSpeciesSuitabilityCount; ++species) {
        snprintf(line, sizeof(line), "suit %d %.9g\n", species, server.GetSpeciesSuitability(species));
        text += line;
    }
    for (int32_t i = 0; i < server.GetSystemCount(); ++i) {
        const StarSystem* system = server.GetStarSystem(i);
        snprintf(line, sizeof(line), "system %u %s %.9g %.9g %.9g %d %.9g %d %d %.9g %.9g %.9g %d %d\n",
                 system->GetID(), system->m_Name.c_str(), system->m_Position.x, system->m_Position.y,
                 system->m_Position.z, system->m_Size, system->m_Suitability, system->m_Resources,
                 system->m_AsteroidResources, system->m_Colour.m_Red, system->m_Colour.m_Green,
                 system->m_Colour.m_Blue, system->m_EasterEggID, system->GetOwner() ? 1 : 0);
        text += line;
    }
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        const StrategyPlayer* player = server.GetPlayerAt(p);
        snprintf(line, sizeof(line), "player %u %s %d %.9g %.9g %.9g %s %s %u %d %d %d\n", player->GetID(),
                 player->m_Name.c_str(), player->m_Color.m_Code[0], player->m_Color.m_Red,
                 player->m_Color.m_Green, player->m_Color.m_Blue, player->m_Badge.c_str(),
                 player->m_Avatar.c_str(), player->m_pHomeSystem ? player->m_pHomeSystem->GetID() : 0u,
                 player->m_Species, player->m_bRebelAI ? 1 : 0, player->m_Team.m_AllianceId);
        text += line;
    }
    const TradeSectorList* trade = server.GetTradeSectorList();
    for (int32_t i = 0; trade && i < trade->GetSectorCount(); ++i) {
        const TradeSector* sector = trade->GetSector(i);
        snprintf(line, sizeof(line), "sector %u %.9g %.9g %.9g %zu\n", sector->GetID(), sector->m_Centre.x,
                 sector->m_Centre.y, sector->m_Centre.z, sector->m_Systems.size());
        text += line;
    }
    snprintf(line, sizeof(line), "checksum %d\n", server.ComputeSyncChecksum());
    return text + line;
}

// The same set-up launched in this process and in a forked one: the same game.
TEST_F(GameLaunch, OneSetUpGivesTheSameGameInTwoProcesses)
{
    const GameSetupParams setup = LaunchSetup(4, 120);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        StrategyServer server(7);
        const std::string text = Launch(server, setup) ? DescribeLaunch(server) : std::string("failed");
        size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = write(fds[1], text.data() + written, text.size() - written);
            if (n <= 0)
                _exit(2);
            written += static_cast<size_t>(n);
        }
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::string child;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0)
        child.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A server made with another seed: the set-up's seed is what counts.
    StrategyServer server(99);
    ASSERT_TRUE(Launch(server, setup));
    const std::string own = DescribeLaunch(server);
    EXPECT_EQ(own, child);
    EXPECT_EQ(server.GetSystemCount(), 120);
    // The four players, then a rebel for each of their four species.
    ASSERT_EQ(server.GetPlayerCount(), 8);
    for (int32_t p = 0; p < 8; ++p)
        EXPECT_EQ(server.GetPlayerAt(p)->m_bRebelAI, p >= 4) << p;
    // The trade sectors: the set-up's system distance (0) plus TRADE_SECTOR_SIZE.
    EXPECT_GT(server.GetTradeSectorList()->GetSectorCount(), 0);
    EXPECT_EQ(server.GetTradeSectorList()->m_SectorSize, TradeSectorList::GridStep(g_TradeSectorSize));

    // Another seed gives another galaxy.
    StrategyServer other(99);
    ASSERT_TRUE(Launch(other, LaunchSetup(4, 120, 5151)));
    EXPECT_NE(DescribeLaunch(other), own);
}

} // namespace
