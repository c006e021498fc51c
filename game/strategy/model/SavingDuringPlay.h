#pragma once
// Writing the running strategy game to a saved game: with the private data
// of this machine's players, as the automatic saves, and (for a host that
// hands the game over) under the rejoin name. The application hands down its
// running game through ISavingGame.
#include <cstdint>
#include <string>

class IStrategyClient;
class IStrategySim;
class ISerializable;
class PlayerOrders;

// What saving asks of the application's running strategy game.
class ISavingGame {
public:
    virtual ~ISavingGame() = default;
    // The simulation; null when there is none.
    virtual IStrategySim* GetSimulation() const = 0;
    // The game's active flag (bit 0x4 of its flag word).
    virtual bool IsActive() const = 0;
    // The strategy clients of this machine's players, in order.
    virtual int32_t GetLocalClientCount() const = 0;
    virtual IStrategyClient* GetLocalClient(int32_t index) const = 0;
    // The AI of a computer player's client lends its state object for the
    // save (null when it has none) and takes it back afterwards.
    virtual ISerializable* BorrowAIState(IStrategyClient& client) = 0;
    virtual void ReturnAIState(IStrategyClient& client, ISerializable* state) = 0;
    // A copy of the client's current turn orders; false when it has none.
    virtual bool CopyPendingOrders(IStrategyClient& client, PlayerOrders& out) const = 0;
    // The hosting mode of the application's strategy network server: -1
    // without one (or once it shut down), 0 for the transport it was started
    // with, 1 for an internet game.
    virtual int32_t GetHostingMode() const = 0;
    // The game's current saved-game path ("" for none yet).
    virtual std::string GetSavedGamePath() const = 0;
};

// The running game saving works on; null when none runs. Not owned.
void SetSavingGame(ISavingGame* game);
ISavingGame* GetSavingGame();

// Writes the running game, compressed (or as text), with every local computer
// player's AI state ("AIAgent") and, on a host in mode 0, every local human
// player's pending orders ("TurnCommands2"). False when no game runs or the
// write failed (the previous file is then kept).
bool SaveGameWithAIData(const char* fileName, bool compressed = true);

// The automatic saves: the plain one when the local player ends a turn, the
// end-of-turn one (plain false) when all battles of a networked turn are
// done. The game is written to memory at once; AutosaveWorker compresses it
// at a quick level and writes the file on its thread (a failure there is
// logged). The end-of-turn save keeps the previous one as its backup, moved
// only once the new file is complete. The path the save goes to, or "" when
// the game could not be saved.
std::string Autosave(bool plain);

// The folder and the extension of a game's saved-game path; a game not yet
// saved (empty path) saves into SavedGames/ and a name without an extension
// takes "sav". The autosave names its files with them.
namespace SaveInfo {
std::string GetSaveDirectory(const std::string& savedGamePath);
std::string GetSaveExtension(const std::string& savedGamePath);
} // namespace SaveInfo

// The host's save before it hands the game over: the running game under the
// rejoin name in SavedGames, written beside it as "<name>.tmp" and put in
// place only when complete (a failed save leaves no ".tmp" behind). Gives the
// file's name, CRC-32 and size.
bool SaveMigrationGame(std::string& outFileName, uint32_t& outCrc, int32_t& outSize);
