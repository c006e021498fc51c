#include "tools/wholegame/WholeGameRunner.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RefCounted.h"
#include "engine/core/StringTable.h"
#include "engine/core/Timer.h"
#include "engine/net/NetClientRecord.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/app/DefinitionLabels.h"
#include "game/app/GameMessages.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/AutosaveWorker.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SavingDuringPlay.h"
#include "game/strategy/model/ScenarioKeyFile.h"
#include "game/strategy/model/ServerMigrationProcessor.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/AutoResolveCombat.h"
#include "game/strategy/server/StrategyServer.h"
#include "tools/wholegame/GameSummary.h"
#include "tools/wholegame/HeadlessMachine.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Keeps the battles' source apart from the launch's, which has the game seed too.
constexpr uint32_t kAutoResolveSeedMix = 0x5EEDBA77u;

// A start step (the join, the launch) gets this long.
constexpr double kStepSeconds = 60.0;
// The observer gives up when no update reaches it for this long.
constexpr double kObserverSilenceSeconds = 3600.0;

bool ReadUInt(const char* text, uint32_t& out)
{
    char* end = nullptr;
    const unsigned long long value = strtoull(text, &end, 0);
    if (!text[0] || !end || *end || value > 0xFFFFFFFFull || text[0] == '-')
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool ReadInt(const char* text, int32_t& out, int32_t least, int32_t most)
{
    char* end = nullptr;
    const long value = strtol(text, &end, 10);
    if (!text[0] || !end || *end || value < least || value > most)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// The archives beside the program, as the game takes them.
std::vector<std::string> DefaultMounts()
{
    std::error_code error;
    const fs::path dir = fs::read_symlink("/proc/self/exe", error).parent_path();
    return {(dir / "qvne_local_en.gob").string(), (dir / "qvne.gob").string()};
}

// The script API acts on the machine's own game, as in the application.
StrategyServer* MachineScriptServer()
{
    StrategyApp* app = StrategyApp::GetInstance();
    return app ? app->GetStrategyServer() : nullptr;
}

bool Readable(int fd, int milliseconds)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, milliseconds) > 0;
}

} // namespace

bool LoadWholeGameDefinitions(GameDefinitions& definitions)
{
    RegisterDefinitionLabels();
    GlobalConsts::LoadAll();
    RegisterGameMessages();
    StringTable::Load("Locale/English/Strings.csv");
    if (!SpeciesInfo::Init() || !ShipClassEdict::Init()) {
        fprintf(stderr, "RunWholeGame: the species or ship classes did not load\n");
        return false;
    }
    if (!definitions.LoadGameDefinitions()) {
        fprintf(stderr, "RunWholeGame: the game's definitions did not load\n");
        return false;
    }
    InstallGameScriptApi();
    APIContext::SetServerSource(MachineScriptServer);
    return true;
}

namespace {

// The observing machine: joins, follows the game until the host is done
// (the control pipe), and writes "<turn> <checksum>" per update, then
// "errors <lockstep errors>", to checksumPath. Its exit code: 0, or the
// step that failed.
int RunObserver(int controlFd, const fs::path& dir, const std::vector<std::string>& mounts,
                const fs::path& checksumPath)
{
    uint16_t port = 0;
    if (!Readable(controlFd, static_cast<int>(kStepSeconds * 1000)) ||
        read(controlFd, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port)) || port == 0)
        return 10;
    std::error_code error;
    fs::current_path(dir, error);
    std::vector<std::string> paths = {dir.string()};
    paths.insert(paths.end(), mounts.begin(), mounts.end());
    FileSystem::Shutdown();
    FileSystem::Initialise(paths);

    int code = 0;
    HeadlessMachine machine(false);
    if (!machine.Join(port))
        code = 11;
    // Follows the game as long as the host talks to it.
    Clock::time_point heard = Clock::now();
    size_t updates = 0;
    while (code == 0 && !Readable(controlFd, 0)) {
        machine.Pump();
        machine.WaitForWork(kObserverSilenceSeconds);
        if (machine.m_Client.m_Checksums.size() != updates) {
            updates = machine.m_Client.m_Checksums.size();
            heard = Clock::now();
        }
        if (SecondsSince(heard) > kObserverSilenceSeconds)
            code = 12;
    }
    // The host's end carries how many updates it saw: follow as far, while
    // updates keep coming, before the record is written.
    char done = 0;
    uint32_t hostUpdates = 0;
    if (code == 0 && read(controlFd, &done, 1) == 1 && done == 'd' &&
        Readable(controlFd, static_cast<int>(kStepSeconds * 1000)) &&
        read(controlFd, &hostUpdates, sizeof(hostUpdates)) == static_cast<ssize_t>(sizeof(hostUpdates))) {
        heard = Clock::now();
        while (machine.m_Client.m_Checksums.size() < hostUpdates && SecondsSince(heard) < kStepSeconds) {
            machine.Pump();
            machine.WaitForWork(0.05);
            if (machine.m_Client.m_Checksums.size() != updates) {
                updates = machine.m_Client.m_Checksums.size();
                heard = Clock::now();
            }
        }
    }
    FILE* file = fopen(checksumPath.c_str(), "w");
    if (!file)
        return 13;
    for (const auto& [turn, checksum] : machine.m_Client.m_Checksums)
        fprintf(file, "%d %u\n", turn, checksum);
    fprintf(file, "errors %d\n", machine.m_Client.m_SyncErrors);
    if (fclose(file) != 0)
        return 13;
    return code;
}

std::vector<std::pair<int32_t, uint32_t>> ReadChecksums(const fs::path& path, int32_t& errors)
{
    std::vector<std::pair<int32_t, uint32_t>> checksums;
    errors = -1;
    FILE* file = fopen(path.c_str(), "r");
    if (!file)
        return checksums;
    int32_t turn = 0;
    uint32_t checksum = 0;
    // Bounded: a game of 100,000 updates is far beyond any run.
    while (checksums.size() < 100000 && fscanf(file, "%d %u", &turn, &checksum) == 2)
        checksums.emplace_back(turn, checksum);
    if (fscanf(file, " errors %d", &errors) != 1)
        errors = -1;
    fclose(file);
    return checksums;
}

// Whether a person (a player no computer plays) is still in the game. The
// host waits each turn for a person still in it: once both watchers have
// lost their homeworlds no turn ends any more.
bool AnyPersonPlaying(const StrategyServer& game)
{
    for (int32_t p = 0; p < game.GetPlayerCount(); ++p) {
        const StrategyPlayer* player = game.GetPlayerAt(p);
        if (player && !player->IsNPC() && !player->IsComputerControlled() && !player->IsEliminated())
            return true;
    }
    return false;
}

// What the host's machine does; the exit code of the run.
class HostRun {
public:
    HostRun(const WholeGameOptions& options, int controlFd, pid_t observer)
        : m_Options(options), m_ControlFd(controlFd), m_Observer(observer)
    {
    }

    int Run()
    {
        HeadlessMachine host(true);
        MersenneTwister launchRandom;
        launchRandom.Seed(m_Options.m_GameSeed);
        GameSetupParams setup;
        const bool loaded = !m_Options.m_Load.empty();
        if (loaded) {
            setup.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
            setup.m_Game.m_SavedGame.m_Text = m_Options.m_Load;
        } else {
            setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
            setup.m_Game.m_Settings.m_GameName = "Whole game";
            setup.m_Game.m_Settings.m_MaxPlayers = 2 + m_Options.m_Computers;
            setup.m_Game.m_Settings.m_SystemCount = m_Options.m_Systems;
            setup.m_Game.m_Settings.m_InitialTechs = m_Options.m_InitialTechs;
            setup.m_Game.m_Settings.m_ResearchModifier = m_Options.m_ResearchModifier;
            if (!m_Options.m_Scenario.empty()) {
                std::string keyPath;
                if (!ScenarioKeyFile::FindKeyFile(m_Options.m_Scenario, keyPath))
                    return Fail("no key file of that scenario in Scenarios/");
                ScenarioKeyFile keyFile;
                keyFile.Parse(keyPath.c_str());
                if (keyFile.m_NumPlayers < 2)
                    return Fail("the scenario has no slots for the two watchers");
                setup.m_Game.m_Settings.m_ScenarioName = keyPath;
                setup.m_Game.m_Settings.m_MaxPlayers = keyFile.m_NumPlayers;
                setup.m_Game.m_Settings.m_SystemCount = keyFile.m_NumSystems;
            }
        }
        if (!host.StartHost(setup, &launchRandom))
            return Fail("the host's machine did not start");
        StrategyNetworkServer& server = *host.m_pServer;
        const uint16_t port = host.m_Network.GetHostPort();
        if (write(m_ControlFd, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port)))
            return Fail("the observer is gone");
        auto joined = [&] {
            if (server.GetClients().size() != 2)
                return false;
            for (NetClientRecord* record : server.GetClients())
                if (server.GetSlotList()->FindSlotByOwner(record->m_ID) == -1)
                    return false;
            return true;
        };
        if (!host.PumpUntil([&] { return joined() || ObserverEnded(); }, kStepSeconds) || !joined())
            return Fail("the observer did not join");
        if (!loaded) {
            PlayerSlotList& slots = *server.GetSlotList();
            for (int32_t slot = 0; slot < slots.GetSlotCount(); ++slot)
                if (!slots.GetSlot(slot)->IsInUse() && !slots.MakeComputer(slot))
                    return Fail("a computer player's slot could not be made");
        }
        // A loaded game's file reaches the observer before the launch.
        // (a file transfer sends one piece per round trip: a text save of
        // turn 100 takes minutes).
        if (!host.PumpUntil([&] { return server.ReadyToLaunch() || ObserverEnded(); },
                            m_Options.m_StallSeconds) ||
            !server.ReadyToLaunch())
            return Fail("the observer did not receive the saved game");
        server.LaunchGame();
        if (!host.PumpUntil([&] { return host.IsPlaying() || ObserverEnded(); }, kStepSeconds) ||
            !host.IsPlaying())
            return Fail("the game did not start");

        int code = Play(host);
        // Play's end-of-turn hook refers to its own state.
        host.m_NetworkHost.m_AfterAutoSave = nullptr;
        // A hand-over still sending the game ends before the observer stops.
        if (code == 0 && (!host.PumpUntil([&] { return !server.GetMigrationProcessor() || ObserverEnded(); },
                                          m_Options.m_StallSeconds) ||
                          server.GetMigrationProcessor()))
            code = Fail("the observer did not receive the migrated game");
        // Time for a late lockstep error, then the observer's records.
        host.PumpUntil([] { return false; }, 0.5);
        // The end, with the number of updates the host has seen: a machine
        // that falls behind under load follows that far before it stops.
        struct {
            char m_Done = 'd';
            uint32_t m_Updates = 0;
        } __attribute__((packed)) end;
        end.m_Updates = static_cast<uint32_t>(host.m_Client.m_Checksums.size());
        m_EndUpdates = end.m_Updates;
        if (write(m_ControlFd, &end, sizeof(end)) != static_cast<ssize_t>(sizeof(end)) && code == 0)
            return Fail("the observer is gone");
        host.PumpUntil([&] { return ObserverEnded(); }, 2 * kStepSeconds);
        return code != 0 ? code : CheckObserver(host);
    }

    fs::path m_ChecksumPath;

private:
    int Play(HeadlessMachine& host)
    {
        // The save and the summary are made with the end-of-turn save, which
        // runs once the update has moved the game to the next turn: the game
        // as that turn begins, the same on every machine, before anyone
        // gives orders. The checksum is the one the machines compared for
        // that update.
        bool saveFailed = false;
        GameSummary pending;
        pending.m_Turn = -1;
        host.m_NetworkHost.m_AfterAutoSave = [&] {
            const StrategyServer* game = host.Game();
            if (!game)
                return;
            const uint32_t checksum =
                host.m_Client.m_Checksums.empty() ? 0 : host.m_Client.m_Checksums.back().second;
            pending = SummariseGame(*game, checksum);
            pending.m_Turn = game->GetCurrentTurn();
            if (pending.m_Turn == m_Options.m_SaveAt && !Save(m_Options.m_SaveAt))
                saveFailed = true;
            if (pending.m_Turn == m_Options.m_MigrateAt && !Migrate(host, m_Options.m_MigrateAt))
                saveFailed = true;
        };
        int32_t seenTurn = -1;
        double ai = host.AISeconds();
        double server = host.ServerSeconds();
        Clock::time_point progress = Clock::now();
        std::vector<TurnTiming> window;
        bool first = true;
        // The first pass looks before pumping: a loaded game's first turn,
        // as loaded, before its update.
        for (;; host.Pump(), host.WaitForWork(m_Options.m_StallSeconds)) {
            StrategyServer* game = host.Game();
            if (host.m_Client.m_SyncErrors != 0)
                return Fail("the host's machine had a lockstep error");
            if (ObserverEnded())
                return Fail("the observer ended during the game");
            if (saveFailed)
                return Fail("the game was not saved");
            if (!game)
                return Fail("the host's game is gone");
            const int32_t turn = game->GetCurrentTurn();
            const bool over = game->IsGameOver();
            // A turn is seen once the end-of-turn save has summarised the
            // game for it (the turn number moves before that), or, for a
            // loaded game's first turn, once the host's machine plays it.
            const bool settled = pending.m_Turn == turn || host.IsPlaying() || over;
            if (settled && turn != seenTurn) {
                if (seenTurn != -1) {
                    TurnTiming timing;
                    timing.m_AISeconds = host.AISeconds() - ai;
                    timing.m_ServerSeconds = host.ServerSeconds() - server;
                    timing.m_WallSeconds = SecondsSince(progress);
                    window.push_back(timing);
                    if (!WriteTiming(turn, timing))
                        return Fail("the turn timings could not be written");
                }
                ai = host.AISeconds();
                server = host.ServerSeconds();
                seenTurn = turn;
                progress = Clock::now();
                const bool last = turn >= m_Options.m_Turns || over;
                // The first turn too: a loaded game's line shows it as loaded.
                if (first || turn % m_Options.m_SummaryEvery == 0 || last) {
                    // The first line, and the last of a game that ended,
                    // show the game now; the first of a loaded game, before
                    // any update, with its state's checksum as loaded.
                    if (pending.m_Turn != turn || over) {
                        const uint32_t checksum = host.m_Client.m_Checksums.empty()
                                                      ? host.m_Client.StateChecksum()
                                                      : host.m_Client.m_Checksums.back().second;
                        pending = SummariseGame(*game, checksum);
                    }
                    printf("%s\n", FormatSummaryLine(pending, window).c_str());
                    fflush(stdout);
                    window.clear();
                }
                first = false;
                if (over) {
                    printf("game over at turn %d\n%s\n", turn, FormatWinnersLine(*game).c_str());
                    fflush(stdout);
                    return 0;
                }
                if (last)
                    return 0;
            }
            // The battles that took the watchers' last homeworlds leave a
            // turn no one will end: once the host waits for it, the run ends
            // with the game as it stands.
            const bool waiting =
                host.m_pServer && host.m_pServer->GetState() == StrategyNetworkServer::STATE_TURN;
            if (!over && waiting && !AnyPersonPlaying(*game)) {
                const uint32_t checksum =
                    host.m_Client.m_Checksums.empty() ? 0 : host.m_Client.m_Checksums.back().second;
                printf("%s\nno person left in the game at turn %d\n",
                       FormatSummaryLine(SummariseGame(*game, checksum), window).c_str(), turn);
                fflush(stdout);
                return 0;
            }
            if (SecondsSince(progress) > m_Options.m_StallSeconds)
                return Fail("the game made no progress");
        }
    }

    bool WriteTiming(int32_t turn, const TurnTiming& timing)
    {
        if (m_Options.m_TimingsPath.empty())
            return true;
        if (!m_pTimings)
            m_pTimings.reset(fopen(m_Options.m_TimingsPath.c_str(), "w"));
        if (!m_pTimings)
            return false;
        fprintf(m_pTimings.get(), "%d %.6f %.6f %.6f\n", turn, timing.m_AISeconds, timing.m_ServerSeconds,
                timing.m_WallSeconds);
        return fflush(m_pTimings.get()) == 0;
    }

    bool Save(int32_t turn)
    {
        EnsureSavedGamesDirectory();
        const std::string base = "SavedGames/wholegame-" + std::to_string(turn);
        const bool text = SaveGameWithAIData((base + "-text.sav").c_str(), false);
        const bool compressed = SaveGameWithAIData((base + ".sav").c_str(), true);
        if (text && compressed) {
            printf("saved turn %d as %s-text.sav and %s.sav\n", turn, base.c_str(), base.c_str());
            fflush(stdout);
        }
        return text && compressed;
    }

    // The host's hand-over to the observer: the game saved under the rejoin
    // name and on its way.
    bool Migrate(HeadlessMachine& host, int32_t turn)
    {
        if (!host.m_pServer->StartHostMigration())
            return false;
        printf("migrated turn %d as %s\n", turn,
               host.m_pServer->GetMigrationProcessor()->GetFileName().c_str());
        fflush(stdout);
        return true;
    }

    int CheckObserver(const HeadlessMachine& host)
    {
        if (!ObserverEnded() || !WIFEXITED(m_ObserverStatus) || WEXITSTATUS(m_ObserverStatus) != 0) {
            const int exitCode = WIFEXITED(m_ObserverStatus) ? WEXITSTATUS(m_ObserverStatus) : -1;
            fprintf(stderr, "RunWholeGame: the observer failed (exit %d)\n", exitCode);
            return 1;
        }
        int32_t errors = -1;
        const auto observed = ReadChecksums(m_ChecksumPath, errors);
        if (errors != 0)
            return Fail("the observer had lockstep errors or wrote no record");
        const auto& own = host.m_Client.m_Checksums;
        // The host goes on pumping while the observer writes its record: the
        // observer is held to the updates the host had seen when it ended, and
        // may have processed one less, or one more, than that.
        const size_t hostCount = std::min(own.size(), static_cast<size_t>(m_EndUpdates));
        const size_t common = std::min(hostCount, observed.size());
        if (common + 1 < hostCount || common == 0)
            return Fail("the observer followed fewer turns than the host");
        for (size_t i = 0; i < common; ++i)
            if (own[i] != observed[i]) {
                fprintf(stderr,
                        "RunWholeGame: the machines differ at turn %d: %08x on the host, %08x observed\n",
                        own[i].first, own[i].second, observed[i].second);
                return 1;
            }
        printf("both machines agreed on %zu checksums\n", common);
        fflush(stdout);
        return 0;
    }

    bool ObserverEnded()
    {
        if (!m_bObserverEnded && waitpid(m_Observer, &m_ObserverStatus, WNOHANG) == m_Observer)
            m_bObserverEnded = true;
        return m_bObserverEnded;
    }

    int Fail(const char* reason)
    {
        fprintf(stderr, "RunWholeGame: %s\n", reason);
        return 1;
    }

    struct FileCloser {
        void operator()(FILE* file) const { fclose(file); }
    };

    const WholeGameOptions& m_Options;
    std::unique_ptr<FILE, FileCloser> m_pTimings;
    int m_ControlFd;
    pid_t m_Observer;
    bool m_bObserverEnded = false;
    // The host's update count sent with the end.
    uint32_t m_EndUpdates = 0;
    int m_ObserverStatus = 0;
};

} // namespace

const char* WholeGameUsage()
{
    return "usage: quorvane-whole-game [options]\n"
           "  --turns N         play to turn N (default 300) or until the game ends\n"
           "  --systems N       systems of a new galaxy (default 200)\n"
           "  --computers N     computer players (default 8)\n"
           "  --game-seed S     the launch's generator: galaxy, species and game (default 1)\n"
           "  --ai-seed S       the computer players' generators (default 1)\n"
           "  --dir PATH        folder for the machines' files (default ./wholegame)\n"
           "  --data PATH       a data mount (repeatable; default the archives beside the program)\n"
           "  --initial-techs N free techs for every player at the start (default 0)\n"
           "  --research X      the new game's research speed factor (default 1)\n"
           "  --save-at T       save the game as turn T begins, as text and compressed\n"
           "  --migrate-at T    hand the game to the observer as turn T begins (the rejoin save)\n"
           "  --load NAME       continue the saved game NAME (a file in the host's SavedGames/)\n"
           "  --scenario NAME   a new game of the scenario NAME (its key file in Scenarios/)\n"
           "  --stall SECONDS   fail when a turn takes longer (default 300)\n"
           "  --log-level N     console verbosity of the game's log (default 0)\n"
           "  --timings PATH    write each turn's AI, server and wall seconds to PATH\n";
}

bool ParseWholeGameOptions(int argc, char** argv, WholeGameOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            fputs(WholeGameUsage(), stderr);
            return false;
        }
        if (i + 1 >= argc) {
            fprintf(stderr, "quorvane-whole-game: %s needs a value\n%s", name.c_str(), WholeGameUsage());
            return false;
        }
        const char* value = argv[++i];
        double seconds = 0.0;
        bool read = true;
        if (name == "--turns")
            read = ReadInt(value, options.m_Turns, 1, 100000);
        else if (name == "--systems")
            read = ReadInt(value, options.m_Systems, 10, 1000);
        else if (name == "--computers")
            read = ReadInt(value, options.m_Computers, 1, 10);
        else if (name == "--game-seed")
            read = ReadUInt(value, options.m_GameSeed);
        else if (name == "--ai-seed")
            read = ReadUInt(value, options.m_AISeed);
        else if (name == "--dir")
            options.m_Dir = value;
        else if (name == "--data")
            options.m_DataMounts.push_back(value);
        else if (name == "--initial-techs")
            read = ReadInt(value, options.m_InitialTechs, 0, 500);
        else if (name == "--research")
            read = sscanf(value, "%f", &options.m_ResearchModifier) == 1 &&
                   options.m_ResearchModifier > 0.0f && options.m_ResearchModifier <= 100.0f;
        else if (name == "--save-at")
            read = ReadInt(value, options.m_SaveAt, 0, 100000);
        else if (name == "--migrate-at")
            read = ReadInt(value, options.m_MigrateAt, 0, 100000);
        else if (name == "--load")
            options.m_Load = value;
        else if (name == "--scenario")
            options.m_Scenario = value;
        else if (name == "--stall")
            read = sscanf(value, "%lf", &seconds) == 1 && seconds > 0.0 &&
                   (options.m_StallSeconds = seconds) > 0.0;
        else if (name == "--log-level")
            read = ReadInt(value, options.m_LogLevel, 0, 4);
        else if (name == "--timings")
            options.m_TimingsPath = value;
        else {
            fprintf(stderr, "quorvane-whole-game: unknown option %s\n%s", name.c_str(), WholeGameUsage());
            return false;
        }
        if (!read || options.m_Dir.empty()) {
            fprintf(stderr, "quorvane-whole-game: bad value \"%s\" for %s\n", value, name.c_str());
            return false;
        }
    }
    return true;
}

int RunWholeGame(const WholeGameOptions& options)
{
    std::error_code error;
    const fs::path root = fs::absolute(options.m_Dir, error);
    const fs::path hostDir = root / "host";
    const fs::path observerDir = root / "observer";
    fs::create_directories(hostDir, error);
    fs::create_directories(observerDir, error);
    if (!fs::is_directory(hostDir) || !fs::is_directory(observerDir)) {
        fprintf(stderr, "RunWholeGame: cannot make the folders in %s\n", root.c_str());
        return 1;
    }
    std::vector<std::string> mounts;
    for (const std::string& mount : options.m_DataMounts.empty() ? DefaultMounts() : options.m_DataMounts)
        mounts.push_back(fs::absolute(mount, error).string());

    // The host's machine works in its own folder: a relative timings path
    // names a file in the caller's.
    WholeGameOptions resolved = options;
    if (!resolved.m_TimingsPath.empty())
        resolved.m_TimingsPath = fs::absolute(resolved.m_TimingsPath, error).string();
    SetConsoleVerbosity(static_cast<unsigned>(options.m_LogLevel));
    std::vector<std::string> hostPaths = {hostDir.string()};
    hostPaths.insert(hostPaths.end(), mounts.begin(), mounts.end());
    fs::current_path(hostDir, error);
    FileSystem::Initialise(hostPaths);
    // Loaded before the fork: both machines hold the same definitions.
    static GameDefinitions s_Definitions;
    if (!LoadWholeGameDefinitions(s_Definitions))
        return 1;
    if (!options.m_Load.empty() && !fs::exists(hostDir / "SavedGames" / options.m_Load)) {
        fprintf(stderr, "RunWholeGame: no saved game %s in %s\n", options.m_Load.c_str(),
                (hostDir / "SavedGames").c_str());
        return 1;
    }
    if (!InitTimers()) {
        fprintf(stderr, "RunWholeGame: no high-resolution clock\n");
        return 1;
    }
    // A closed pipe to an observer that ended must not end the host.
    signal(SIGPIPE, SIG_IGN);
    const fs::path checksumPath = root / "observer-checksums.txt";
    fs::remove(checksumPath, error);

    int control[2];
    if (pipe(control) != 0) {
        fprintf(stderr, "RunWholeGame: no pipe\n");
        return 1;
    }
    fflush(nullptr);
    const pid_t observer = fork();
    if (observer < 0) {
        fprintf(stderr, "RunWholeGame: cannot start the observer's process\n");
        return 1;
    }
    if (observer == 0) {
        // The observer ends with the host's process, whatever ends that.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(control[1]);
        const int code = getppid() == 1 ? 9 : RunObserver(control[0], observerDir, mounts, checksumPath);
        // _exit skips the static worker's end: its last save is finished here.
        AutosaveWorker::Get().Wait();
        fflush(nullptr);
        _exit(code);
    }
    close(control[0]);

    StrategyAIRunner* runner = StrategyAIRunner::Create();
    if (!runner) {
        fprintf(stderr, "RunWholeGame: %s", StrategyAIRunner::kCreateFailed);
        kill(observer, SIGKILL);
        waitpid(observer, nullptr, 0);
        return 1;
    }
    StrategyClient::SetAIRunner(runner);
    StrategyAppNetworkHost::SetFixedAISeeds(true, options.m_AISeed);
    // The host settles every battle nobody fights in the tactical layer (all
    // of them here) with its own source, seeded from the clock; the results
    // reach every machine, so the machines agree, but two runs would not.
    AutoResolveRandom().GetGenerator().Seed(options.m_GameSeed ^ kAutoResolveSeedMix);
    int code = 0;
    {
        HostRun run(resolved, control[1], observer);
        run.m_ChecksumPath = checksumPath;
        code = run.Run();
    }
    close(control[1]);
    if (waitpid(observer, nullptr, WNOHANG) == 0) {
        kill(observer, SIGKILL);
        waitpid(observer, nullptr, 0);
    }
    StrategyAppNetworkHost::SetFixedAISeeds(false, 0);
    StrategyClient::SetAIRunner(nullptr);
    SafeRelease(runner);
    ShutdownTimers();
    FileSystem::Shutdown();
    return code;
}
