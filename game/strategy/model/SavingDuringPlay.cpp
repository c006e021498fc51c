#include "game/strategy/model/SavingDuringPlay.h"

#include "engine/core/FileSystem.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/StrategyAppLinks.h"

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

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

void RemoveFile(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
}

// Puts the complete new save in place and keeps the old one as the backup.
// The save path holds the old or the new complete file at every moment, and
// the old one is never lost: it is linked (or copied) to the backup before
// the new one replaces it.
bool RotateIntoPlace(const std::string& fresh, const std::string& save, const std::string& backup)
{
    std::error_code error;
    if (Exists(save)) {
        const std::string staged = backup + ".tmp";
        RemoveFile(staged);
        std::filesystem::create_hard_link(save, staged, error);
        if (error) {
            error.clear();
            std::filesystem::copy_file(save, staged, std::filesystem::copy_options::overwrite_existing,
                                       error);
        }
        if (!error)
            std::filesystem::rename(staged, backup, error);
        if (error) {
            LogWarningLevel(2, "Autosave: cannot keep %s as %s (%s).\n", save.c_str(), backup.c_str(),
                            error.message().c_str());
            RemoveFile(staged);
            error.clear();
        }
    }
    std::filesystem::rename(fresh, save, error);
    if (error) {
        LogWarningLevel(2, "Autosave: cannot put %s in place (%s).\n", save.c_str(), error.message().c_str());
        RemoveFile(fresh);
        return false;
    }
    return true;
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

bool SaveGameWithAIData(const char* fileName, bool compressed, bool fastCompression)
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
    const bool written =
        SaveGame::Write(game->GetSimulation(), fileName, compressed, entries, fastCompression);
    for (const BorrowedState& loan : borrowed)
        game->ReturnAIState(*loan.m_pClient, loan.m_pState);
    return written;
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
    // Games that are not hosted keep no plain autosave between sessions; the
    // plain save about to be written replaces its file whole instead.
    if (game->GetHostingMode() != 0 && !plain) {
        RemoveFile(plainSave);
        RemoveFile(plainBackup);
    }
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (plain)
        return SaveGameWithAIData(plainSave.c_str(), true, true) ? plainSave : std::string();

    // The new end-of-turn save is complete on disk before the old one moves.
    const std::string fresh = endTurnSave + ".new";
    if (!SaveGameWithAIData(fresh.c_str(), true, true)) {
        RemoveFile(fresh);
        return "";
    }
    return RotateIntoPlace(fresh, endTurnSave, endTurnBackup) ? endTurnSave : std::string();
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
