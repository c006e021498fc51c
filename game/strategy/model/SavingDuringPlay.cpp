#include "game/strategy/model/SavingDuringPlay.h"

#include "engine/core/FileSystem.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/strategy/model/AutosaveWorker.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/StrategyAppLinks.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

ISavingGame* s_pSavingGame = nullptr;

// The longest autosave path.
constexpr size_t kMaxAutosavePath = 1023;

// A borrowed AI state, given back whatever happens to the save.
struct BorrowedState {
    IStrategyClient* m_pClient = nullptr;
    ISerializable* m_pState = nullptr;
};

// "<directory>/<the label's text>.<extension>"; the label's text is reduced to
// a file name so that a translated text cannot point elsewhere.
bool MakeAutosavePath(std::string& out, const std::string& directory, const char* label,
                      const std::string& extension)
{
    const std::string name = PathGetFileName(Localize(label));
    if (name.empty() || name == "." || name == "..")
        return false;
    char path[kMaxAutosavePath + 2];
    const int length =
        snprintf(path, sizeof(path), "%s/%s.%s", directory.c_str(), name.c_str(), extension.c_str());
    if (length < 0 || static_cast<size_t>(length) > kMaxAutosavePath)
        return false;
    out = path;
    return true;
}

void RemoveFile(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
}

// The worker's paths do not depend on the current folder, which may change
// before it writes.
std::string AbsolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// The size of the last automatic save's content: the next one reserves it.
size_t s_LastContentSize = 0;

// Gathers the local players' private data and hands the game and the entries
// to write: every local computer player's AI state and, on a host in mode 0,
// every local human player's pending orders. The borrowed AI states go back
// whatever write did.
template <typename Write> bool WriteWithPlayerData(Write&& write)
{
    ISavingGame* game = s_pSavingGame;
    if (!game || !game->IsActive() || !game->GetSimulation())
        return false;
    std::vector<CustomDataEntry> entries;
    std::vector<BorrowedState> borrowed;
    std::vector<std::unique_ptr<PlayerOrders>> orders;
    const bool saveOrders = game->GetHostingMode() == 0;
    for (int32_t i = 0; i < game->GetLocalClientCount(); ++i) {
        IStrategyClient* client = game->GetLocalClient(i);
        if (!client)
            continue;
        if (client->GetAIContext()) {
            ISerializable* state = game->BorrowAIState(*client);
            borrowed.push_back({client, state});
            entries.push_back({AIAgentDataName(client->GetPlayerId()), state});
        } else if (saveOrders) {
            auto copy = std::make_unique<PlayerOrders>();
            if (game->CopyPendingOrders(*client, *copy)) {
                entries.push_back({TurnCommandsDataName(client->GetPlayerId()), copy.get()});
                orders.push_back(std::move(copy));
            }
        }
    }
    const bool written = write(game->GetSimulation(), entries);
    for (const BorrowedState& loan : borrowed)
        game->ReturnAIState(*loan.m_pClient, loan.m_pState);
    return written;
}

} // namespace

void SetSavingGame(ISavingGame* game)
{
    s_pSavingGame = game;
}

ISavingGame* GetSavingGame()
{
    return s_pSavingGame;
}

bool SaveGameWithAIData(const char* fileName, bool compressed)
{
    return WriteWithPlayerData([&](IStrategySim* sim, const std::vector<CustomDataEntry>& entries) {
        return SaveGame::Write(sim, fileName, compressed, entries);
    });
}

std::string SaveInfo::GetSaveDirectory(const std::string& savedGamePath)
{
    return savedGamePath.empty() ? std::string("SavedGames") : PathGetDirectory(savedGamePath);
}

std::string SaveInfo::GetSaveExtension(const std::string& savedGamePath)
{
    const std::string fileName = PathGetFileName(savedGamePath);
    return fileName.find('.') == std::string::npos ? std::string("sav") : PathGetExtension(savedGamePath);
}

std::string Autosave(bool plain)
{
    ISavingGame* game = s_pSavingGame;
    if (!game) {
        LogWarningLevel(2, "Can't autosave- Strat game doesn't exist.\n");
        return "";
    }
    LogPrint(1, "Autosaving strat game...\n");
    const std::string current = game->GetSavedGamePath();
    const std::string directory = SaveInfo::GetSaveDirectory(current);
    const std::string extension = SaveInfo::GetSaveExtension(current);

    std::string endTurnSave, endTurnBackup, plainSave, plainBackup;
    if (!MakeAutosavePath(endTurnSave, directory, "@QVNE_GAME_ENDTURN_AUTOSAVE", extension) ||
        !MakeAutosavePath(endTurnBackup, directory, "@QVNE_GAME_ENDTURN_AUTOSAVEBACKUP", extension) ||
        !MakeAutosavePath(plainSave, directory, "@QVNE_GAME_AUTOSAVE", extension) ||
        !MakeAutosavePath(plainBackup, directory, "@QVNE_GAME_AUTOSAVEBACKUP", extension)) {
        LogWarningLevel(2, "Autosave: no usable autosave names.\n");
        return "";
    }
    // The game is written to memory in the turn; the worker compresses it
    // and puts it on disk. Games that are not hosted keep no plain autosave
    // between sessions: the worker drops that pair first (the plain save
    // replaces its file whole instead).
    AutosaveWorker::Job job;
    if (game->GetHostingMode() != 0 && !plain)
        job.m_RemoveFirst = {AbsolutePath(plainSave), AbsolutePath(plainBackup)};
    const auto started = std::chrono::steady_clock::now();
    job.m_Content = AutosaveWorker::Get().TakeSpareContent();
    // A little room to grow: the game grows from turn to turn.
    const size_t sizeHint = s_LastContentSize + s_LastContentSize / 8;
    const bool written =
        WriteWithPlayerData([&](IStrategySim* sim, const std::vector<CustomDataEntry>& entries) {
            return SaveGame::WriteContent(sim, job.m_Content, entries, sizeHint);
        });
    if (!written) {
        // The files to drop go all the same, once no save writes them.
        AutosaveWorker::Get().Wait();
        for (const std::string& file : job.m_RemoveFirst)
            RemoveFile(file);
        return "";
    }
    s_LastContentSize = job.m_Content.m_Bytes.size();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    LogPrint(3, "Autosave: the game written in %.2f ms (%zu bytes, %zu of them kept forms).\n", took.count(),
             job.m_Content.GetSize(), job.m_Content.GetSize() - job.m_Content.m_Bytes.size());
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    const std::string& path = plain ? plainSave : endTurnSave;
    job.m_Path = AbsolutePath(path);
    if (!plain)
        job.m_BackupPath = AbsolutePath(endTurnBackup);
    job.m_Level = AutosaveWorker::kAutosaveLevel;
    return AutosaveWorker::Get().Start(std::move(job)) ? path : std::string();
}

bool SaveMigrationGame(std::string& outFileName, uint32_t& outCrc, int32_t& outSize)
{
    std::string fileName;
    if (!SaveGame::MakeFileName(fileName, Localize("@QVNE_GAME_REJOINSAVE"), false)) {
        LogWarningLevel(2, "HostMigration: Cannot migrate host, invalid filename generated.\n");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories("SavedGames", error);
    const std::string temporary = fileName + ".tmp";
    if (!SaveGameWithAIData(temporary.c_str())) {
        RemoveFile(temporary);
        LogWarningLevel(2, "HostMigration: Cannot migrate host, save game failed.\n");
        return false;
    }
    // The rename replaces an older file of that name in one step.
    std::filesystem::rename(temporary, fileName, error);
    if (error) {
        RemoveFile(temporary);
        LogWarningLevel(2, "HostMigration: Cannot migrate host, save game failed.\n");
        return false;
    }
    outFileName = fileName;
    outCrc = ComputeFileCrc(fileName.c_str());
    outSize = static_cast<int32_t>(GetFileSize(fileName.c_str()));
    return true;
}
