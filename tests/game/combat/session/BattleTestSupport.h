#pragma once
// Launch records and helpers for the battle's tests: a battle built from a
// launch record as the network delivers it, ships brought onto the field,
// and the log of a stretch of code.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/net/BitStream.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/NetPackets.h"
#include "engine/net/NetworkService.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatCommand.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/combat/session/CombatNetworkMessages.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/SpeechEvents.h"

#include "TestSupport.h"

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace battletest {

// Console output at the given verbosity, taken while the object lives.
using LogCapture = qvtest::LogCapture;

// The battle's message families in their wire places, once per program:
// whichever test registers first fixes every id.
inline void RegisterCommandsOnce()
{
    static const bool s_Done = [] {
        OfferCombatCommands();
        OfferCombatNetworkMessages();
        RegisterAllMessages();
        return true;
    }();
    (void)s_Done;
}

// The shipped definitions, with the file system mounting the data folder
// (after the current directory when asked), the species table and the
// tunable constants loaded, quietly. Null when the definitions did not load.
inline std::unique_ptr<GameDefinitions> LoadShippedDefinitions(bool mountCurrentDirectory = false)
{
    FileSystem::Shutdown();
    if (mountCurrentDirectory)
        FileSystem::Initialise({".", qvtest::DataDir().string()});
    else
        FileSystem::Initialise({qvtest::DataDir().string()});
    SpeciesInfo::Init();
    qvtest::LogCapture quiet(0);
    GlobalConsts::LoadAll();
    auto definitions = std::make_unique<GameDefinitions>();
    if (!definitions->LoadGameDefinitions())
        return nullptr;
    return definitions;
}

// The connection request the battle tests' clients and servers use.
inline ConnectRequestPacket MakeConnectRequest()
{
    ConnectRequestPacket request;
    request.SetPassword("");
    request.version = 0x01040100;
    return request;
}

// A joining machine's network service connected to the host's port on
// 127.0.0.1; false when it did not start or connect within the time.
inline bool ConnectToHost(NetworkService& machine, uint16_t port, float heartbeat, float connectionTimeout,
                          double seconds)
{
    if (!machine.Startup(heartbeat, connectionTimeout, 512) || !machine.CreateClientSocket())
        return false;
    StringTriple host;
    host.m_HostName = "127.0.0.1";
    host.m_Port = port;
    if (machine.Connect(host, MakeConnectRequest()) != 0)
        return false;
    return qvtest::WaitUntil([&] { return machine.GetConnectionState() == 1 && machine.GetStatus() == 0; },
                             [&] { machine.Pump(); }, seconds);
}

// The other machine's per-frame sums cross a pipe: a count, then the sums.
inline bool WriteSums(int fd, const std::vector<uint32_t>& sums)
{
    const uint32_t count = static_cast<uint32_t>(sums.size());
    bool ok = write(fd, &count, sizeof(count)) == static_cast<ssize_t>(sizeof(count));
    if (count > 0)
        ok = ok && write(fd, sums.data(), count * sizeof(uint32_t)) ==
                       static_cast<ssize_t>(count * sizeof(uint32_t));
    return ok;
}

inline bool ReadSums(int fd, std::vector<uint32_t>& sums)
{
    uint32_t count = 0;
    if (read(fd, &count, sizeof(count)) != static_cast<ssize_t>(sizeof(count)))
        return false;
    sums.assign(count, 0);
    size_t got = 0;
    while (got < count * sizeof(uint32_t)) {
        const ssize_t n =
            read(fd, reinterpret_cast<char*>(sums.data()) + got, count * sizeof(uint32_t) - got);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

inline PlayerLaunchParams MakePlayer(const char* name, int32_t id, int32_t role, int32_t species)
{
    PlayerLaunchParams player;
    player.m_Name = name;
    player.m_PlayerId = id;
    player.m_Role = role;
    player.m_Species = species;
    return player;
}

inline ShipLaunchParams MakeShip(const char* design, int32_t player, int32_t species)
{
    ShipLaunchParams ship;
    ship.m_DesignName = design;
    ship.m_DesignId = 7;
    ship.m_CombatPlayerIndex = player;
    ship.m_Species = species;
    ShipSectionEntry section;
    section.m_SectionPath = "Species/Human/Sections/hum_des_cmd.section";
    section.m_BankWeaponIds = {1, 2};
    ship.m_Sections.push_back(section);
    return ship;
}

// Two hostile sides (players 1 and 2 allied against 3), an observer, a
// planet of player 1, the asteroid belt, two node points and six ships.
inline CombatLaunchParams MakeLaunch(const char* environment = "CombatMissions/Encounter/InSystem.combat")
{
    CombatLaunchParams launch;
    launch.m_Name = CombatLaunchParams::kLoadName;
    launch.m_EnvironmentName = environment;
    launch.m_StrategyTurn = 12;
    launch.m_WorldSeed = 1234567;
    launch.m_SecondSeed = 7654321;
    launch.m_SystemName = "Tessaly";
    launch.m_Players.push_back(MakePlayer("Aster", 11, PlayerLaunchParams::kRoleDefender, 0));
    launch.m_Players.push_back(MakePlayer("Brisk", 12, PlayerLaunchParams::kRoleDefender, 2));
    launch.m_Players.push_back(MakePlayer("Corvo", 13, PlayerLaunchParams::kRoleAttacker, 1));
    launch.m_Players.push_back(MakePlayer("Dune", 14, PlayerLaunchParams::kRoleObserver, 3));
    launch.m_Players[0].m_bHasPlanet = true;
    launch.m_RelationSize = 4;
    launch.m_RelationCount = 6;
    launch.m_Relations.assign(6, 0);
    launch.m_Relations[0] = 1; // players 1 and 2 allied
    CombatPlanetFigures figures;
    figures.m_Population = 12.0f;
    figures.m_Infrastructure = 30.0f;
    figures.m_Suitability = 8.0f;
    figures.m_Resources = 3;
    launch.SetPlanet(0, "Tessaly Prime", figures, 5);
    launch.m_TerrainFlags = GameCombatSim::TERRAIN_ASTEROIDBELT;
    NodePointRecord node;
    node.m_Heading = 1.0f;
    node.m_NodeId = 31;
    node.m_Name = "Tessaly-Orm";
    launch.m_NodePoints.push_back(node);
    node.m_Heading = 4.0f;
    node.m_NodeId = 32;
    launch.m_NodePoints.push_back(node);
    for (int i = 0; i < 3; ++i)
        launch.m_Ships.push_back(MakeShip("Warden", 0, 0));
    launch.m_Ships.push_back(MakeShip("Lancer", 1, 2));
    launch.m_Ships.push_back(MakeShip("Raider", 2, 1));
    launch.m_Ships.push_back(MakeShip("Raider", 2, 1));
    return launch;
}

// The same launch without its ships, for tests that field ships by hand:
// the launch's ships would come in with the opening wave.
inline CombatLaunchParams
MakeLaunchWithoutShips(const char* environment = "CombatMissions/Encounter/InSystem.combat")
{
    CombatLaunchParams launch = MakeLaunch(environment);
    launch.m_Ships.clear();
    return launch;
}

// The record as a joining machine reads it from the load message.
inline CombatLaunchParams ThroughTheWire(CombatLaunchParams& launch)
{
    BitStream out;
    launch.Save(out);
    BitStream in(static_cast<const void*>(out.GetData()), static_cast<int32_t>(out.GetSize()));
    CombatLaunchParams received;
    received.Read(in);
    return received;
}

// A ship of the player's reserve brought onto the field, as the arrival does.
inline ShipBase* FieldShip(GameCombatSim& battle, int32_t player, int32_t shipClass, int32_t rating = 0)
{
    auto* ship = static_cast<ShipBase*>(battle.CreateEntity(&Ship::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    ship->SetPlayerIndex(player);
    ship->m_ShipClass = shipClass;
    ship->m_CommandRating = rating;
    // It stands at the origin, inside the planet: it must not crash into it.
    ship->m_bDeathByPlanetProximity = false;
    if (CombatPlayer* owner = battle.GetPlayer(player))
        ship->m_Species = owner->m_Options.m_Species;
    battle.OnShipEvent(ship, SHIP_EVENT_RESERVE_FIELDED);
    ship->Spawn();
    return ship;
}

// The speech files the local player hears, as one text; each call empties it.
class HeardSpeech {
public:
    HeardSpeech()
    {
        SpeechEvents::Reset();
        SpeechEvents::SetClock([this] { return m_Clock; });
        SpeechEvents::SetPlayer([this](const std::string& file) { m_Played.push_back(file); },
                                [] { return false; });
        SpeechEvents::SetSpeechEnabled(true);
        m_bReady = SpeechEvents::Init("English");
    }
    ~HeardSpeech()
    {
        SpeechEvents::Shutdown();
        SpeechEvents::Reset();
    }
    std::string Take()
    {
        m_Clock += 1000.0;
        SpeechEvents::Update();
        std::string text;
        for (const std::string& file : m_Played)
            text += file + ";";
        m_Played.clear();
        return text;
    }
    bool m_bReady = false;

private:
    double m_Clock = 1000.0;
    std::vector<std::string> m_Played;
};

} // namespace battletest
